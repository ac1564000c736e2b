#include "records/ReplacingFile.h"
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "SaveFault.h"
#include "SyncFailure.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

struct stat StatOf(const wxString& path)
{
    struct stat st = {};
    lstat(path.utf8_str(), &st);
    return st;
}

// The test's folder may be entered by the ordinary user the steps run as.
void Share(const TempDir& dir)
{
    chmod(dir.Path().utf8_str(), 0755);
}

// Writes bytes through a replacement; the step's failure, else empty.
std::string Replace(const wxString& path, const std::string& bytes)
{
    ReplacingFile file;
    if (!file.Open(path))
        return "cannot open " + std::string(path.utf8_str()) + ": " + strerror(file.GetError());
    file.Write(bytes.data(), bytes.size());
    if (!file.Commit())
        return "cannot commit " + std::string(path.utf8_str()) + ": " + strerror(file.GetError());
    return std::string();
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
        // lie under no name (or a hidden one where the file system has no
        // unnamed files): a kill now loses nothing and leaves nothing seen.
        EXPECT_EQ(ReadBytes(dir / "old.csv"), old);
        const Names during = Entries(dir.Path());
        ASSERT_GE(during.size(), 1u);
        EXPECT_EQ(during.back(), "old.csv");
        for (size_t i = 0; i + 1 < during.size(); ++i)
            EXPECT_EQ(during[i].rfind(".old.csv.", 0), 0u) << during[i];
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

    // A read-only file stays as it is, as when it was opened in place.
    dir.WriteBytes("ro.txt", "kept");
    chmod((dir / "ro.txt").utf8_str(), 0444);
    Share(dir);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  ReplacingFile file;
                  STEP_CHECK(!file.Open(dir / "ro.txt"));
                  STEP_CHECK(file.GetError() == EACCES);
                  return std::string();
              }),
              "");
    EXPECT_EQ(ReadBytes(dir / "ro.txt"), "kept");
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

// Where a new file could not carry what the old one had, the old file is
// written in place, by an ordinary user: it keeps its owner and group, its
// other links and its inode, and no file is left beside it.
TEST(ReplacingFile, WritesInPlaceWhereANewFileWouldLoseWhatTheOldOneHad)
{
    struct Case
    {
        const char* name;
        bool otherOwner;     // another user's file, written by a member of its group
        bool readOnlyFolder; // the writer's own file in a folder that takes no new file
        bool hardLink;
    };
    const Case cases[] = {
        {"another owner's group-writable file", true, false, false},
        {"a writable file in a read-only folder", false, true, false},
        {"a file with a second hard link", false, false, true},
    };
    for (const Case& c : cases)
    {
        if (c.otherOwner && !OrdinaryUser::CanSetUpOtherOwners())
        {
            std::cout << "skipped: " << c.name << ": files of another owner can only be set up by root\n";
            continue;
        }
        TempDir dir;
        Share(dir);
        const wxString folder = dir / "shared";
        const wxString target = folder + "/out.txt";
        dir.WriteBytes("shared/out.txt", std::string(5000, 'o'));
        if (c.hardLink)
        {
            ASSERT_EQ(link(target.utf8_str(), (folder + "/other.txt").utf8_str()), 0);
        }
        std::vector<gid_t> groups;
        if (c.otherOwner)
        {
            groups = OrdinaryUser::GiveToOwnersGroup(folder, target);
        }
        else
        {
            OrdinaryUser::GiveToWriter(target, 0640);
            OrdinaryUser::GiveToWriter(folder, c.readOnlyFolder ? 0555 : 0755);
        }
        const struct stat before = StatOf(target);
        const Names entries = Entries(folder);

        EXPECT_EQ(OrdinaryUser::Run([&] { return Replace(target, "new"); }, groups), "") << c.name;

        const struct stat after = StatOf(target);
        EXPECT_EQ(ReadBytes(target), "new") << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.name;
        if (c.hardLink)
        {
            EXPECT_EQ(ReadBytes(folder + "/other.txt"), "new") << c.name;
        }
        EXPECT_EQ(Entries(folder), entries) << c.name;
        chmod(folder.utf8_str(), 0755); // to be removed after the test
    }
}

