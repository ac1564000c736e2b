#include "app/Gui.h"
#include "app/ImageDecoder.h"
#include "app/ImageFit.h"
#include "records/ReadableFile.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLISK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLISK_SANITIZED 1
#endif
#endif

#ifdef VORLISK_SANITIZED
// The sanitizers' allocator interface; GCC ships no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace ImageDecoder
{
namespace
{
using Clock = std::chrono::steady_clock;

#ifdef VORLISK_SANITIZED
// A sanitizer has reserved terabytes of shadow address space already, so the
// decoding process of its build is held to its memory by its allocator.
size_t allocationLimit = 0;

void EndBeyondLimit(const volatile void*, size_t)
{
    if (__sanitizer_get_current_allocated_bytes() > allocationLimit)
        _exit(4);
}

void NoteFree(const volatile void*)
{
}
#endif

// The reply, written into memory the program gives: this header, then the rows of RGB bytes, then the alpha bytes
// when there are any. decoded: the image's own sides; width and height: what
// follows (0 when the image has more pixels than are read).
struct Header
{
    uint32_t magic;
    uint32_t decodedWidth, decodedHeight;
    uint32_t width, height;
    uint32_t hasAlpha;
};
constexpr uint32_t Magic = 0x474d4956; // "VIMG"

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A decoder's assertion ends the child like a crash would.
void AssertionEndsChild(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    _exit(3);
}

constexpr const char* ServerVariable = "VORLISK_DECODING_SERVER";
constexpr const char* ServerValue = "3";
// Where the serving process keeps its socket, and where a decoding process
// keeps its image and the descriptor it reports on (0 to 2 are /dev/null).
constexpr int ServerSocketFd = 3;
constexpr int ImageFd = 3;
constexpr int DoneFd = 4;
constexpr int HeldFds = 5;
#ifdef VORLISK_SANITIZED
constexpr int SanitizerFds = 2; // see LoadFilter
#else
constexpr int SanitizerFds = 0;
#endif

// What the program asks of the decoding process for one image; the image's
// descriptor, the reply's memory and the descriptor for its length travel
// beside it.
struct Request
{
    int cut;
    int width, height;
    int cpuSeconds;
    int wallMilliseconds;
    long long addressSpace;
    uint64_t replyBytes;
    int misdeed;
};
constexpr int RequestFds = 3;

void StandardToNull()
{
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        dup2(null, fd);
    if (null > 2)
        ::close(null);
}

// Closes every descriptor from the first on.
void CloseFrom(int first)
{
    if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0)
        return;
    // Kernels before 5.9.
    std::vector<int> open;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(dir))
        {
            const int fd = std::atoi(entry->d_name);
            if (fd >= first && fd != dirfd(dir))
                open.push_back(fd);
        }
        closedir(dir);
    }
    for (int fd : open)
        ::close(fd);
}

void ResetSignals()
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Soft and hard limit at once, never above the hard limit there is.
bool Lower(int resource, rlim_t soft, rlim_t hard)
{
    rlimit now;
    if (getrlimit(resource, &now) != 0)
        return false;
    const rlimit limit{std::min(soft, now.rlim_max), std::min(hard, now.rlim_max)};
    return setrlimit(resource, &limit) == 0;
}

