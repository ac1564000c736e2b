#pragma once
// A file that takes the place of another only once it is whole, the two ways
// the desktop's own safe save goes:
// - beside and renamed: the new file is written without a name (or under a
//   hidden one where the file system has no unnamed files), carries the old
//   file's owner, group, permissions, access lists and extended attributes,
//   checked before the rename, and is renamed over the target;
// - in place, where a new file could not carry all that (another owner, a
//   second hard link, an access list that cannot be copied) or the folder
//   takes no new file: the whole new content is first put aside, the old
//   content is kept aside too, and only when the file system has room for
//   the new content is it written over the target. A failed write, cut or
//   flush puts the old bytes, length and mode back; only where that fails
//   too is the old content left in a named file (GetKeptCopy).
// A full disk, a failed write or a failed preparation keeps the old file as
// it was; a killed program leaves no file the user sees.
// Links are followed as the system follows them: the kernel resolves the
// chain, so that its rule for links in sticky, world-writable folders holds;
// the name given is held to that rule even where the system does not apply it.
#include <wx/string.h>

#include <string>

#include <sys/types.h>

class ReplacingFile
{
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // A file neither committed nor discarded is discarded.
    ~ReplacingFile();

    // Prepares the replacement of the file that path leads to, symbolic
    // links followed, so that a link stays a link. False, with nothing made,
    // when that file exists but is not a regular file (a folder, a FIFO, a
    // device: none is ever opened) or cannot be written, when a link on the
    // way may not be followed, or when it does not exist and its folder takes
    // no new file. GetError then tells why.
    bool Open(const wxString& path);
    bool IsOpen() const { return m_fd >= 0; }

    // Appends bytes; a failure is remembered and reported by Commit.
    void Write(const void* data, size_t size);

    // Flushes the new content to disk and puts it in the target's place.
    // False when anything failed, the flush of the folder included; unless
    // that last flush failed, the target then holds its old content (or, in
    // place where that could not be put back, GetKeptCopy names where it is).
    bool Commit();
    // Drops the new content; the target stays as it was.
    void Discard();

    // The system's error number of the first failure.
    int GetError() const { return m_error; }
    // The failure was the temporary copy's (in $TMPDIR, else in memory), not
    // the target's or its disk's.
    bool SetAsideFailed() const { return m_setAsideFailed; }
    // Where the old content lies when a failed write in place could not put
    // it back; empty otherwise.
    const wxString& GetKeptCopy() const { return m_keptCopy; }
    // A sentence for the user on the two cases above, empty otherwise.
    wxString FailureNote() const;

    // Every step that reaches the disk goes through these calls (the
    // system's by default), so that a test can make any of them fail.
    struct SystemCalls
    {
        ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset); // every write
        int (*fsync)(int fd);                      // of a file or a folder
        int (*ftruncate)(int fd, off_t length);   // the cut in place
        int (*rename)(const char* from, const char* to);
    };
    // Null puts the system's calls back.
    static void SetSystemCalls(const SystemCalls* calls);

private:
    void Fail(int error);
    bool CloseFile(int& fd);
    bool ResolveTarget(const std::string& given);
    int OpenBeside();
    bool OpenTarget();
    bool OpenInPlace();
    bool KeepsWhatTheOldFileHad() const;
    bool CommitBeside();
    bool LinkHidden();
    bool CommitInPlace();
    bool KeepOldContent(off_t size);
    bool WriteTarget(int from, off_t size);
    bool PutOldContentBack(off_t size, off_t reserved);
    void KeepOldCopyNamed(off_t size);

    int m_fd = -1;       // the new content: the file beside, or what is put aside
    int m_targetFd = -1; // in place: the target, open for reading and writing
    int m_oldFd = -1;    // in place: the old content, kept aside while it is written over
    bool m_inPlace = false;
    bool m_asideInMemory = false;
    bool m_unnamed = false; // the new file has no name yet
    bool m_exists = false;
    bool m_madeEmpty = false; // a dangling link's file, made empty to learn where it is
    nlink_t m_links = 0;
    uid_t m_uid = 0;        // the old file's, when it exists
    gid_t m_gid = 0;
    mode_t m_mode = 0;
    ino_t m_ino = 0;
    dev_t m_dev = 0;
    off_t m_size = 0;       // bytes written
    std::string m_target;   // in the file system's encoding
    std::string m_temp;     // the hidden name beside, while it exists
    int m_error = 0;
    bool m_setAsideFailed = false;
    wxString m_keptCopy;
};
