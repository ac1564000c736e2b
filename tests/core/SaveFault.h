#pragma once
// While it lives, one step of a replacing file fails as on a failing disk:
// the first write of the step is short and the next fails with EIO (of a
// step that is no write, the first call fails); the calls after pass again,
// or, when asked, fail too. Child processes forked meanwhile inherit it.
//
// The writes are told apart by where their file lies: a write into the
// temporary folder ($TMPDIR) or into memory puts content aside; every other
// write is the step that writes the new content (the target in place, the
// new file beside).
#include "records/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

class SaveFault
{
public:
    enum Step
    {
        SetAside,
        Write,
        Flush,
        Cut,
        Rename,
        FolderFlush
    };

    explicit SaveFault(Step step, bool thenAll = false)
    {
        State() = {step, thenAll, 0};
        static const ReplacingFile::SystemCalls calls = {&PWrite, &Sync, &Truncate, &RenameFile};
        ReplacingFile::SetSystemCalls(&calls);
    }
    SaveFault(const SaveFault&) = delete;
    SaveFault& operator=(const SaveFault&) = delete;
    ~SaveFault() { ReplacingFile::SetSystemCalls(nullptr); }

    static const char* Name(Step step)
    {
        static const char* const names[] = {"set-aside", "write", "flush", "cut", "rename", "folder flush"};
        return names[step];
    }

private:
    struct Fault
    {
        Step step;
        bool thenAll;
        int calls; // of the step so far
    };
    static Fault& State()
    {
        static Fault fault;
        return fault;
    }

    // The step's next call: 0 passes, 1 is made short, 2 fails.
    static int Next(Step step)
    {
        Fault& f = State();
        if (f.step != step)
            return 0;
        const int n = ++f.calls;
        if (step == SetAside || step == Write)
            return n == 1 ? 1 : n == 2 || f.thenAll ? 2 : 0;
        return n == 1 || f.thenAll ? 2 : 0;
    }

    static bool PutsAside(int fd)
    {
        char proc[64], name[4096];
        snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(proc, name, sizeof name - 1);
        if (n <= 0)
            return false;
        const std::string path(name, static_cast<size_t>(n));
        const char* tmp = getenv("TMPDIR");
        const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
        return path.rfind("/memfd:", 0) == 0 || path.rfind(folder, 0) == 0;
    }

    static ssize_t PWrite(int fd, const void* data, size_t size, off_t offset)
    {
        switch (Next(PutsAside(fd) ? SetAside : Write))
        {
        case 1:
            if (size > 1)
                return pwrite(fd, data, size / 2, offset);
            [[fallthrough]];
        case 2:
            errno = EIO;
            return -1;
        default:
            return pwrite(fd, data, size, offset);
        }
    }

    static int Fails()
    {
        errno = EIO;
        return -1;
    }

    static int Sync(int fd)
    {
        struct stat st;
        const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        return Next(folder ? FolderFlush : Flush) ? Fails() : fsync(fd);
    }

    static int Truncate(int fd, off_t length)
    {
        return Next(Cut) ? Fails() : ftruncate(fd, length);
    }

    static int RenameFile(const char* from, const char* to)
    {
        return Next(Rename) ? Fails() : rename(from, to);
    }
};
