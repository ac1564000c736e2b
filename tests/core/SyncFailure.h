#pragma once
// While it lives, every flush to disk that a replacing file makes of a folder
// (or, when asked, of a file) fails with EIO, as on a failing disk. Child
// processes forked meanwhile inherit it.
#include "records/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

class SyncFailure
{
public:
    explicit SyncFailure(bool folders = true)
    {
        FailFolders() = folders;
        static const ReplacingFile::SystemCalls calls = {&::pwrite, &Sync, &::ftruncate, &::rename};
        ReplacingFile::SetSystemCalls(&calls);
    }
    SyncFailure(const SyncFailure&) = delete;
    SyncFailure& operator=(const SyncFailure&) = delete;
    ~SyncFailure() { ReplacingFile::SetSystemCalls(nullptr); }

private:
    static bool& FailFolders()
    {
        static bool folders = true;
        return folders;
    }
    static int Sync(int fd)
    {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) == FailFolders())
        {
            errno = EIO;
            return -1;
        }
        return fsync(fd);
    }
};