// What changes while the new content is written is kept too: the set-ID
// bit the write itself drops, a link made to the old file meanwhile.
TEST(ReplacingFile, KeepsWhatChangesWhileItIsWritten)
{
    TempDir dir;
    Share(dir);
    dir.WriteBytes("tools/run", "old");
    OrdinaryUser::GiveToWriter(dir / "tools", 0755);
    OrdinaryUser::GiveToWriter(dir / "tools/run", 04755);
    EXPECT_EQ(OrdinaryUser::Run([&] { return Replace(dir / "tools/run", "new"); }), "");
    EXPECT_EQ(ReadBytes(dir / "tools/run"), "new");
    EXPECT_EQ(ModeOf(dir / "tools/run"), 04755u);

    dir.WriteBytes("out.txt", "old");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(dir / "out.txt"));
    file.Write("new", 3);
    ASSERT_EQ(link((dir / "out.txt").utf8_str(), (dir / "other.txt").utf8_str()), 0);
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(dir / "out.txt"), "new");
    EXPECT_EQ(ReadBytes(dir / "other.txt"), "new");
    EXPECT_EQ(Entries(dir.Path()), (Names{"other.txt", "out.txt", "tools"}));
}

namespace
{
// An access list in the system's own form: the owner and one more user may
// read and write, the group read, others nothing (mode 0660, the mask rw).
std::string AccessList(uint32_t user)
{
    std::string list;
    auto put = [&](uint32_t value, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            list += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4); // version
    const uint32_t any = 0xffffffff;
    const uint32_t entries[][3] = {{0x01, 6, any}, {0x02, 6, user}, {0x04, 4, any}, {0x10, 6, any}, {0x20, 0, any}};
    for (const auto& e : entries)
    {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return list;
}

std::string AttributeOf(const wxString& path, const char* name)
{
    char value[256];
    const ssize_t n = getxattr(path.utf8_str(), name, value, sizeof value);
    return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}
} // namespace

// The writer's own file with an access list and an extended attribute is
// replaced by a new file that carries both, checked before the rename.
TEST(ReplacingFile, KeepsAccessListsAndExtendedAttributes)
{
    TempDir dir;
    Share(dir);
    dir.WriteBytes("mine/out.txt", "old");
    const wxString folder = dir / "mine";
    const wxString target = folder + "/out.txt";
    const std::string list = AccessList(64003);
    if (setxattr(target.utf8_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0 ||
        setxattr(target.utf8_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the test folder's file system (" << dir.Path() << ") takes no access lists or user "
                     << "attributes: " << strerror(errno);
    OrdinaryUser::GiveToWriter(folder, 0755);
    OrdinaryUser::GiveToWriter(target, 0660); // the mode the access list gives
    // A default list on the folder would give the new file one of its own.
    const std::string folderList = AccessList(64004);
    setxattr(folder.utf8_str(), "system.posix_acl_default", folderList.data(), folderList.size(), 0);
    const struct stat before = StatOf(target);
    const std::string acl = AttributeOf(target, "system.posix_acl_access");
    ASSERT_FALSE(acl.empty());

    EXPECT_EQ(OrdinaryUser::Run([&] { return Replace(target, "new"); }), "");

    const struct stat after = StatOf(target);
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_NE(after.st_ino, before.st_ino) << "not renamed over the old file";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(AttributeOf(target, "system.posix_acl_access"), acl);
    EXPECT_EQ(AttributeOf(target, "user.note"), "kept");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
}

// In place the old file is touched only once the whole new content is put
// aside and the file system has room for all of it.
TEST(ReplacingFile, InPlaceKeepsTheOldFileWhenThereIsNoRoomOrThePreparationFails)
{
    TempDir dir;
    Share(dir);
    const std::string old(10000, 'o');
    dir.WriteBytes("ro/out.txt", old);
    const wxString target = dir / "ro/out.txt";
    OrdinaryUser::GiveToWriter(target, 0644);
    OrdinaryUser::GiveToWriter(dir / "ro", 0555);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  ReplacingFile file;
                  STEP_CHECK(file.Open(target));
                  const std::string big(65536, 'n');
                  {
                      FileSizeLimit full(4096);
                      file.Write(big.data(), big.size());
                  }
                  STEP_CHECK(!file.Commit());
                  STEP_CHECK(file.GetError() == EFBIG);
                  return std::string();
              }),
              "");
    EXPECT_EQ(ReadBytes(target), old);
    chmod((dir / "ro").utf8_str(), 0755);

    if (!OrdinaryUser::CanSetUpOtherOwners())
        GTEST_SKIP() << "a small file system can only be mounted by root (CI runs as root)";
    const wxString small = dir / "small";
    ASSERT_TRUE(wxFileName::Mkdir(small, 0755));
    if (mount("tmpfs", small.utf8_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
    struct Unmount
    {
        wxString path;
        ~Unmount() { umount(path.utf8_str()); }
    } unmount{small};
    dir.WriteBytes("small/ro/out.txt", old);
    OrdinaryUser::GiveToWriter(small + "/ro/out.txt", 0644);
    OrdinaryUser::GiveToWriter(small + "/ro", 0555);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  ReplacingFile file;
                  STEP_CHECK(file.Open(small + "/ro/out.txt"));
                  const std::string big(200000, 'n');
                  file.Write(big.data(), big.size());
                  STEP_CHECK(!file.Commit());
                  STEP_CHECK(file.GetError() == ENOSPC);
                  return std::string();
              }),
              "");
    EXPECT_EQ(ReadBytes(small + "/ro/out.txt"), old);
}