// Reading its image, writing its reply's length (and stderr, /dev/null, in
// case a library complains), memory without execution, time, the memory
// size of the system (the TIFF decoder asks), and its end. Anything else
// ends the process; the other architectures' calls too.
bool LoadFilter()
{
    const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter)
        return false;
    bool ok = true;
    const auto allow = [&](int call) { ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
    const auto allowIf = [&](int call, scmp_arg_cmp test) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, test) == 0;
    };
    allowIf(SCMP_SYS(read), {0, SCMP_CMP_EQ, ImageFd, 0});
    allowIf(SCMP_SYS(write), {0, SCMP_CMP_EQ, DoneFd, 0});
    allowIf(SCMP_SYS(write), {0, SCMP_CMP_EQ, STDERR_FILENO, 0});
    allowIf(SCMP_SYS(mmap), {2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0});
    allowIf(SCMP_SYS(mprotect), {2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0});
    for (int call : {SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise), SCMP_SYS(futex),
                     SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(time), SCMP_SYS(sysinfo),
                     SCMP_SYS(rt_sigreturn), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        allow(call);
#ifdef VORLISK_SANITIZED
    // The undefined-behaviour checker tests whether memory is readable by
    // writing it into a pipe of its own, which takes the two descriptors
    // after those the decoder holds; the address checker's _exit takes down
    // its signal stack.
    allow(SCMP_SYS(pipe2));
    allow(SCMP_SYS(close));
    allowIf(SCMP_SYS(write), {0, SCMP_CMP_EQ, HeldFds + 1, 0});
    allow(SCMP_SYS(sigaltstack));
#endif
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

// Everything a decoder turned by its file could use beyond its image is taken
// before the image is read; the reply's memory is mapped first. Any step
// that fails ends the process instead.
void* Confine(const Request& request, const int (&received)[RequestFds], pid_t server)
{
    // A decoder outlives neither its deadline's keeper nor the program.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != server)
        _exit(7);
    ResetSignals();
    void* reply = mmap(nullptr, request.replyBytes, PROT_READ | PROT_WRITE, MAP_SHARED, received[1], 0);
    const int image = fcntl(received[0], F_DUPFD, HeldFds);
    const int done = fcntl(received[2], F_DUPFD, HeldFds);
    if (reply == MAP_FAILED || image < 0 || done < 0 || dup2(image, ImageFd) != ImageFd ||
        dup2(done, DoneFd) != DoneFd)
        _exit(7);
    CloseFrom(HeldFds);
    const rlim_t cpu = static_cast<rlim_t>(std::max(1, request.cpuSeconds));
    if (!Lower(RLIMIT_CORE, 0, 0) || prctl(PR_SET_DUMPABLE, 0) != 0 || !Lower(RLIMIT_FSIZE, 0, 0) ||
        !Lower(RLIMIT_NOFILE, HeldFds + SanitizerFds, HeldFds + SanitizerFds) || !Lower(RLIMIT_CPU, cpu, cpu + 1))
        _exit(7);
#ifdef VORLISK_SANITIZED
    allocationLimit = static_cast<size_t>(request.addressSpace);
    __sanitizer_install_malloc_and_free_hooks(EndBeyondLimit, NoteFree);
#else
    const rlim_t space = static_cast<rlim_t>(request.addressSpace);
    if (!Lower(RLIMIT_AS, space, space))
        _exit(7);
#endif
    wxSetAssertHandler(AssertionEndsChild);
    wxLog::EnableLogging(false);
    // The toolkit's start would register the BMP handler; the decoding
    // process is forked before it.
    wxImage::InitStandardHandlers();
    wxInitAllImageHandlers();
    // The sanitizers' runtimes open files and start their symbolizer only to
    // report a fault, which the filter turns into the end the report would
    // have brought: the filter stays in their builds too.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !LoadFilter())
        _exit(7);
    return reply;
}

void Misbehave(Misdeed misdeed)
{
    switch (misdeed)
    {
    case Misdeed::None:
        break;
    case Misdeed::OpenFile:
        ::open("/etc/hostname", O_RDONLY);
        break;
    case Misdeed::StartProcess:
        if (fork() == 0)
            _exit(0);
        break;
    case Misdeed::OpenSocket:
        ::socket(AF_INET, SOCK_STREAM, 0);
        break;
    case Misdeed::Spin:
        for (volatile bool forever = true; forever;)
        {
        }
        break;
    }
}

// One image, in a process of its own forked for it: confined, it reads the
// file, decodes it, writes the reply into the program's memory and its
// length to the program.
[[noreturn]] void Decode(const Request& request, const int (&received)[RequestFds], pid_t server)
{
    char* const reply = static_cast<char*>(Confine(request, received, server));
    Misbehave(static_cast<Misdeed>(request.misdeed));
    std::string data;
    for (;;)
    {
        const size_t old = data.size();
        data.resize(old + (1 << 20));
        const ssize_t n = ::read(ImageFd, &data[old], data.size() - old);
        if (n < 0 && errno == EINTR)
        {
            data.resize(old);
            continue;
        }
        data.resize(old + static_cast<size_t>(std::max<ssize_t>(0, n)));
        if (n <= 0)
            break;
        if (static_cast<long long>(data.size()) > MaxFileBytes)
            _exit(4);
    }
    wxImage image;
    {
        wxMemoryInputStream in(data.data(), data.size());
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk())
            _exit(5);
    }
    std::string().swap(data);
    Header header{Magic, static_cast<uint32_t>(image.GetWidth()), static_cast<uint32_t>(image.GetHeight()), 0, 0,
                  0};
    uint64_t length = sizeof header;
    if (static_cast<long long>(image.GetWidth()) * image.GetHeight() <= ImageFit::MaxPixels)
    {
        // A transparent colour travels as alpha.
        if (image.HasMask() && !image.HasAlpha())
            image.InitAlpha();
        const wxSize most(request.width, request.height);
        image = request.cut ? ImageFit::Cut(image, most) : ImageFit::Shrink(image, most);
        header.width = static_cast<uint32_t>(image.GetWidth());
        header.height = static_cast<uint32_t>(image.GetHeight());
        header.hasAlpha = image.HasAlpha() ? 1 : 0;
        const size_t pixels = size_t(header.width) * header.height;
        length += pixels * (header.hasAlpha ? 4 : 3);
        if (length > request.replyBytes)
            _exit(6);
        std::memcpy(reply + sizeof header, image.GetData(), pixels * 3);
        if (header.hasAlpha)
            std::memcpy(reply + sizeof header + pixels * 3, image.GetAlpha(), pixels);
    }
    else if (length > request.replyBytes)
        _exit(6);
    std::memcpy(reply, &header, sizeof header);
    _exit(WriteAll(DoneFd, &length, sizeof length) ? 0 : 6);
}

