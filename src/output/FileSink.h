#pragma once
#include "output/OutputSink.h"

#include <cstdio>

// Writes the output to a file in CP932, without a signature. Any failure of a
// write, of the flush or of the close is remembered and reported by Close.
class FileSink : public OutputSink
{
public:
    FileSink() = default;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    ~FileSink() override;

    // Creates the file or cuts it to length 0. False when it cannot be opened.
    bool Open(const wxString& path);
    void Write(const wxString& text) override;
    void EndLine() override;
    // Writes what is left and closes; false when anything was lost.
    bool Close();

private:
    void Flush();

    FILE* m_file = nullptr;
    wxString m_buffer;
    bool m_failed = false;
};