// A flush that fails, of the file or of its folder, is a failed write: the
// rename might not outlive a power loss. A failed flush of the file keeps
// the old file; in place, where the flush of the old content put back fails
// too, a copy of it is left in the temporary folder.
TEST(ReplacingFile, AFailedFlushIsAFailedWrite)
{
    struct Case
    {
        const char* name;
        bool folder;
        bool inPlace;
    };
    const Case cases[] = {
        {"the folder's flush after the rename", true, false},
        {"the new file's flush", false, false},
        {"the file's flush in place", false, true},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        Share(dir);
        dir.WriteBytes("f/out.txt", "old");
        const wxString target = dir / "f/out.txt";
        OrdinaryUser::GiveToWriter(target, 0644);
        OrdinaryUser::GiveToWriter(dir / "f", c.inPlace ? 0555 : 0755);
        const wxString aside = dir / "aside";
        ASSERT_TRUE(wxFileName::Mkdir(aside, 0700));
        OrdinaryUser::GiveToWriter(aside, 0700);
        SyncFailure fails(c.folder);
        EXPECT_EQ(OrdinaryUser::Run([&] {
                      setenv("TMPDIR", aside.utf8_str(), 1);
                      ReplacingFile file;
                      STEP_CHECK(file.Open(target));
                      file.Write("new", 3);
                      STEP_CHECK(!file.Commit());
                      STEP_CHECK(file.GetError() == EIO);
                      STEP_CHECK(file.GetKeptCopy().empty() != c.inPlace);
                      STEP_CHECK(!c.inPlace || ReadBytes(file.GetKeptCopy()) == "old");
                      return std::string();
                  }),
                  "")
            << c.name;
        if (!c.folder)
        {
            EXPECT_EQ(ReadBytes(target), "old") << c.name;
        }
        EXPECT_EQ(Entries(dir / "f"), Names{"out.txt"}) << c.name;
        EXPECT_EQ(Entries(aside).size(), c.inPlace ? 1u : 0u) << c.name;
        chmod((dir / "f").utf8_str(), 0755);
    }
}

