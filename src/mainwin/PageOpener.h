#pragma once
// Finding an issue's PDF file and building the viewer's argument vector, or
// the message that says why the page cannot be opened. GUI-free: the detail
// window reads the record and the settings, shows the message and starts the
// program.
#include <wx/filename.h>
#include <wx/string.h>
#include <vector>

class PageOpener
{
public:
    struct Request
    {
        wxString root;         // PdfFileRootDir, ending with "/"
        wxString year;         // field 0
        wxString month;        // field 1, as read
        wxString page;         // the page field, as computed while loading
        long pageNumber = 0;   // the page field read as a number
        wxString viewer;       // PageViewer
        wxString viewerParam;  // PageViewerParam, with %pdf% and %page%
    };

    struct Outcome
    {
        enum Kind
        {
            Nothing,
            Start,
            Message
        };
        Kind kind = Nothing;
        std::vector<wxString> argv;  // Start: the viewer, then its arguments
        wxString message, caption;   // Message
    };

    static Outcome Decide(const Request& request);

    // A month of one character gets a leading "0".
    static wxString PadMonth(const wxString& month);

    // The four places of an issue's file, in the order they are tried.
    static std::vector<wxFileName> Candidates(const wxString& root, const wxString& year,
                                              const wxString& paddedMonth);

    // The viewer's path, then the parameter template's words with the
    // placeholders replaced inside each word. The template is split before
    // the replacement, so a path or page holding blanks or quotes stays one
    // argument. Double quotes in the template group blanks into a word.
    static std::vector<wxString> ViewerArguments(const wxString& viewer, const wxString& viewerParam,
                                                 const wxString& pdfPath, const wxString& page);

    static std::vector<wxString> SplitWords(const wxString& text);

    // A relative path that begins with "-" starts with "./", so that the
    // program it is given to does not take it for an option.
    static wxString NotAnOption(const wxString& path);

    // The message when the viewer exists but could not be started (not
    // executable, a script whose interpreter is missing).
    static Outcome StartFailed(const wxString& viewer);
};
