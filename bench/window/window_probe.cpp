// Starts a program and watches its window on the X display: when the window
// is mapped, when it first shows a painted pixel, the longest time its event
// loop took to answer a _NET_WM_PING (sent every few milliseconds from the
// map on), and its peak resident memory once it has gone idle. The idle point
// (under a quarter of one processor used over idleMs, after the first paint)
// stands for "the load is shown".
//
//   window_probe IDLE_MS TIMEOUT_MS -- PROGRAM ARGS...
//
// Prints one line: map_ms paint_ms idle_ms stall_ms peak_kib.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

long ProcessTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the name: state is the 3rd, utime the 14th, stime the 15th.
    const char* p = all.c_str() + close + 2;
    long utime = 0, stime = 0;
    for (int field = 3; field <= 15 && *p; ++field)
    {
        if (field == 14)
            utime = std::strtol(p, nullptr, 10);
        if (field == 15)
            stime = std::strtol(p, nullptr, 10);
        p = std::strchr(p, ' ');
        if (!p)
            break;
        ++p;
    }
    return utime + stime;
}

long PeakKib(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The largest viewable window whose _NET_WM_PID is pid.
Window FindWindow(Display* d, Window w, Atom pidAtom, pid_t pid, long& bestArea)
{
    Window best = 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data)
    {
        const long owner = count == 1 ? *reinterpret_cast<long*>(data) : 0;
        XFree(data);
        XWindowAttributes a;
        if (owner == pid && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
            long(a.width) * a.height > bestArea)
        {
            bestArea = long(a.width) * a.height;
            best = w;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n))
    {
        for (unsigned int i = 0; i < n; ++i)
            if (Window found = FindWindow(d, children[i], pidAtom, pid, bestArea))
                best = found;
        if (children)
            XFree(children);
    }
    return best;
}

bool Painted(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.width < 1 || a.height < 1)
        return false;
    // Only the part on the screen can be read; a window manager may place
    // the window partly outside it.
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rootX, &rootY, &child);
    const int left = std::max(0, -rootX), top = std::max(0, -rootY);
    const int right = std::min(a.width, DisplayWidth(d, DefaultScreen(d)) - rootX);
    const int bottom = std::min(a.height, DisplayHeight(d, DefaultScreen(d)) - rootY);
    if (right <= left || bottom <= top)
        return false;
    XImage* image = XGetImage(d, w, left, top, right - left, bottom - top, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool painted = false;
    for (int y = 0; y < bottom - top && !painted; y += 2)
        for (int x = 0; x < right - left && !painted; x += 2)
            painted = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return painted;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0)
    {
        std::fprintf(stderr, "usage: window_probe IDLE_MS TIMEOUT_MS -- PROGRAM ARGS...\n");
        return 2;
    }
    const double idleMs = std::atof(argv[1]);
    const double timeoutMs = std::atof(argv[2]);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
    {
        std::fprintf(stderr, "window_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // The program answers a ping by sending it to the root window.
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    double mapMs = -1, paintMs = -1, shownMs = -1, stallMs = 0;
    Window window = 0;
    std::map<long, Clock::time_point> pending;
    long nextPing = 1;
    std::deque<std::pair<Clock::time_point, long>> ticks;  // the last idleMs of processor time
    const double tickMs = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    Clock::time_point lastPing = start;
    for (;;)
    {
        const Clock::time_point now = Clock::now();
        if (Ms(start, now) > timeoutMs || waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        if (!window)
        {
            long area = 0;
            window = FindWindow(d, root, pidAtom, pid, area);
            if (window)
                mapMs = Ms(start, now);
        }
        else if (paintMs < 0 && Painted(d, window))
            paintMs = Ms(start, Clock::now());
        if (window && Ms(lastPing, now) >= 5)
        {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(ping);
            e.xclient.data.l[1] = nextPing;
            e.xclient.data.l[2] = static_cast<long>(window);
            XSendEvent(d, window, False, NoEventMask, &e);
            XFlush(d);
            pending[nextPing++] = now;
            lastPing = now;
        }
        while (XPending(d))
        {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == protocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == ping)
            {
                auto it = pending.find(e.xclient.data.l[1]);
                if (it != pending.end())
                {
                    stallMs = std::max(stallMs, Ms(it->second, Clock::now()));
                    pending.erase(pending.begin(), std::next(it));
                }
            }
        }
        // A ping still unanswered counts as long as it has waited.
        if (!pending.empty())
            stallMs = std::max(stallMs, Ms(pending.begin()->second, now));
        ticks.emplace_back(now, ProcessTicks(pid));
        while (ticks.size() > 1 && Ms(ticks[1].first, now) >= idleMs)
            ticks.pop_front();
        const double window = Ms(ticks.front().first, now);
        if (paintMs >= 0 && window >= idleMs &&
            (ticks.back().second - ticks.front().second) * tickMs < 0.25 * window)
        {
            shownMs = Ms(start, ticks.front().first);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const long peak = PeakKib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    std::printf("%.1f %.1f %.1f %.1f %ld\n", mapMs, paintMs, shownMs, stallMs, peak);
    return shownMs < 0 ? 1 : 0;
}
