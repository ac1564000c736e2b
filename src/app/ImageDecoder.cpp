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

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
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

// The reply: this header, then the rows of RGB bytes, then the alpha bytes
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

// What the program asks of the decoding process for one image; the image's
// descriptor and the reply's travel beside it.
struct Request
{
    int cut;
    int width, height;
    int cpuSeconds;
    int wallMilliseconds;
    long long addressSpace;
};

// One image, in a process of its own forked for it: limited, it reads the
// file, decodes it and writes the reply.
[[noreturn]] void Decode(const Request& request, int imageFd, int replyFd)
{
    const rlim_t cpu = static_cast<rlim_t>(std::max(1, request.cpuSeconds));
    rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    itimerval wall{};
    wall.it_value.tv_sec = std::max(0, request.wallMilliseconds) / 1000;
    wall.it_value.tv_usec = std::max(0, request.wallMilliseconds) % 1000 * 1000 + 1;
    setitimer(ITIMER_REAL, &wall, nullptr);
#ifdef VORLISK_SANITIZED
    allocationLimit = static_cast<size_t>(request.addressSpace);
    __sanitizer_install_malloc_and_free_hooks(EndBeyondLimit, NoteFree);
#else
    const rlim_t space = static_cast<rlim_t>(request.addressSpace);
    rlimit spaceLimit{space, space};
    setrlimit(RLIMIT_AS, &spaceLimit);
#endif
    wxSetAssertHandler(AssertionEndsChild);
    wxLog::EnableLogging(false);

    std::string data;
    for (;;)
    {
        const size_t old = data.size();
        data.resize(old + (1 << 20));
        const ssize_t n = ::read(imageFd, &data[old], data.size() - old);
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
    // The toolkit's start would register the BMP handler; the decoding
    // process is forked before it.
    wxImage::InitStandardHandlers();
    wxInitAllImageHandlers();
    wxImage image;
    {
        wxMemoryInputStream in(data.data(), data.size());
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk())
            _exit(5);
    }
    std::string().swap(data);
    Header header{Magic, static_cast<uint32_t>(image.GetWidth()), static_cast<uint32_t>(image.GetHeight()), 0, 0,
                  0};
    if (static_cast<long long>(image.GetWidth()) * image.GetHeight() > ImageFit::MaxPixels)
        _exit(WriteAll(replyFd, &header, sizeof header) ? 0 : 6);
    // A transparent colour travels as alpha.
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    const wxSize most(request.width, request.height);
    image = request.cut ? ImageFit::Cut(image, most) : ImageFit::Shrink(image, most);
    // The reply waits for the program to read it, which may be later.
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    header.width = static_cast<uint32_t>(image.GetWidth());
    header.height = static_cast<uint32_t>(image.GetHeight());
    header.hasAlpha = image.HasAlpha() ? 1 : 0;
    const size_t pixels = size_t(header.width) * header.height;
    const bool sent = WriteAll(replyFd, &header, sizeof header) &&
                      WriteAll(replyFd, image.GetData(), pixels * 3) &&
                      (!header.hasAlpha || WriteAll(replyFd, image.GetAlpha(), pixels));
    _exit(sent ? 0 : 6);
}

// The program's end of the socket to the decoding process; -1 without one.
int& DecoderSocket()
{
    static int fd = -1;
    return fd;
}

// The decoding process: forked while the program is still one small thread,
// it forks again for every request, so that no decoder ever runs in a
// process that holds the toolkit or more than one thread. It ends with the
// program, when the socket closes.
[[noreturn]] void Serve(int socketFd)
{
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        dup2(null, fd);
    if (null > 2)
        ::close(null);
    signal(SIGCHLD, SIG_IGN);
    for (;;)
    {
        Request request;
        iovec data{&request, sizeof request};
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(socketFd, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            _exit(0);
        const cmsghdr* c = CMSG_FIRSTHDR(&message);
        if (got != sizeof request || !c || c->cmsg_type != SCM_RIGHTS || c->cmsg_len != CMSG_LEN(2 * sizeof(int)))
            continue;
        int fds[2];
        std::memcpy(fds, CMSG_DATA(c), sizeof fds);
        if (fork() == 0)
        {
            ::close(socketFd);
            Decode(request, fds[0], fds[1]);
        }
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

// Hands one image to the decoding process.
bool Send(const Request& request, int imageFd, int replyFd)
{
    const int socketFd = DecoderSocket();
    if (socketFd < 0)
        return false;
    Request copy = request;
    iovec data{&copy, sizeof copy};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {imageFd, replyFd};
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    ssize_t sent;
    while ((sent = sendmsg(socketFd, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR)
    {
    }
    return sent == static_cast<ssize_t>(sizeof copy);
}

} // namespace

void StartDecodingProcess()
{
    if (DecoderSocket() >= 0)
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
        ::close(fds[0]);
    else
        DecoderSocket() = fds[0];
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
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        ::close(imageFd);
        return;
    }
    const Request request{fit.cut ? 1 : 0, fit.most.x, fit.most.y, limits.cpuSeconds, limits.wallMilliseconds,
                          limits.addressSpace};
    const bool sent = Send(request, imageFd, pipeFds[1]);
    ::close(imageFd);
    ::close(pipeFds[1]);
    if (!sent)
    {
        ::close(pipeFds[0]);
        return;
    }
    m_fd = pipeFds[0];
    const long long most = std::min<long long>(ImageFit::MaxPixels, static_cast<long long>(std::max(1, fit.most.x)) *
                                                                        std::max(1, fit.most.y));
    m_maxReply = sizeof(Header) + static_cast<size_t>(most) * 4;
    m_wait = std::chrono::milliseconds(limits.wallMilliseconds + 1000);
}

Job::~Job()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Job::ReadReply()
{
    // The decoding process ends itself at its time; the wait adds a margin
    // for a machine under load.
    const Clock::time_point deadline = Clock::now() + m_wait;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd in{m_fd, POLLIN, 0};
        const int ready = left > 0 ? poll(&in, 1, static_cast<int>(left) + 1) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const size_t old = m_reply.size();
        m_reply.resize(old + std::min<size_t>(m_maxReply + 1 - old, 1 << 20));
        const ssize_t n = ::read(m_fd, &m_reply[old], m_reply.size() - old);
        m_reply.resize(old + static_cast<size_t>(std::max<ssize_t>(0, n)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (m_reply.size() > m_maxReply)
            return false;
    }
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
    const bool whole = m_fd >= 0 && ReadReply();
    wxSize decoded;
    const Reply reply = whole ? Accept(m_reply, m_fit, image, decoded) : Reply::Malformed;
    std::string().swap(m_reply);
    if (reply == Reply::TooManyPixels)
        wxLogError(wxS("Image file \"%s\" holds %d x %d pixels, more than is read."), m_file, decoded.x, decoded.y);
    else if (reply == Reply::Malformed)
        wxLogError(_("Failed to load image from file \"%s\"."), m_file);
    return reply == Reply::Image;
}
} // namespace ImageDecoder