namespace
{
// Bytes whose order shows: a part of the new file over the old, or the old
// put back at the wrong place, differs.
std::string Pattern(size_t size, char first)
{
    std::string bytes(size, ' ');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

// A save as in a test world: the writer's file f/out.txt of mode 0640 (a
// second hard link f/other.txt where it is written in place), its folder
// the writer's, and a temporary folder of the writer's own (aside).
struct SaveWorld
{
    explicit SaveWorld(bool inPlace, const std::string& old, mode_t mode = 0640) : folder(dir / "f"), target(folder + "/out.txt"), aside(dir / "aside")
    {
        Share(dir);
        dir.WriteBytes("f/out.txt", old);
        if (inPlace)
        {
            EXPECT_EQ(link(target.utf8_str(), (folder + "/other.txt").utf8_str()), 0);
        }
        EXPECT_TRUE(wxFileName::Mkdir(aside, 0700));
        OrdinaryUser::GiveToWriter(target, mode);
        OrdinaryUser::GiveToWriter(folder, 0755);
        OrdinaryUser::GiveToWriter(aside, 0700);
        before = StatOf(target);
        entries = Entries(folder);
    }
    // In the step: the temporary folder is the world's.
    void UseAside() const { setenv("TMPDIR", aside.utf8_str(), 1); }

    TempDir dir;
    wxString folder, target, aside;
    struct stat before;
    Names entries;
};
} // namespace

// A disk that fails at any one step of a save, the first write of the step
// short and the next failing: the file is afterwards byte for byte what it
// was, or what was asked, with its mode, length and links; the save says
// which, and nothing is left beside it or in the temporary folder. In place
// a failed write, cut or flush puts the old content back; the content put
// aside moves to memory when the temporary folder fails.
TEST(ReplacingFile, AFailureAtAnyStepLeavesTheOldFileOrTheNewOne)
{
    const std::string old = Pattern(10000, 'a');
    for (bool inPlace : {false, true})
        for (size_t newSize : {size_t(3), size_t(150000)})
            for (SaveFault::Step step : {SaveFault::SetAside, SaveFault::Write, SaveFault::Flush, SaveFault::Cut,
                                         SaveFault::Rename, SaveFault::FolderFlush})
            {
                const std::string what = std::string(inPlace ? "in place" : "beside") + ", " +
                                         std::to_string(newSize) + " bytes, " + SaveFault::Name(step);
                // Beside, nothing is put aside and nothing cut; in place,
                // nothing renamed and no folder flushed.
                const bool fails = inPlace ? step == SaveFault::Write || step == SaveFault::Flush || step == SaveFault::Cut
                                           : step != SaveFault::SetAside && step != SaveFault::Cut;
                const bool isNew = !fails || step == SaveFault::FolderFlush; // renamed before the flush failed
                const std::string asked = Pattern(newSize, 'A');
                SaveWorld world(inPlace, old);
                EXPECT_EQ(OrdinaryUser::Run([&] {
                              world.UseAside();
                              SaveFault fault(step);
                              ReplacingFile file;
                              STEP_CHECK(file.Open(world.target));
                              file.Write(asked.data(), asked.size());
                              STEP_CHECK(file.Commit() == !fails);
                              STEP_CHECK(!fails || file.GetError() == EIO);
                              STEP_CHECK(file.GetKeptCopy().empty());
                              STEP_CHECK(!file.SetAsideFailed());
                              return std::string();
                          }),
                          "")
                    << what;
                const struct stat after = StatOf(world.target);
                const std::string& expected = isNew ? asked : old;
                EXPECT_TRUE(ReadBytes(world.target) == expected)
                    << what << ": " << ReadBytes(world.target).size() << " bytes, not the " << expected.size() << " "
                    << (isNew ? "asked" : "old");
                EXPECT_EQ(after.st_mode, world.before.st_mode) << what;
                EXPECT_EQ(after.st_nlink, world.before.st_nlink) << what;
                if (inPlace)
                {
                    EXPECT_EQ(after.st_ino, world.before.st_ino) << what;
                    EXPECT_TRUE(ReadBytes(world.folder + "/other.txt") == expected) << what;
                    // What was reserved for the new content is given back.
                    if (!isNew)
                    {
                        EXPECT_LE(after.st_blocks, world.before.st_blocks) << what;
                    }
                }
                EXPECT_EQ(Entries(world.folder), world.entries) << what;
                EXPECT_EQ(Entries(world.aside), Names{}) << what;
            }
}

// In place, where the old content cannot be put back either, it is left in
// a named file in the temporary folder and the save says where; where
// nothing can be put aside (the temporary folder and memory both fail), the
// old file is not touched and the save says it was the copy that failed, in
// every folder it was tried in.
// Where the temporary folder is gone, the system's takes the copies.
TEST(ReplacingFile, InPlaceTellsWhereTheOldContentIsWhenItCannotBePutBack)
{
    const std::string old = Pattern(10000, 'a');
    SaveWorld world(true, old);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  world.UseAside();
                  SaveFault fault(SaveFault::Write, true);
                  ReplacingFile file;
                  STEP_CHECK(file.Open(world.target));
                  file.Write("new", 3);
                  STEP_CHECK(!file.Commit());
                  STEP_CHECK(file.GetError() == EIO);
                  STEP_CHECK(!file.GetKeptCopy().empty());
                  STEP_CHECK(file.GetKeptCopy().StartsWith(world.aside + "/out.txt."));
                  STEP_CHECK(ReadBytes(file.GetKeptCopy()) == old);
                  STEP_CHECK(file.FailureNote().Contains(file.GetKeptCopy()));
                  return std::string();
              }),
              "");
    EXPECT_EQ(Entries(world.aside).size(), 1u);
    EXPECT_EQ(Entries(world.folder), world.entries);

    SaveWorld full(true, old);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  full.UseAside();
                  SaveFault fault(SaveFault::SetAside, true);
                  ReplacingFile file;
                  STEP_CHECK(file.Open(full.target));
                  file.Write("new", 3);
                  STEP_CHECK(!file.Commit());
                  STEP_CHECK(file.SetAsideFailed());
                  STEP_CHECK(file.GetKeptCopy().empty());
                  STEP_CHECK(file.FailureNote().Contains(full.aside + wxS("、/tmp")));
                  return std::string();
              }),
              "");
    EXPECT_EQ(ReadBytes(full.target), old);
    EXPECT_EQ(StatOf(full.target).st_mtime, full.before.st_mtime);
    EXPECT_EQ(Entries(full.aside), Names{});

    // A temporary folder that is gone: the copies went to the system's, and
    // so does the old content's named copy.
    SaveWorld gone(true, old);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  setenv("TMPDIR", (gone.aside + "/gone").utf8_str(), 1);
                  SaveFault fault(SaveFault::Cut, true);
                  ReplacingFile file;
                  STEP_CHECK(file.Open(gone.target));
                  file.Write("new", 3);
                  STEP_CHECK(!file.Commit());
                  STEP_CHECK(file.GetKeptCopy().StartsWith("/tmp/out.txt.old."));
                  STEP_CHECK(ReadBytes(file.GetKeptCopy()) == old);
                  STEP_CHECK(unlink(file.GetKeptCopy().utf8_str()) == 0);
                  return std::string();
              }),
              "");
}