void NoteChild(int)
{
}

// The decoding process: started while the program is still one small thread
// (or run afresh), it forks again for every request, so that no decoder ever
// runs in a process that holds the toolkit or more than one thread. It kills
// each decoder still running at its deadline and reaps every one. It ends
// with the program, when the socket closes.
[[noreturn]] void Serve(int socketFd)
{
    // Only its socket, and /dev/null for the standard descriptors.
    const int kept = fcntl(socketFd, F_DUPFD_CLOEXEC, HeldFds);
    if (kept < 0)
        _exit(1);
    ::close(socketFd);
    StandardToNull();
    if (dup2(kept, ServerSocketFd) != ServerSocketFd)
        _exit(1);
    CloseFrom(ServerSocketFd + 1);
    // A child's end wakes the wait; nothing else reaches it.
    ResetSignals();
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child, nullptr);
    struct sigaction note = {};
    note.sa_handler = NoteChild;
    sigaction(SIGCHLD, &note, nullptr);
    sigset_t none;
    sigemptyset(&none);

    struct Running
    {
        pid_t pid;
        Clock::time_point deadline;
    };
    std::vector<Running> running;
    const pid_t self = getpid();
    for (;;)
    {
        pid_t ended;
        while ((ended = waitpid(-1, nullptr, WNOHANG)) > 0)
            running.erase(std::remove_if(running.begin(), running.end(),
                                         [ended](const Running& r) { return r.pid == ended; }),
                          running.end());
        // Not yet reaped, so the id is still the decoder's.
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (Running& r : running)
        {
            if (r.deadline <= now)
            {
                kill(r.pid, SIGKILL);
                r.deadline = Clock::time_point::max();
            }
            next = std::min(next, r.deadline);
        }
        timespec wait{};
        if (next != Clock::time_point::max())
        {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count();
            wait.tv_sec = static_cast<time_t>(ns / 1000000000);
            wait.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        pollfd in{ServerSocketFd, POLLIN, 0};
        const int ready = ppoll(&in, 1, next == Clock::time_point::max() ? nullptr : &wait, &none);
        if (ready <= 0)
            continue;

        Request request;
        iovec data{&request, sizeof request};
        alignas(cmsghdr) char control[CMSG_SPACE(RequestFds * sizeof(int))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(ServerSocketFd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            _exit(0);
        const cmsghdr* c = CMSG_FIRSTHDR(&message);
        if (!c || c->cmsg_type != SCM_RIGHTS)
            continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        int fds[RequestFds];
        std::memcpy(fds, CMSG_DATA(c), std::min(count, size_t(RequestFds)) * sizeof(int));
        if (got == sizeof request && count == RequestFds)
        {
            const Clock::time_point deadline =
                Clock::now() + std::chrono::milliseconds(std::max(0, request.wallMilliseconds));
            const pid_t pid = fork();
            if (pid == 0)
                Decode(request, fds, self);
            if (pid > 0)
                running.push_back({pid, deadline});
        }
        for (size_t i = 0; i < std::min(count, size_t(RequestFds)); ++i)
            ::close(fds[i]);
    }
}

struct Server
{
    int socket = -1;
    pid_t pid = -1;
    bool started = false; // the program has one, so another may take its place
};

Server& TheServer()
{
    static Server server;
    return server;
}

// Whether the serving process has closed its end, as it does when it ends.
bool Ended(const Server& server)
{
    if (server.socket < 0)
        return true;
    pollfd out{server.socket, POLLOUT, 0};
    return poll(&out, 1, 0) > 0 && (out.revents & (POLLHUP | POLLERR));
}

// Reaps an ended (or ending) serving process.
void Drop(Server& server)
{
    if (server.socket >= 0)
        ::close(server.socket);
    server.socket = -1;
    // Killed only while it is ours and not reaped, so the id is its own.
    if (server.pid > 0 && waitpid(server.pid, nullptr, WNOHANG) == 0)
    {
        kill(server.pid, SIGKILL);
        while (waitpid(server.pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }
    server.pid = -1;
}

// The program has threads by now: the new serving process is the program run
// again, which enters its serving mode at once.
bool Restart(Server& server)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    // Away from the number it takes in the new process.
    const int theirs = fcntl(fds[1], F_DUPFD_CLOEXEC, HeldFds);
    ::close(fds[1]);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, ServerVariable, std::strlen(ServerVariable)) != 0)
            variables.push_back(*e);
    variables.push_back(std::string(ServerVariable) + "=" + ServerValue);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);
    char name[] = "vorlisk";
    char* argv[] = {name, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, ServerSocketFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const bool spawned = theirs >= 0 && posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv,
                                                    envp.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (theirs >= 0)
        ::close(theirs);
    if (!spawned)
    {
        ::close(fds[0]);
        return false;
    }
    server.socket = fds[0];
    server.pid = pid;
    return true;
}

// A serving process ready for a request: one that has ended is reaped and
// another started in its place.
bool Ready(Server& server)
{
    if (!server.started)
        return false;
    if (Ended(server))
        Drop(server);
    return server.socket >= 0 || Restart(server);
}

// Hands one image to the decoding process.
bool Send(const Request& request, const int (&fds)[RequestFds])
{
    Server& server = TheServer();
    if (!Ready(server))
        return false;
    Request copy = request;
    iovec data{&copy, sizeof copy};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof fds);
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    ssize_t sent;
    while ((sent = sendmsg(server.socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR)
    {
    }
    return sent == static_cast<ssize_t>(sizeof copy);
}

} // namespace

void StartDecodingProcess()
{
    Server& server = TheServer();
    const char* mode = std::getenv(ServerVariable);
    if (mode && std::strcmp(mode, ServerValue) == 0)
    {
        struct stat st;
        unsetenv(ServerVariable);
        if (fstat(ServerSocketFd, &st) == 0 && S_ISSOCK(st.st_mode))
            Serve(ServerSocketFd);
    }
    if (server.started)
        return;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        Serve(fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0)
    {
        ::close(fds[0]);
        return;
    }
    server = {fds[0], pid, true};
}

int DecodingProcessId()
{
    Server& server = TheServer();
    Ready(server);
    return server.pid;
}

Reply Accept(const std::string& bytes, const Fit& fit, wxImage& image, wxSize& decoded)
{
    Header h;
    if (bytes.size() < sizeof h)
        return Reply::Malformed;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != Magic || h.decodedWidth < 1 || h.decodedHeight < 1 || h.decodedWidth > INT_MAX ||
        h.decodedHeight > INT_MAX)
        return Reply::Malformed;
    decoded = wxSize(static_cast<int>(h.decodedWidth), static_cast<int>(h.decodedHeight));
    if (static_cast<unsigned long long>(h.decodedWidth) * h.decodedHeight > ImageFit::MaxPixels)
        return Reply::TooManyPixels;
    if (h.width < 1 || h.height < 1 || h.width > h.decodedWidth || h.height > h.decodedHeight ||
        h.width > static_cast<uint32_t>(std::max(1, fit.most.GetWidth())) ||
        h.height > static_cast<uint32_t>(std::max(1, fit.most.GetHeight())) || h.hasAlpha > 1)
        return Reply::Malformed;
    const size_t pixels = size_t(h.width) * h.height;
    if (bytes.size() != sizeof h + pixels * (h.hasAlpha ? 4 : 3))
        return Reply::Malformed;
    if (!image.Create(static_cast<int>(h.width), static_cast<int>(h.height), false))
        return Reply::Malformed;
    std::memcpy(image.GetData(), bytes.data() + sizeof h, pixels * 3);
    if (h.hasAlpha)
    {
        image.SetAlpha();
        std::memcpy(image.GetAlpha(), bytes.data() + sizeof h + pixels * 3, pixels);
    }
    return Reply::Image;
}

