#pragma once
#include "output/OutputSink.h"
#include "records/ReplacingFile.h"

// Writes the output to a file in CP932, without a signature. The text takes
// the target's place only when it is whole, keeping what the old file had
// (see ReplacingFile): any failure of a write, of a flush or of the close is
// remembered and reported by Close, and the old file is then kept as it was
// (or, where that failed too, its content in a file FailureNote names).
class FileSink : public OutputSink
{
public:
    FileSink() = default;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    // A sink that was not closed leaves the target untouched.
    ~FileSink() override = default;

    // False when the target cannot be replaced: it is not a regular file, it
    // may not be written, or it does not exist and its folder takes no new
    // file.
    bool Open(const wxString& path);
    void Write(const wxString& text) override;
    void EndLine() override;
    // Something was already lost: the rest need not be written.
    bool HasFailed() const { return m_file.GetError() != 0; }
    // Writes what is left and puts the file in the target's place; false when
    // anything was lost, the target then as it was.
    bool Close();
    // After a failed Close: what the user must know beyond the failure (the
    // temporary copy failed, not the target's disk; where the old content
    // lies when it could not be put back), else empty.
    wxString FailureNote() const { return m_file.FailureNote(); }

private:
    void Flush();

    ReplacingFile m_file;
    wxString m_buffer;
};
