#pragma once
// Opens a file for reading only when it is a regular file: a FIFO would block
// the open (and then every read) for good, a device could stream without end.
#include <wx/string.h>

class ReadableFile
{
public:
    // A descriptor in blocking mode, or -1. On -1, why is the reason to show
    // (the system's error text, or that the path names no regular file).
    static int Open(const wxString& path, wxString& why);

    // The framework's log entry for a file that can't be opened, with why.
    static void LogCantOpen(const wxString& path, const wxString& why);
};
