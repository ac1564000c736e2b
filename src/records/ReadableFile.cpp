#include "records/ReadableFile.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ReadableFile::Open(const wxString& path, wxString& why)
{
    why.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once; the
    // descriptor is tested before anything is read from it.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        why = wxString(strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        why = wxS("通常のファイルではありません");
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void ReadableFile::LogCantOpen(const wxString& path, const wxString& why)
{
    wxLogError("%s (%s)", wxString::Format(_("can't open file '%s'"), path), why);
}
