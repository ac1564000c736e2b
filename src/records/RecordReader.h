#pragma once
// The program's one worker thread: it takes the store's load, search and
// redisplay requests, runs one job at a time and clears the store's busy
// flag after each. Joinable: the store's owner waits for its end, which
// comes within a few milliseconds once the view is closing, so the worker
// never outlives the data it reads.
#include <wx/string.h>
#include <wx/thread.h>
#include <atomic>
#include <memory>

#include "records/RecordJobs.h"

class FindStrings;
class JobView;
class RecordStore;

class RecordReader : public wxThread
{
public:
    // Creates and starts the thread; IsStarted tells whether that worked.
    RecordReader(RecordStore& owner, JobView& view);
    ~RecordReader();

    bool IsStarted() const { return m_started; }

    // GUI thread. False while the same request is pending (or, for a load,
    // running), or when the thread could not be started.
    bool RequestLoad(wxString path, RecordJobs::LoadSettings settings = RecordJobs::LoadSettings());
    bool RequestSearch(const FindStrings& conditions, bool exclude);
    bool RequestRedisplay();

protected:
    ExitCode Entry() override;

private:
    RecordStore& m_owner;
    JobView& m_view;
    RecordJobs m_jobs;
    std::atomic<bool> m_loadRequested{false};
    std::atomic<bool> m_searchRequested{false};
    std::atomic<bool> m_redisplayRequested{false};
    wxString m_fileName;
    RecordJobs::LoadSettings m_loadSettings;
    std::unique_ptr<FindStrings> m_conditions;
    bool m_exclude = false;
    bool m_started = false;
};
