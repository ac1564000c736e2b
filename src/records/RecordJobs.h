#pragma once
// The worker's three jobs over the record store: loading the database,
// narrowing the current level and refilling the list from it. Every window
// step goes to the job view in the order and at the cadence the list needs.
// GUI-free; the worker thread runs them.
#include <wx/string.h>
#include <vector>

class FindStrings;
class JobView;
class RecordStore;

class RecordJobs
{
public:
    // What a load takes from the settings, copied on the GUI thread.
    struct LoadSettings
    {
        std::vector<wxString> pageTable;  // the page-offset entries, in file order
        std::vector<int> columnWidths;    // RecordListWidth_0 onwards
        bool separatorIsTabOnly = false;
        size_t maxLineBytes;              // a longer line is refused
        size_t maxTotalBytes;             // the lines after this many bytes are not read
        LoadSettings();
    };

    RecordJobs(RecordStore& store, JobView& view);

    // Always true. Stops at the next line or record once the view is closing.
    bool Load(const wxString& path, const LoadSettings& settings);
    // The search and the fill stop within a few hundred records once the view
    // is closing, leaving the level as it stands: nothing reads it any more.
    void DoSearch(const FindStrings& conditions, bool exclude, bool live);
    void Redisplay();
    // False when it stopped for the close.
    bool Fill();

private:
    RecordStore& m_store;
    JobView& m_view;
};
