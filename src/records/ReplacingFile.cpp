#include "records/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <functional>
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
const ReplacingFile::SystemCalls kSystemCalls = {&::pwrite, &::fsync, &::ftruncate, &::rename};
const ReplacingFile::SystemCalls* g_calls = &kSystemCalls;

const ReplacingFile::SystemCalls& Calls()
{
    return *g_calls;
}

int Sync(int fd)
{
    return Calls().fsync(fd);
}

// The folder part with its trailing "/", empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name the system gives an open file, its links resolved as the system
// resolved them; empty where /proc cannot tell.
std::string NameOf(int fd)
{
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink(proc, buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size() || buffer[0] != '/')
        return std::string();
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// The system's rule for a link in a sticky, world-writable folder, where
// another user may have planted it (fs.protected_symlinks): followed only
// when it is the user's or the folder owner's.
bool MayFollow(const std::string& path)
{
    struct stat link, folder;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return true;
    const std::string parent = FolderOf(path);
    if (stat(parent.empty() ? "." : parent.c_str(), &folder) != 0)
        return true; // the open tells what is wrong
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Read, not set: setting it for a moment would give a file another thread
// makes meanwhile no mask at all. Where /proc cannot tell, the strictest.
mode_t CurrentUmask()
{
    mode_t mask = 077;
    if (FILE* status = fopen("/proc/self/status", "re"))
    {
        char line[256];
        unsigned int value;
        while (fgets(line, sizeof line, status))
            if (sscanf(line, "Umask: %o", &value) == 1)
            {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        fclose(status);
    }
    return mask;
}

// The temporary folder, then the system's where that one fails.
std::vector<std::string> TempFolders()
{
    std::vector<std::string> folders;
    const char* tmp = getenv("TMPDIR");
    if (tmp && *tmp && std::string(tmp) != "/tmp")
        folders.push_back(tmp);
    folders.push_back("/tmp");
    return folders;
}

// A file of its own in the temporary folder that no user sees, else -1.
int OpenUnnamedTemp()
{
    int fd = -1;
    for (const std::string& folder : TempFolders())
        if (fd < 0)
            fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return fd;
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

// Gives an unnamed file a name made from the template; false with errno.
bool LinkUnnamed(int fd, const std::function<std::string(bool shortName)>& makeTemplate, std::string& name)
{
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    bool shortName = false;
    for (int tries = 0; tries < 100; ++tries)
    {
        const std::string candidate = FillTemplate(makeTemplate(shortName));
        if (linkat(AT_FDCWD, proc, AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            name = candidate;
            return true;
        }
        if (errno == ENAMETOOLONG && !shortName)
            shortName = true;
        else if (errno != EEXIST)
            return false;
    }
    return false;
}

// Writes all bytes at the offset given; the error number of a failure, else 0.
int WriteAll(int fd, const char* p, size_t size, off_t offset)
{
    while (size > 0)
    {
        const ssize_t n = Calls().pwrite(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return 0;
}

// Copies the first size bytes of one file to another; the error number of
// a failure, else 0. readFailed tells which side failed.
int CopyBytes(int from, int to, off_t size, bool& readFailed)
{
    readFailed = false;
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0; at < size;)
    {
        const ssize_t n = pread(from, buffer.data(), std::min<off_t>(buffer.size(), size - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            readFailed = true;
            return n < 0 ? errno : EIO;
        }
        if (const int error = WriteAll(to, buffer.data(), static_cast<size_t>(n), at))
            return error;
        at += n;
    }
    return 0;
}

// Gives back what was reserved beyond the end: a cut to the same length
// does on most file systems, a hole punched does on the others.
void ReleaseBeyond(int fd, off_t end, off_t reserved)
{
    struct stat st;
    if (reserved <= end || fstat(fd, &st) != 0 || st.st_size != end)
        return;
    (void)!ftruncate(fd, end);
    (void)!fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, end, reserved - end);
}

// The file's mode as asked, set-ID bits included, which a write by another
// than root drops; false with errno when it cannot be given.
bool SetMode(int fd, mode_t mode)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    if ((st.st_mode & 07777) == mode)
        return true;
    if (fchmod(fd, mode) != 0 || fstat(fd, &st) != 0)
        return false;
    if ((st.st_mode & 07777) != mode)
    {
        errno = EPERM;
        return false;
    }
    return true;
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

void ReplacingFile::SetSystemCalls(const SystemCalls* calls)
{
    g_calls = calls ? calls : &kSystemCalls;
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

wxString ReplacingFile::FailureNote() const
{
    if (!m_keptCopy.empty())
        return wxString::Format(wxS("元の内容を書き戻せませんでした。元の内容は %s に残してあります。"), m_keptCopy);
    if (m_setAsideFailed)
    {
        // Every folder the copy was tried in.
        wxString folders;
        for (const std::string& folder : TempFolders())
            folders << (folders.empty() ? wxS("") : wxS("、")) << wxString(folder.c_str(), *wxConvFileName);
        return wxString::Format(wxS("一時フォルダ（%s）にもメモリにも内容を置けませんでした。"
                                    "元のファイルはそのままです。"),
                                folders);
    }
    return wxString();
}

bool ReplacingFile::Open(const wxString& path)
{
    Discard();
    m_error = 0;
    m_size = 0;
    m_setAsideFailed = false;
    m_keptCopy.clear();
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
    {
        m_error = ENOENT;
        return false;
    }
    if (!ResolveTarget(name.data()))
    {
        Discard();
        return false;
    }
    // A file that may not be written keeps its content, as when it was
    // opened in place.
    if (m_exists && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
    {
        m_error = errno;
        return false;
    }
    // A second hard link would keep the old content under its other name.
    const int error = m_exists && m_links > 1 ? EMLINK : OpenBeside();
    if (error == 0)
        return true;
    if (!m_exists)
    {
        m_error = error;
        Discard();
        return false;
    }
    return OpenInPlace();
}

bool ReplacingFile::ResolveTarget(const std::string& given)
{
    m_exists = false;
    m_madeEmpty = false;
    if (!MayFollow(given))
    {
        m_error = EACCES;
        return false;
    }
    // The system follows the links, by its own rules; opened this way, not
    // even a FIFO or a device is opened.
    int fd = open(given.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && IsLink(given))
    {
        // A link to no file yet: the system makes the file where the link
        // leads, which tells where that is. Dropped unless committed.
        fd = open(given.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        m_madeEmpty = fd >= 0;
    }
    if (fd < 0)
    {
        const int error = errno;
        if (error != ENOENT || IsLink(given))
        {
            m_error = error;
            return false;
        }
        m_target = given; // a new file
        return true;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        m_error = errno;
        close(fd);
        return false;
    }
    m_ino = st.st_ino;
    m_dev = st.st_dev;
    // Only a regular file is replaced: opening a FIFO or a device to test it
    // could block for good, and a folder or a device is no output file.
    if (!S_ISREG(st.st_mode))
    {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return false;
    }
    m_target = NameOf(fd);
    close(fd);
    if (m_target.empty())
    {
        // No /proc: the library resolves the chain the system just allowed.
        char* real = realpath(given.c_str(), nullptr);
        if (!real)
        {
            m_error = errno;
            return false;
        }
        m_target = real;
        free(real);
    }
    m_madeEmpty = m_madeEmpty && st.st_size == 0;
    m_exists = !m_madeEmpty;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    m_mode = st.st_mode & 07777;
    m_links = st.st_nlink;
    return true;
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
    const int aside = m_fd;
    m_fd = -1;
    close(aside);
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
    m_unnamed = false;
    return EPERM;
}

bool ReplacingFile::OpenTarget()
{
    // Read too: the old content is kept aside before it is written over.
    const int target = open(m_target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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
    // A write by another user drops the set-ID bits, which only the owner
    // may give back: such a file is kept as it is.
    if ((m_mode & (S_ISUID | S_ISGID)) != 0 && geteuid() != 0 && geteuid() != m_uid)
    {
        Fail(EPERM);
        return false;
    }
    if (!OpenTarget())
        return false;
    // The new content is put aside where no user sees it, unnamed in the
    // temporary folder or else in memory, until it is whole.
    int aside = OpenUnnamedTemp();
    m_asideInMemory = aside < 0;
    if (aside < 0)
        aside = memfd_create("vorlisk-replacement", MFD_CLOEXEC);
    if (aside < 0)
    {
        Fail(errno);
        m_setAsideFailed = true;
        close(m_targetFd);
        m_targetFd = -1;
        m_inPlace = false;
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
    const char* bytes = static_cast<const char*>(data);
    int error = WriteAll(m_fd, bytes, size, m_size);
    if (error != 0 && m_inPlace && !m_asideInMemory)
    {
        // The temporary folder is full or failing, not the target's disk:
        // what is put aside moves to memory.
        const int memory = memfd_create("vorlisk-replacement", MFD_CLOEXEC);
        bool readFailed = false;
        error = memory < 0 ? errno : CopyBytes(m_fd, memory, m_size, readFailed);
        if (error == 0)
            error = WriteAll(memory, bytes, size, m_size);
        if (error == 0)
        {
            close(m_fd);
            m_fd = memory;
            m_asideInMemory = true;
        }
        else if (memory >= 0)
            close(memory);
        m_setAsideFailed = error != 0;
    }
    if (error != 0)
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
    if (done)
        m_madeEmpty = false; // taken by the new content
    Discard();
    return done;
}

bool ReplacingFile::CommitBeside()
{
    // A write drops the set-ID bits, which the owner may give back, before
    // the flush so that the flushed file carries them; the old file may have
    // changed since it was looked at (a new link, another owner): what the
    // rename would lose, the written file is now the content put aside for.
    if (m_exists)
        (void)!fchmod(m_fd, m_mode);
    if (Sync(m_fd) != 0)
    {
        Fail(errno);
        return false;
    }
    if (m_exists && !KeepsWhatTheOldFileHad())
    {
        if (!m_temp.empty())
            unlink(m_temp.c_str());
        m_temp.clear();
        m_unnamed = false;
        if (!OpenTarget())
            return false;
        return CommitInPlace();
    }
    if (m_unnamed && !LinkHidden())
        return false;
    if (!CloseFile(m_fd))
        return false;
    if (Calls().rename(m_temp.c_str(), m_target.c_str()) != 0)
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
    std::string name;
    if (!LinkUnnamed(m_fd, [&](bool shortName) { return HiddenTemplate(m_target, shortName); }, name))
    {
        Fail(errno);
        return false;
    }
    m_temp = name;
    m_unnamed = false;
    return true;
}

bool ReplacingFile::CommitInPlace()
{
    struct stat st;
    if (fstat(m_targetFd, &st) != 0)
    {
        Fail(errno);
        return false;
    }
    const off_t oldSize = st.st_size;
    if (!KeepOldContent(oldSize))
        return false;
    // Only when the file system has room for all of it is the old content
    // touched; the blocks the old file holds are written over, not taken anew.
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
        ReleaseBeyond(m_targetFd, oldSize, m_size);
        return false;
    }
    // The name stays and the folder with it: the file's own flush is enough.
    if (WriteTarget(m_fd, m_size))
        return CloseFile(m_targetFd);
    PutOldContentBack(oldSize, m_size);
    return false;
}

bool ReplacingFile::KeepOldContent(off_t size)
{
    // Where the new content is put aside, a file of its own in the temporary
    // folder, else memory; a copy that cannot be written there goes to memory.
    bool readFailed = false;
    int fd = m_asideInMemory ? -1 : OpenUnnamedTemp();
    int error = fd < 0 ? ENOENT : CopyBytes(m_targetFd, fd, size, readFailed);
    if (error != 0 && !readFailed)
    {
        if (fd >= 0)
            close(fd);
        fd = memfd_create("vorlisk-old-content", MFD_CLOEXEC);
        error = fd < 0 ? errno : CopyBytes(m_targetFd, fd, size, readFailed);
    }
    if (error != 0)
    {
        if (fd >= 0)
            close(fd);
        m_setAsideFailed = !readFailed;
        Fail(error);
        return false;
    }
    m_oldFd = fd;
    return true;
}

bool ReplacingFile::WriteTarget(int from, off_t size)
{
    bool readFailed = false;
    if (const int error = CopyBytes(from, m_targetFd, size, readFailed))
    {
        Fail(error);
        return false;
    }
    // The mode before the flush, so that the flushed file carries it.
    if (Calls().ftruncate(m_targetFd, size) != 0 || !SetMode(m_targetFd, m_mode) || Sync(m_targetFd) != 0)
    {
        Fail(errno);
        return false;
    }
    return true;
}

bool ReplacingFile::PutOldContentBack(off_t size, off_t reserved)
{
    const int error = m_error;
    m_error = 0;
    const bool back = WriteTarget(m_oldFd, size);
    ReleaseBeyond(m_targetFd, size, reserved);
    m_error = error;
    if (!back)
        KeepOldCopyNamed(size);
    return back;
}

void ReplacingFile::KeepOldCopyNamed(off_t size)
{
    // The old content under a name of its own in a temporary folder, the
    // one the unnamed copy may have gone to too: given the copy's name where
    // it is a file there, else written anew.
    const std::string base = m_target.substr(FolderOf(m_target).size());
    for (const std::string& folder : TempFolders())
    {
        const auto makeTemplate = [&](bool shortName) {
            return folder + "/" + (shortName ? std::string("vorlisk") : base) + ".old.XXXXXX";
        };
        std::string name;
        if (!LinkUnnamed(m_oldFd, makeTemplate, name))
        {
            name = makeTemplate(false);
            int fd = mkostemp(&name[0], O_CLOEXEC);
            if (fd < 0 && errno == ENAMETOOLONG)
            {
                name = makeTemplate(true);
                fd = mkostemp(&name[0], O_CLOEXEC);
            }
            if (fd < 0)
                continue;
            bool readFailed = false;
            const bool written = CopyBytes(m_oldFd, fd, size, readFailed) == 0 && Sync(fd) == 0;
            if (close(fd) != 0 || !written)
            {
                unlink(name.c_str());
                continue;
            }
        }
        m_keptCopy = wxString(name.c_str(), *wxConvFileName);
        return;
    }
}

void ReplacingFile::Discard()
{
    for (int* fd : {&m_fd, &m_targetFd, &m_oldFd})
    {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
    // The empty file a dangling link was given goes, unless it is in use.
    struct stat st;
    if (m_madeEmpty && lstat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
        st.st_ino == m_ino && st.st_dev == m_dev)
        unlink(m_target.c_str());
    m_madeEmpty = false;
    m_unnamed = false;
    m_inPlace = false;
    m_asideInMemory = false;
}