// A set-ID file written in place by its owner gets its bits back after the
// writes, a failed write included; another owner's set-ID file, whose bits a
// write by its group would drop for good, is kept as it is.
TEST(ReplacingFile, InPlaceKeepsTheSetIdBits)
{
    const std::string old = Pattern(5000, 'a');
    for (bool failing : {false, true})
    {
        SaveWorld world(true, old, 06755);
        EXPECT_EQ(OrdinaryUser::Run([&] {
                      world.UseAside();
                      std::unique_ptr<SaveFault> fault;
                      if (failing)
                          fault.reset(new SaveFault(SaveFault::Write));
                      ReplacingFile file;
                      STEP_CHECK(file.Open(world.target));
                      file.Write("new", 3);
                      STEP_CHECK(file.Commit() == !failing);
                      return std::string();
                  }),
                  "")
            << failing;
        EXPECT_EQ(ReadBytes(world.target), failing ? old : "new") << failing;
        EXPECT_EQ(ModeOf(world.target), 06755u) << failing;
    }

    SKIP_UNLESS_OTHER_OWNERS_CAN_BE_SET_UP();
    TempDir dir;
    Share(dir);
    dir.WriteBytes("shared/tool", old);
    const wxString folder = dir / "shared";
    const wxString target = folder + "/tool";
    const std::vector<gid_t> groups = OrdinaryUser::GiveToOwnersGroup(folder, target);
    chmod(target.utf8_str(), 02775);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  ReplacingFile file;
                  STEP_CHECK(!file.Open(target));
                  STEP_CHECK(file.GetError() == EPERM);
                  return std::string();
              },
                                groups),
              "");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(ModeOf(target), 02775u);
    EXPECT_EQ(Entries(folder), Names{"tool"});
}

namespace
{
// The system's setting for links in sticky, world-writable folders: 1 where
// they are followed only when the user's or the folder owner's, 0 where
// always, -1 where it cannot be read.
int ProtectedSymlinks()
{
    std::ifstream in("/proc/sys/fs/protected_symlinks");
    int value = -1;
    return in >> value ? value : -1;
}
} // namespace

