#include "records/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// As the system itself gives up on a chain of links.
const int kMaxLinks = 40;

ReplacingFile::SyncFunction g_sync = nullptr;

int Sync(int fd)
{
    return g_sync ? g_sync(fd) : fsync(fd);
}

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

// A hidden name beside the target, its last six characters left to fill; a
// name that would grow too long gets a short one of its own.
std::string HiddenTemplate(const std::string& target, bool shortName)
{
    const std::string folder = FolderOf(target);
    return folder + (shortName ? std::string(".vorlisk") : "." + target.substr(folder.size())) + ".XXXXXX";
}

std::string FillTemplate(std::string name)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        name[i] = kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Writes all bytes, at the offset given or, when it is negative, where the
// file stands; the error number of a failure, else 0.
int WriteAll(int fd, const char* p, size_t size, off_t offset)
{
    while (size > 0)
    {
        const ssize_t n = offset < 0 ? ::write(fd, p, size) : pwrite(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        size -= static_cast<size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return 0;
}

// Fills out by a call that gives the size needed when asked with no room, as
// the calls of extended attributes do.
template <class Read>
bool ReadSized(Read read, std::vector<char>& out)
{
    for (int tries = 0; tries < 8; ++tries)
    {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<size_t>(size));
        if (size == 0)
            return true;
        const ssize_t n = read(out.data(), out.size());
        if (n >= 0)
        {
            out.resize(static_cast<size_t>(n));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    errno = ERANGE;
    return false;
}

// A file's extended attributes, its access lists among them, by name.
using Attributes = std::map<std::string, std::string>;

template <class List, class Get>
bool ReadAttributes(List list, Get get, Attributes& out)
{
    out.clear();
    std::vector<char> names;
    if (!ReadSized(list, names))
        return errno == ENOTSUP; // a file system without them has none to lose
    for (size_t at = 0; at < names.size(); at += strlen(&names[at]) + 1)
    {
        const char* name = &names[at];
        if (!*name)
            continue;
        std::vector<char> value;
        if (!ReadSized([&](char* buffer, size_t size) { return get(name, buffer, size); }, value))
        {
            if (errno == ENODATA)
                continue; // gone since the list was read
            return false;
        }
        out[name] = std::string(value.begin(), value.end());
    }
    return true;
}

bool AttributesOf(const std::string& path, Attributes& out)
{
    return ReadAttributes([&](char* b, size_t s) { return listxattr(path.c_str(), b, s); },
                          [&](const char* n, char* b, size_t s) { return getxattr(path.c_str(), n, b, s); }, out);
}

bool AttributesOf(int fd, Attributes& out)
{
    return ReadAttributes([&](char* b, size_t s) { return flistxattr(fd, b, s); },
                          [&](const char* n, char* b, size_t s) { return fgetxattr(fd, n, b, s); }, out);
}

// The new name is lasting only once the folder's entry is on disk too. A
// folder that cannot be opened for reading cannot be flushed by anyone.
int SyncFolder(const std::string& file)
{
    const std::string folder = FolderOf(file);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int error = Sync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}
} // namespace

void ReplacingFile::SetSyncFunction(SyncFunction sync)
{
    g_sync = sync;
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open(const wxString& path)
{
    Discard();
    m_error = 0;
    m_size = 0;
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
    m_exists = lstat(m_target.c_str(), &st) == 0;
    if (!m_exists && errno != ENOENT)
    {
        m_error = errno;
        return false;
    }
    if (m_exists && !S_ISREG(st.st_mode))
    {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return false;
    }
    // A file that may not be written keeps its content, as when it was
    // opened in place.
    if (m_exists && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
    {
        m_error = errno;
        return false;
    }
    if (m_exists)
    {
        m_uid = st.st_uid;
        m_gid = st.st_gid;
        m_mode = st.st_mode & 07777;
        m_ino = st.st_ino;
        m_dev = st.st_dev;
    }
    // A second hard link would keep the old content under its other name.
    const int error = m_exists && st.st_nlink > 1 ? EMLINK : OpenBeside();
    if (error == 0)
        return true;
    if (!m_exists)
    {
        m_error = error;
        return false;
    }
    return OpenInPlace();
}

int ReplacingFile::OpenBeside()
{
    const std::string folder = FolderOf(m_target);
    int fd = -1;
    // An unnamed file is given its name through /proc once it is whole.
    if (access("/proc/self/fd", X_OK) == 0)
    {
        fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, m_exists ? 0600 : 0666);
        m_unnamed = fd >= 0;
    }
    if (fd < 0)
    {
        // A file system without unnamed files: a hidden name from the start.
        std::string temp = HiddenTemplate(m_target, false);
        fd = mkostemp(&temp[0], O_CLOEXEC);
        if (fd < 0 && errno == ENAMETOOLONG)
        {
            temp = HiddenTemplate(m_target, true);
            fd = mkostemp(&temp[0], O_CLOEXEC);
        }
        if (fd < 0)
            return errno;
        m_temp = temp;
        if (!m_exists)
            (void)!fchmod(fd, 0666 & ~CurrentUmask());
    }
    m_fd = fd;
    if (!m_exists)
        return 0;

    // The old file's owner and group first (a change of owner drops the
    // set-ID bits), then its attributes, then its permissions. What the
    // system refuses shows in the check after.
    if (m_uid != geteuid() || m_gid != getegid())
        (void)!fchown(fd, m_uid, m_gid);
    Attributes old, made;
    bool copied = AttributesOf(m_target, old) && AttributesOf(fd, made);
    for (const auto& a : made)
        if (copied && !old.count(a.first))
            copied = fremovexattr(fd, a.first.c_str()) == 0; // taken from the folder's default list
    for (const auto& a : old)
        if (copied && (!made.count(a.first) || made[a.first] != a.second))
            copied = fsetxattr(fd, a.first.c_str(), a.second.data(), a.second.size(), 0) == 0;
    (void)!fchmod(fd, m_mode);
    if (copied && KeepsWhatTheOldFileHad())
        return 0;
    Discard();
    return EPERM;
}

bool ReplacingFile::OpenTarget()
{
    const int target = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (target < 0)
    {
        Fail(errno);
        return false;
    }
    struct stat st;
    if (fstat(target, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != m_ino || st.st_dev != m_dev)
    {
        Fail(EINVAL); // replaced by something else since it was looked at
        close(target);
        return false;
    }
    m_targetFd = target;
    m_inPlace = true;
    return true;
}

bool ReplacingFile::OpenInPlace()
{
    if (!OpenTarget())
        return false;
    // The new content is put aside where no user sees it, unnamed in the
    // temporary folder or else in memory, until it is whole.
    int aside = -1;
    const char* tmp = getenv("TMPDIR");
    for (const char* folder : {tmp, "/tmp"})
        if (aside < 0 && folder && *folder)
            aside = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (aside < 0)
        aside = memfd_create("vorlisk-replacement", MFD_CLOEXEC);
    if (aside < 0)
    {
        Fail(errno);
        close(m_targetFd);
        m_targetFd = -1;
        return false;
    }
    m_fd = aside;
    return true;
}

bool ReplacingFile::KeepsWhatTheOldFileHad() const
{
    struct stat now, made;
    if (lstat(m_target.c_str(), &now) != 0 || fstat(m_fd, &made) != 0)
        return false;
    Attributes old, copy;
    return now.st_nlink == 1 && made.st_uid == now.st_uid && made.st_gid == now.st_gid &&
           (made.st_mode & 07777) == (now.st_mode & 07777) && AttributesOf(m_target, old) && AttributesOf(m_fd, copy) &&
           old == copy;
}

bool ReplacingFile::CloseFile(int& fd)
{
    // A close that fails may have lost what was written.
    const int closing = fd;
    fd = -1;
    if (close(closing) == 0)
        return true;
    Fail(errno);
    return false;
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
    if (const int error = WriteAll(m_fd, static_cast<const char*>(data), size, -1))
        Fail(error);
    else
        m_size += static_cast<off_t>(size);
}

bool ReplacingFile::Commit()
{
    if (m_fd < 0)
    {
        Fail(EBADF);
        return false;
    }
    const bool done = m_error == 0 && (m_inPlace ? CommitInPlace() : CommitBeside());
    Discard();
    return done;
}

bool ReplacingFile::CommitBeside()
{
    if (Sync(m_fd) != 0)
    {
        Fail(errno);
        return false;
    }
    // A write drops the set-ID bits, which the owner may give back; the old
    // file may have changed since it was looked at (a new link, another
    // owner): what the rename would lose, the written file is now the
    // content put aside for.
    if (m_exists)
        (void)!fchmod(m_fd, m_mode);
    if (m_exists && !KeepsWhatTheOldFileHad())
    {
        const int aside = m_fd;
        m_fd = -1;
        Discard();
        m_fd = aside;
        if (!OpenTarget())
            return false;
        return CommitInPlace();
    }
    if (m_unnamed && !LinkHidden())
        return false;
    if (!CloseFile(m_fd))
        return false;
    if (rename(m_temp.c_str(), m_target.c_str()) != 0)
    {
        Fail(errno);
        return false;
    }
    m_temp.clear();
    if (const int error = SyncFolder(m_target))
    {
        Fail(error);
        return false;
    }
    return true;
}

bool ReplacingFile::LinkHidden()
{
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", m_fd);
    bool shortName = false;
    for (int tries = 0; tries < 100; ++tries)
    {
        const std::string name = FillTemplate(HiddenTemplate(m_target, shortName));
        if (linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            m_temp = name;
            m_unnamed = false;
            return true;
        }
        if (errno == ENAMETOOLONG && !shortName)
            shortName = true;
        else if (errno != EEXIST)
            break;
    }
    Fail(errno);
    return false;
}

bool ReplacingFile::CommitInPlace()
{
    // Only when the file system has room for all of it is the old content
    // touched; the blocks the old file holds are written over, not taken anew.
    struct stat st;
    struct statvfs fs;
    if (fstat(m_targetFd, &st) != 0 || fstatvfs(m_targetFd, &fs) != 0)
    {
        Fail(errno);
        return false;
    }
    const unsigned long long room = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize +
                                    static_cast<unsigned long long>(st.st_blocks) * 512;
    if (static_cast<unsigned long long>(m_size) > room)
    {
        Fail(ENOSPC);
        return false;
    }
    // Where the file system can, the room is taken before the first byte is
    // written, quotas included; the old content stays as it is meanwhile.
    if (m_size > 0 && fallocate(m_targetFd, FALLOC_FL_KEEP_SIZE, 0, m_size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
    {
        Fail(errno);
        (void)!ftruncate(m_targetFd, st.st_size);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0; at < m_size;)
    {
        const ssize_t n = pread(m_fd, buffer.data(), std::min<off_t>(buffer.size(), m_size - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            Fail(n < 0 ? errno : EIO);
            return false;
        }
        if (const int error = WriteAll(m_targetFd, buffer.data(), static_cast<size_t>(n), at))
        {
            Fail(error);
            return false;
        }
        at += n;
    }
    // The name stays and the folder with it: the file's own flush is enough.
    if (ftruncate(m_targetFd, m_size) != 0 || Sync(m_targetFd) != 0)
    {
        Fail(errno);
        return false;
    }
    return CloseFile(m_targetFd);
}

void ReplacingFile::Discard()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (m_targetFd >= 0)
        close(m_targetFd);
    m_targetFd = -1;
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
    m_unnamed = false;
    m_inPlace = false;
}
