#include "records/ReplacingFile.h"
#include "FileSizeLimit.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted: a partial file left behind shows here.
std::vector<std::string> Entries(const wxString& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.utf8_str()))
    {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

bool Write(ReplacingFile& file, const std::string& bytes)
{
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A FIFO opened for writing would wait for a reader for good; a test that
// opens one ends the process instead of hanging.
struct HangGuard
{
    HangGuard() { alarm(10); }
    ~HangGuard() { alarm(0); }
};
} // namespace

TEST(ReplacingFile, ReplacesTheTargetOnlyOnceItIsWhole)
{
    TempDir dir;
    const std::string old(10800, 'o');
    dir.WriteBytes("old.csv", old);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(dir / "old.csv"));
        file.Write("new", 3);
        // Until the commit the target holds its old bytes and the new ones
        // lie under another name: a kill now loses nothing.
        EXPECT_EQ(ReadBytes(dir / "old.csv"), old);
        const Names during = Entries(dir.Path());
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(during[0], "old.csv");
        EXPECT_EQ(during[1].rfind("old.csv.", 0), 0u) << during[1];
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(dir / "old.csv"), "new");
    EXPECT_EQ(Entries(dir.Path()), Names{"old.csv"});

    // A file never committed is dropped, by Discard or by its end.
    for (bool discard : {true, false})
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(dir / "old.csv"));
        file.Write("lost", 4);
        if (discard)
            file.Discard();
    }
    EXPECT_EQ(ReadBytes(dir / "old.csv"), "new");
    EXPECT_EQ(Entries(dir.Path()), Names{"old.csv"});
}

// A full disk part way: the old file keeps every byte, a new name is left
// without any file, and no partial file remains.
TEST(ReplacingFile, AFullDiskKeepsTheOldFileAndLeavesNoPartialFile)
{
    TempDir dir;
    const std::string old(10800, 'o');
    dir.WriteBytes("old.csv", old);
    const std::string big(65536, 'n');
    for (const char* name : {"old.csv", "new.csv"})
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(dir / name)) << name;
        {
            FileSizeLimit full(4096);
            file.Write(big.data(), big.size());
            file.Write("more", 4); // ignored after the failure
        }
        EXPECT_FALSE(file.Commit()) << name;
        EXPECT_EQ(file.GetError(), EFBIG) << name;
    }
    EXPECT_EQ(ReadBytes(dir / "old.csv"), old);
    EXPECT_EQ(Entries(dir.Path()), Names{"old.csv"});
}

// Only a regular file is replaced; anything else is refused at once, never
// opened, and nothing is made.
TEST(ReplacingFile, RefusesWhatIsNoRegularFile)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").utf8_str(), 0600), 0);
    ASSERT_TRUE(wxFileName::Mkdir(dir / "folder", 0700));
    ASSERT_EQ(symlink("fifo", (dir / "to-fifo").utf8_str()), 0);
    ASSERT_EQ(symlink("loop", (dir / "loop").utf8_str()), 0);
    const Names before = Entries(dir.Path());
    struct Case
    {
        wxString path;
        int error;
    };
    const Case cases[] = {
        {dir / "fifo", EINVAL},           {dir / "to-fifo", EINVAL},   {dir / "folder", EISDIR},
        {"/dev/null", EINVAL},            {dir / "loop", ELOOP},       {dir / "missing/out.txt", ENOENT},
        {dir / "folder/", EISDIR},        {wxString(), ENOENT},
    };
    HangGuard guard;
    for (const Case& c : cases)
    {
        ReplacingFile file;
        EXPECT_FALSE(file.Open(c.path)) << c.path;
        EXPECT_EQ(file.GetError(), c.error) << c.path;
        EXPECT_FALSE(file.Commit()) << c.path;
    }
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_TRUE(Entries(dir / "folder").empty());

    // A read-only file stays as it is, as when it was opened in place
    // (permissions do not stop root).
    if (geteuid() != 0)
    {
        dir.WriteBytes("ro.txt", "kept");
        chmod((dir / "ro.txt").utf8_str(), 0444);
        ReplacingFile file;
        EXPECT_FALSE(file.Open(dir / "ro.txt"));
        EXPECT_EQ(ReadBytes(dir / "ro.txt"), "kept");
    }
}

// A target reached through symbolic links keeps them: the file at the end of
// the chain is replaced, beside itself, and keeps its permissions.
TEST(ReplacingFile, KeepsLinksAndPermissions)
{
    TempDir dir;
    dir.WriteBytes("real/data.txt", "old");
    chmod((dir / "real/data.txt").utf8_str(), 0640);
    ASSERT_EQ(symlink("real/data.txt", (dir / "first").utf8_str()), 0);
    ASSERT_EQ(symlink((dir / "first").utf8_str(), (dir / "second").utf8_str()), 0);
    ASSERT_EQ(symlink("real/later.txt", (dir / "dangling").utf8_str()), 0);

    ReplacingFile file;
    ASSERT_TRUE(file.Open(dir / "second"));
    EXPECT_TRUE(Write(file, "new"));
    ASSERT_TRUE(file.Open(dir / "dangling"));
    EXPECT_TRUE(Write(file, "made"));

    for (const char* link : {"first", "second", "dangling"})
    {
        struct stat st;
        ASSERT_EQ(lstat((dir / link).utf8_str(), &st), 0) << link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(ReadBytes(dir / "real/data.txt"), "new");
    EXPECT_EQ(ModeOf(dir / "real/data.txt"), 0640u);
    EXPECT_EQ(ReadBytes(dir / "real/later.txt"), "made");
    EXPECT_EQ(Entries(dir / "real"), (Names{"data.txt", "later.txt"}));

    // A new file gets what the umask leaves, as one opened for writing would.
    const mode_t mask = umask(027);
    ASSERT_TRUE(file.Open(dir / "fresh.txt"));
    EXPECT_TRUE(Write(file, "x"));
    umask(mask);
    EXPECT_EQ(ModeOf(dir / "fresh.txt"), 0640u);
}