// A link planted by another user in a shared folder (sticky, world-writable,
// of a third owner, as /tmp) does not redirect a save onto the user's own
// file: the name given is held to the system's rule wherever the system is,
// and a link further on the way is followed as the system follows it. A
// link of the user's own, or of the folder's owner, is followed.
TEST(ReplacingFile, APlantedLinkInASharedFolderIsNotFollowed)
{
    SKIP_UNLESS_OTHER_OWNERS_CAN_BE_SET_UP();
    TempDir dir;
    Share(dir);
    const wxString shared = dir / "shared";
    ASSERT_TRUE(wxFileName::Mkdir(shared, 0755));
    chmod(shared.utf8_str(), 01777);
    dir.WriteBytes("mine/data.txt", "mine");
    OrdinaryUser::GiveToWriter(dir / "mine/data.txt", 0644);
    OrdinaryUser::GiveToWriter(dir / "mine", 0755);
    const int rule = ProtectedSymlinks();
    struct Case
    {
        const char* name;
        const char* link;    // in the shared folder
        const char* points;  // from the shared folder
        uid_t owner;         // of the link
        const char* given;   // the name saved to
        bool followed;
    };
    const Case cases[] = {
        {"another user's link to the user's file", "planted", "../mine/data.txt", OrdinaryUser::kOwner, "shared/planted", false},
        {"another user's link to a name not yet taken", "planted-new", "../mine/new.txt", OrdinaryUser::kOwner,
         "shared/planted-new", false},
        {"the user's own link", "own", "../mine/data.txt", OrdinaryUser::kWriter, "shared/own", true},
        {"the folder owner's link", "folders", "../mine/data.txt", 0, "shared/folders", true},
        {"the planted link reached through the user's own", "planted", "../mine/data.txt", OrdinaryUser::kOwner,
         "mine/via", rule != 1},
    };
    ASSERT_EQ(symlink("../shared/planted", (dir / "mine/via").utf8_str()), 0);
    lchown((dir / "mine/via").utf8_str(), OrdinaryUser::kWriter, OrdinaryUser::kWriterGroup);
    for (const Case& c : cases)
    {
        if (strcmp(c.given, "mine/via") == 0 && rule < 0)
        {
            std::cout << "skipped: " << c.name << ": /proc/sys/fs/protected_symlinks cannot be read\n";
            continue;
        }
        const wxString link = shared + "/" + c.link;
        unlink(link.utf8_str());
        ASSERT_EQ(symlink(c.points, link.utf8_str()), 0) << c.name;
        ASSERT_EQ(lchown(link.utf8_str(), c.owner, c.owner), 0) << c.name;
        dir.WriteBytes("mine/data.txt", "mine");
        EXPECT_EQ(OrdinaryUser::Run([&] {
                      ReplacingFile file;
                      if (!c.followed)
                      {
                          STEP_CHECK(!file.Open(dir / c.given));
                          STEP_CHECK(file.GetError() == EACCES);
                          return std::string();
                      }
                      return Replace(dir / c.given, "new");
                  }),
                  "")
            << c.name << " (fs.protected_symlinks=" << rule << ")";
        EXPECT_EQ(ReadBytes(dir / "mine/data.txt"), c.followed && strstr(c.points, "data") ? "new" : "mine") << c.name;
        EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode)) << c.name;
    }
    EXPECT_FALSE(wxFileExists(dir / "mine/new.txt"));
    EXPECT_EQ(Entries(dir / "mine"), (Names{"data.txt", "via"}));
}

// Under root the steps above really run as an ordinary user; elsewhere the
// cases that need files of another owner are skipped, which CI must not do.
TEST(ReplacingFile, PermissionCasesRunAsAnOrdinaryUserInCi)
{
    if (!OrdinaryUser::CanSetUpOtherOwners())
    {
        EXPECT_EQ(getenv("CI"), nullptr) << "CI runs the tests as root so that no permission case is skipped";
        GTEST_SKIP() << "not root: the cases with files of another owner were skipped";
    }
    TempDir dir;
    Share(dir);
    dir.WriteBytes("root-only", "x");
    chmod((dir / "root-only").utf8_str(), 0600);
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  STEP_CHECK(getuid() == OrdinaryUser::kWriter && geteuid() == OrdinaryUser::kWriter);
                  STEP_CHECK(getgid() == OrdinaryUser::kWriterGroup);
                  STEP_CHECK(access((dir / "root-only").utf8_str(), R_OK) != 0);
                  STEP_CHECK(chown((dir / "root-only").utf8_str(), getuid(), getgid()) != 0);
                  return std::string();
              }),
              "");
}
