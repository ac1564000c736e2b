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
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLISK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLISK_SANITIZED 1
#endif
#endif

namespace ImageDecoder
{
namespace
{
using Clock = std::chrono::steady_clock;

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

[[noreturn]] void Child(int argc, char** argv)
{
    if (argc != 7)
        _exit(2);
    const bool cut = std::strcmp(argv[2], "cut") == 0;
    const wxSize most(std::atoi(argv[3]), std::atoi(argv[4]));
    const rlim_t cpu = static_cast<rlim_t>(std::max(1, std::atoi(argv[5])));
    rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
#ifndef VORLISK_SANITIZED
    // A sanitizer reserves terabytes of shadow address space; its build gets
    // a resident limit from the parent instead.
    const rlim_t space = static_cast<rlim_t>(std::atoll(argv[6]));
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
        const ssize_t n = ::read(0, &data[old], data.size() - old);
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
    // The toolkit's start would register the BMP handler; the child never starts it.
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
        _exit(WriteAll(1, &header, sizeof header) ? 0 : 6);
    // A transparent colour travels as alpha.
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    image = cut ? ImageFit::Cut(image, most) : ImageFit::Shrink(image, most);
    header.width = static_cast<uint32_t>(image.GetWidth());
    header.height = static_cast<uint32_t>(image.GetHeight());
    header.hasAlpha = image.HasAlpha() ? 1 : 0;
    const size_t pixels = size_t(header.width) * header.height;
    const bool sent = WriteAll(1, &header, sizeof header) && WriteAll(1, image.GetData(), pixels * 3) &&
                      (!header.hasAlpha || WriteAll(1, image.GetAlpha(), pixels));
    _exit(sent ? 0 : 6);
}

const std::string& Executable()
{
    static const std::string path = [] {
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
    }();
    return path;
}

std::vector<Job*>& Running()
{
    static std::vector<Job*> jobs;
    return jobs;
}

// Starts the child with its image on standard input and its reply on a
// pipe; -1 when it could not start.
pid_t Spawn(int imageFd, int replyFd, const Fit& fit, const Limits& limits)
{
    const std::string& exe = Executable();
    if (exe.empty())
        return -1;
    std::vector<std::string> args = {exe,
                                     ChildArgument,
                                     fit.cut ? "cut" : "shrink",
                                     std::to_string(std::max(1, fit.most.GetWidth())),
                                     std::to_string(std::max(1, fit.most.GetHeight())),
                                     std::to_string(limits.cpuSeconds),
                                     std::to_string(limits.addressSpace)};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
#ifdef VORLISK_SANITIZED
    const std::string rss = "hard_rss_limit_mb=" + std::to_string(limits.addressSpace >> 20);
    auto asan = std::find_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; });
    if (asan == env.end())
        env.push_back("ASAN_OPTIONS=" + rss);
    else
        *asan += ":" + rss;
#endif
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, imageFd, 0);
    posix_spawn_file_actions_adddup2(&actions, replyFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
} // namespace

void RunChildIfAsked(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildArgument) == 0)
        Child(argc, argv);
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
    // The image takes both buffers over and frees them with free().
    unsigned char* rgb = static_cast<unsigned char*>(std::malloc(pixels * 3));
    unsigned char* alpha = h.hasAlpha ? static_cast<unsigned char*>(std::malloc(pixels)) : nullptr;
    if (!rgb || (h.hasAlpha && !alpha))
    {
        std::free(rgb);
        std::free(alpha);
        return Reply::Malformed;
    }
    std::memcpy(rgb, bytes.data() + sizeof h, pixels * 3);
    if (alpha)
        std::memcpy(alpha, bytes.data() + sizeof h + pixels * 3, pixels);
    image = wxImage(static_cast<int>(h.width), static_cast<int>(h.height), rgb, alpha, false);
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
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        ::close(imageFd);
        return;
    }
    m_pid = Spawn(imageFd, pipeFds[1], fit, limits);
    ::close(imageFd);
    ::close(pipeFds[1]);
    if (m_pid < 0)
    {
        ::close(pipeFds[0]);
        return;
    }
    m_fd = pipeFds[0];
    m_running = true;
    const long long most = std::min<long long>(ImageFit::MaxPixels, static_cast<long long>(std::max(1, fit.most.x)) *
                                                                        std::max(1, fit.most.y));
    m_maxReply = sizeof(Header) + static_cast<size_t>(most) * 4;
    m_deadline = Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
    Running().push_back(this);
}

Job::~Job()
{
    if (m_running)
        End(true);
}

void Job::Pump()
{
    const std::vector<Job*> jobs = Running();
    if (jobs.empty())
        return;
    std::vector<pollfd> fds;
    Clock::time_point first = jobs.front()->m_deadline;
    for (Job* job : jobs)
    {
        fds.push_back({job->m_fd, POLLIN, 0});
        first = std::min(first, job->m_deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count() + 1;
    if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait))) > 0)
    {
        for (size_t i = 0; i < jobs.size(); ++i)
            if (fds[i].revents)
                jobs[i]->Read();
    }
    const Clock::time_point now = Clock::now();
    for (Job* job : jobs)
        if (job->m_running && now >= job->m_deadline)
            job->End(true);
}

void Job::Read()
{
    const size_t old = m_reply.size();
    const size_t room = m_maxReply + 1 - old;
    m_reply.resize(old + std::min<size_t>(room, 1 << 20));
    const ssize_t n = ::read(m_fd, &m_reply[old], m_reply.size() - old);
    m_reply.resize(old + static_cast<size_t>(std::max<ssize_t>(0, n)));
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0)
        End(n < 0);
    else if (m_reply.size() > m_maxReply)
        End(true);
}

void Job::End(bool kill)
{
    ::close(m_fd);
    m_fd = -1;
    m_running = false;
    auto& jobs = Running();
    jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
    int status = 0;
    pid_t got = 0;
    // A child that closed its output is given until its deadline to end.
    while (!kill && (got = waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < m_deadline)
    {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    if (got <= 0)
    {
        ::kill(m_pid, SIGKILL);
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        kill = true;
    }
    m_exitedCleanly = !kill && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Job::Finish(wxImage& image)
{
    image = wxImage();
    while (m_running)
        Pump();
    if (!m_cantOpen.empty())
    {
        ReadableFile::LogCantOpen(m_file, m_cantOpen);
        m_cantOpen.clear();
        return false;
    }
    if (m_pid < 0)
        return false;
    m_pid = -1;
    wxSize decoded;
    const Reply reply = m_exitedCleanly ? Accept(m_reply, m_fit, image, decoded) : Reply::Malformed;
    std::string().swap(m_reply);
    if (reply == Reply::TooManyPixels)
        wxLogError(wxS("Image file \"%s\" holds %d x %d pixels, more than is read."), m_file, decoded.x, decoded.y);
    else if (reply == Reply::Malformed)
        wxLogError(_("Failed to load image from file \"%s\"."), m_file);
    return reply == Reply::Image;
}
} // namespace ImageDecoder