Job::Job(const wxString& file, const Fit& fit, const Limits& limits) : m_file(file), m_fit(fit)
{
    // A missing file is no logo, without a message.
    if (file.empty() || !wxFileName::FileExists(file))
        return;
    const int imageFd = ReadableFile::Open(file, m_cantOpen);
    if (imageFd < 0)
        return;
    struct stat st;
    if (fstat(imageFd, &st) != 0 || st.st_size > MaxFileBytes)
    {
        m_cantOpen = wxString::Format(wxS("%lld MiB を超えています"), MaxFileBytes >> 20);
        ::close(imageFd);
        return;
    }
    m_tried = true;
    m_deadline = Clock::now() + std::chrono::milliseconds(std::max(0, limits.wallMilliseconds));
    const long long most = std::min<long long>(ImageFit::MaxPixels, static_cast<long long>(std::max(1, fit.most.x)) *
                                                                        std::max(1, fit.most.y));
    m_maxReply = sizeof(Header) + static_cast<size_t>(most) * 4;
    int pipeFds[2] = {-1, -1};
    m_replyFd = memfd_create("vorlisk-image", MFD_CLOEXEC);
    if (m_replyFd < 0 || ftruncate(m_replyFd, static_cast<off_t>(m_maxReply)) != 0 || pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        m_setupError = errno;
        ::close(imageFd);
        return;
    }
    const Request request{fit.cut ? 1 : 0,
                          fit.most.x,
                          fit.most.y,
                          limits.cpuSeconds,
                          limits.wallMilliseconds,
                          limits.addressSpace,
                          m_maxReply,
                          static_cast<int>(limits.misdeed)};
    const int fds[RequestFds] = {imageFd, m_replyFd, pipeFds[1]};
    bool sent = Send(request, fds);
    // The serving process may have ended since it was last asked.
    if (!sent && TheServer().started)
    {
        Drop(TheServer());
        sent = Send(request, fds);
    }
    ::close(imageFd);
    ::close(pipeFds[1]);
    m_doneFd = pipeFds[0];
    m_noDecoder = !sent;
}

