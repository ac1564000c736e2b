#pragma once
// A file that takes the place of another only once it is whole: it is written
// beside its target under a name of its own, flushed to disk and then renamed
// over the target. A full disk, a failed write or a killed program leaves the
// old file as it was, and no partial file ever carries the target's name.
#include <wx/string.h>

#include <string>

class ReplacingFile
{
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // A file neither committed nor discarded is discarded.
    ~ReplacingFile();

    // Makes the new file beside the file that path leads to, symbolic links
    // followed, so that a link stays a link. False, with nothing made, when
    // that file exists but is not a regular file (a folder, a FIFO, a device:
    // none is ever opened) or cannot be written, or when its folder takes no
    // new file. GetError then tells why.
    bool Open(const wxString& path);
    bool IsOpen() const { return m_fd >= 0; }

    // Appends bytes; a failure is remembered and reported by Commit.
    void Write(const void* data, size_t size);

    // Flushes the new file to disk and renames it over the target, which keeps
    // its permissions. False when anything failed: the new file is then
    // removed and the target is untouched.
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Discard();

    // The system's error number of the first failure.
    int GetError() const { return m_error; }

private:
    void Fail(int error);

    int m_fd = -1;
    std::string m_target; // in the file system's encoding
    std::string m_temp;
    int m_error = 0;
};
