#pragma once
// Runs a step of a test as an ordinary user, in a child process, so that
// permissions stop it even when the tests run as root, as CI does: as root
// the child drops to a user and groups that exist only by number (as
// `setpriv --reuid --regid --groups` would), otherwise it stays the user
// running the tests. Files of another owner can only be set up as root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrdinaryUser
{
// Numbers no account uses.
const uid_t kOwner = 64001;    // owns the files of another user
const uid_t kWriter = 64002;   // the user the steps run as, under root
const gid_t kWriterGroup = 64002;
const gid_t kShared = 64010;   // a group both belong to

inline bool CanSetUpOtherOwners()
{
    return geteuid() == 0;
}

// Makes a file and its folder another user's, both writable by a group the
// writer belongs to; gives the groups to run the writer with.
inline std::vector<gid_t> GiveToOwnersGroup(const wxString& folder, const wxString& file)
{
    for (const wxString* path : {&folder, &file})
        EXPECT_EQ(chown(path->utf8_str(), kOwner, kShared), 0) << *path;
    chmod(folder.utf8_str(), 0775);
    chmod(file.utf8_str(), 0664);
    return {kShared};
}

// Gives a file or folder to the writer (where the tests run as root) with
// the mode given.
inline void GiveToWriter(const wxString& path, mode_t mode)
{
    if (geteuid() == 0)
    {
        EXPECT_EQ(chown(path.utf8_str(), kWriter, kWriterGroup), 0) << path;
    }
    EXPECT_EQ(chmod(path.utf8_str(), mode), 0) << path;
}

// A step that needs files of another owner cannot run: under root that is a
// failure, never a skip.
#define SKIP_UNLESS_OTHER_OWNERS_CAN_BE_SET_UP()                                                   \
    do                                                                                               \
    {                                                                                                \
        if (!OrdinaryUser::CanSetUpOtherOwners())                                                    \
            GTEST_SKIP() << "files of another owner can only be set up by root (CI runs as root)";   \
    } while (0)

// In a step: a check that fails the step with its text and line.
#define STEP_CHECK(condition)                                                                      \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
            return std::string(#condition) + " (line " + std::to_string(__LINE__) + ")";             \
    } while (0)

// The child's steps write their failure here; an empty text is a success.
inline std::string Run(const std::function<std::string()>& step, const std::vector<gid_t>& groups = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "no child process";
    if (child == 0)
    {
        close(pipeFds[0]);
        std::string result;
        if (geteuid() == 0 && (setgroups(groups.size(), groups.data()) != 0 ||
                               setresgid(kWriterGroup, kWriterGroup, kWriterGroup) != 0 ||
                               setresuid(kWriter, kWriter, kWriter) != 0))
            result = "could not drop to an ordinary user";
        else if (geteuid() == 0)
            result = "still root";
        else
            result = step();
        if (write(pipeFds[1], result.data(), result.size()) < 0)
            _exit(3);
        _exit(result.empty() ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the step's process ended by signal " + std::to_string(WTERMSIG(status)) + " " + result;
    if (WEXITSTATUS(status) != 0 && result.empty())
        return "the step's process failed";
    return result;
}
} // namespace OrdinaryUser