Job::~Job()
{
    if (m_doneFd >= 0)
        ::close(m_doneFd);
    if (m_replyFd >= 0)
        ::close(m_replyFd);
}

bool Job::ReadReply()
{
    // The decoder is killed at the deadline; what came by then is taken
    // however late it is asked for.
    uint64_t length = 0;
    size_t got = 0;
    while (got < sizeof length)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        pollfd in{m_doneFd, POLLIN, 0};
        const int ready = poll(&in, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(m_doneFd, reinterpret_cast<char*>(&length) + got, sizeof length - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    if (length < sizeof(Header) || length > m_maxReply)
        return false;
    m_reply.resize(static_cast<size_t>(length));
    for (size_t done = 0; done < m_reply.size();)
    {
        const ssize_t n = pread(m_replyFd, &m_reply[done], m_reply.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool Job::Finish(wxImage& image)
{
    image = wxImage();
    if (!m_cantOpen.empty())
    {
        ReadableFile::LogCantOpen(m_file, m_cantOpen);
        m_cantOpen.clear();
        return false;
    }
    if (!m_tried)
        return false;
    m_tried = false;
    const bool whole = !m_noDecoder && m_doneFd >= 0 && ReadReply();
    wxSize decoded;
    const Reply reply = whole ? Accept(m_reply, m_fit, image, decoded) : Reply::Malformed;
    std::string().swap(m_reply);
    // A decoder that died with its serving process says nothing of the file.
    if (!whole && !m_noDecoder && TheServer().started && Ended(TheServer()))
    {
        Drop(TheServer());
        m_noDecoder = true;
    }
    // Not the file's fault: it was never sent.
    if (m_setupError != 0)
        wxLogError(wxS("Image file \"%s\" was not read: %s"), m_file, wxSysErrorMsgStr(m_setupError));
    else if (m_noDecoder)
        wxLogError(wxS("Image file \"%s\" was not read: images can't be decoded, the decoding process has ended."),
                   m_file);
    else if (reply == Reply::TooManyPixels)
        wxLogError(wxS("Image file \"%s\" holds %d x %d pixels, more than is read."), m_file, decoded.x, decoded.y);
    else if (reply == Reply::Malformed)
        wxLogError(_("Failed to load image from file \"%s\"."), m_file);
    return reply == Reply::Image;
}
} // namespace ImageDecoder
