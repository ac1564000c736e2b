#include "app/Gui.h"
#include "app/WxDesktop.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

wxSize WxDesktop::GetDisplaySize()
{
    return wxGetDisplaySize();
}

wxRect WxDesktop::GetWorkArea()
{
    return wxGetClientDisplayRect();
}

void WxDesktop::Sleep(int milliseconds)
{
    wxMilliSleep(milliseconds);
}

bool WxDesktop::StartProgram(const std::vector<wxString>& argv)
{
    if (argv.empty())
        return false;
    // An argument vector, never a command line: no shell sees the texts. All
    // of it is made before the fork; the child only calls what is safe there.
    std::vector<std::string> storage;
    for (const wxString& arg : argv)
        storage.emplace_back(arg.fn_str());
    std::vector<char*> args;
    for (std::string& arg : storage)
        args.push_back(&arg[0]);
    args.push_back(nullptr);

    // A failed exec writes its errno into the pipe; a successful one closes
    // it, so the parent reads nothing.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        // The viewer is the child's child, so that nobody has to wait for
        // it to end: the child ends at once and is waited for below. The
        // toolkit's signal handlers write to a pipe the copies share with the
        // program; here they must not run.
        signal(SIGCHLD, SIG_DFL);
        close(report[0]);
        const pid_t viewer = fork();
        if (viewer == 0)
        {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            setsid();
            execvp(args[0], args.data());
            const int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
            _exit(127);
        }
        if (viewer < 0)
        {
            const int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
        }
        _exit(0);
    }
    close(report[1]);
    int error = 0;
    bool started = false;
    if (child > 0)
    {
        waitpid(child, nullptr, 0);
        ssize_t got;
        do
            got = read(report[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
        started = got == 0;
        if (!started)
            wxLogDebug("%s could not be started: %s", argv[0], wxSysErrorMsgStr(error));
    }
    close(report[0]);
    return started;
}
