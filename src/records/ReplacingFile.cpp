#include "records/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As the system itself gives up on a chain of links.
const int kMaxLinks = 40;

// The folder part with its trailing "/", empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at, which may not exist yet: the
// new file must be put beside it, not in the link's place.
std::string FollowLinks(std::string path)
{
    std::vector<char> buffer(4096);
    for (int hops = 0; hops < kMaxLinks; ++hops)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
            return path;
        const std::string link(buffer.data(), static_cast<size_t>(n));
        path = link[0] == '/' ? link : FolderOf(path) + link;
    }
    return path;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The rename is only lasting once the folder's entry is on disk too.
void SyncFolder(const std::string& file)
{
    const std::string folder = FolderOf(file);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}
} // namespace

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open(const wxString& path)
{
    Discard();
    m_error = 0;
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
    {
        m_error = ENOENT;
        return false;
    }
    m_target = FollowLinks(name.data());

    // Only a regular file is replaced: opening a FIFO or a device to test it
    // could block for good, and a folder or a device is no output file.
    struct stat st;
    const bool exists = lstat(m_target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
    {
        m_error = errno;
        return false;
    }
    if (exists && !S_ISREG(st.st_mode))
    {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return false;
    }
    // A file that may not be written keeps its content, as when it was
    // opened in place.
    if (exists && access(m_target.c_str(), W_OK) != 0)
    {
        m_error = errno;
        return false;
    }

    std::string temp = m_target + ".XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0 && errno == ENAMETOOLONG)
    {
        temp = FolderOf(m_target) + ".vorlisk-XXXXXX";
        fd = mkostemp(&temp[0], O_CLOEXEC);
    }
    if (fd < 0)
    {
        m_error = errno;
        return false;
    }
    m_fd = fd;
    m_temp = temp;
    // The replacement keeps the old file's owner and permissions where the
    // file system allows it; one that has none of its own (FAT) refuses
    // both, which must not stop the output.
    if (exists)
    {
        if (st.st_uid != geteuid() || st.st_gid != getegid())
            (void)!fchown(fd, st.st_uid, st.st_gid);
        (void)!fchmod(fd, st.st_mode & 07777);
    }
    else
    {
        (void)!fchmod(fd, 0666 & ~CurrentUmask());
    }
    return true;
}

void ReplacingFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error ? error : EIO;
}

void ReplacingFile::Write(const void* data, size_t size)
{
    if (m_fd < 0 || m_error != 0)
        return;
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            Fail(n < 0 ? errno : EIO);
            return;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
}

bool ReplacingFile::Commit()
{
    if (m_fd < 0)
    {
        Fail(EBADF);
        return false;
    }
    if (m_error == 0 && fsync(m_fd) != 0)
        Fail(errno);
    if (close(m_fd) != 0)
        Fail(errno);
    m_fd = -1;
    if (m_error == 0 && rename(m_temp.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    if (m_error != 0)
    {
        Discard();
        return false;
    }
    m_temp.clear();
    SyncFolder(m_target);
    return true;
}

void ReplacingFile::Discard()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
}
