#pragma once
// What the program asks of the platform beyond its windows: the display size,
// the short pauses and starting the PDF viewer. Tests replace it.
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <vector>

class Desktop
{
public:
    virtual ~Desktop() = default;

    virtual wxSize GetDisplaySize() = 0;

    // The part of the display that windows may take, the desktop's panels left out.
    virtual wxRect GetWorkArea() { return wxRect(wxPoint(0, 0), GetDisplaySize()); }
    wxSize GetWorkAreaSize() { return GetWorkArea().GetSize(); }

    // A pause of the calling thread (the drag loops' steps, start-up, close).
    virtual void Sleep(int milliseconds) = 0;

    // Starts a program without a shell and without waiting for it: argv[0] is
    // the program, each further element one argument. False when it could not start.
    virtual bool StartProgram(const std::vector<wxString>& argv) = 0;
};
