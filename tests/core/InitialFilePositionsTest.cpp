/*
 * Checks how InitialFile reads and writes its position file. ReadPositions takes only well-formed
 * known keys before any section header into ten coordinate fields and four switches, and
 * WritePositions writes fourteen CRLF lines that read back to the same values. The later tests
 * hold WritePositions to replacing the file whole or not at all. They also require each failure to
 * be logged through the framework's log, and links, owners, modes and the program's own input
 * files to be kept. Cases that depend on permissions run their steps through OrdinaryUser::Run and
 * expect it to return an empty string.
 */
#include "FileSizeLimit.h"
#include "InitialFileTestUtil.h"
#include "OrdinaryUser.h"
#include "SyncFailure.h"

#include <wx/dir.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads the whole file as raw bytes so CRLF line ends compare exactly. A file that cannot be
// opened yields an empty string.
std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const int NotStored = InitialFile::NotStored;

// The folders of the world may be entered by the ordinary user the steps of
// a test run as.
void Share(const std::vector<wxString>& folders)
{
    // Mode 0755 lets any user enter and list each folder but not write to it.
    for (const wxString& folder : folders)
        chmod(folder.utf8_str(), 0755);
}

TEST_F(SettingsWorld, PositionFileReadsOnlyValidKnownKeys)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<int> coordinates; // the ten, in file order
        std::vector<bool> switches;   // row size, resize, detail, page
    };
    // The second case traces the rules. The comment lines and Other are skipped, and " 12 " reads
    // as 12. "abc" and "no" leave their fields as they were. DetailAutoRowSize=7 turns its switch
    // on, $VORLISK_T_TOP expands to 77, and MainWindow_Top=3 after [More] is ignored.
    const Case cases[] = {
        {"only the main window's left edge", "MainWindow_Left=-5\n",
         {-5, NotStored, NotStored, NotStored, NotStored, NotStored, NotStored, NotStored, NotStored, NotStored},
         {false, false, true, false}},
        {"any order, comments, other keys, bad values, sections",
         "; saved\n# by hand\nOther=1\nDetail_Width=640\nSearch_Top=abc\nSearch_Left= 12 \nPageAutoShow=1\n"
         "DetailAutoRowSize=7\nDetailAutoShow=no\nDetail_Top=$VORLISK_T_TOP\n[More]\nMainWindow_Top=3\n",
         {NotStored, NotStored, NotStored, NotStored, 12, NotStored, NotStored, NotStored, 77, 640},
         {true, false, true, true}},
        {"values no display reaches are kept as read; beyond int they are no number",
         "MainWindow_Left=2147483647\nMainWindow_Width=-2147483648\nSearch_Top=1000001\nDetail_Top=999999\n"
         "Detail_Width=-1000000\nSearch_Left=2147483648\n",
         {2147483647, NotStored, -2147483648, NotStored, NotStored, 1000001, NotStored, NotStored, 999999, -1000000},
         {false, false, true, false}},
    };
    SetEnv("VORLISK_T_TOP", "77");
    for (const Case& c : cases)
    {
        Write("work/Vorlisk.pos", c.file);
        InitialFile s;
        s.ReadPositions();
        // Gathered in file order so they line up with each case's list. The third case shows that
        // values far off any screen are kept as read and -2147483648 is taken, while 2147483648,
        // beyond int, leaves Search_Left NotStored.
        const std::vector<int> got = {s.MainWindow_Left, s.MainWindow_Top, s.MainWindow_Width, s.MainWindow_Height,
                                      s.Search_Left,     s.Search_Top,     s.Search_Width,     s.Detail_Left,
                                      s.Detail_Top,      s.Detail_Width};
        EXPECT_EQ(got, c.coordinates) << c.name;
        const std::vector<bool> flags = {s.AutoRowSize, s.AutoResizeDetail, s.DetailAutoShow, s.PageAutoShow};
        EXPECT_EQ(flags, c.switches) << c.name;
    }
}

TEST_F(SettingsWorld, PositionFileSwitchesOverrideTheSettingsFile)
{
    // The position file names the detail switches differently from the
    // settings file; the settings file's names mean nothing in it.
    Write("work/Vorlisk.ini", "DetailAutoShow=1\nAutoResizeDetail=1\nAutoRowSize=0\n");
    // Only DetailAutoShow has the same name in both files. DetailAutoResize=0 sets
    // AutoResizeDetail, while AutoRowSize is an unknown key here, so AutoRowSize keeps the
    // settings file's 0 and all three end false.
    Write("work/Vorlisk.pos", "DetailAutoShow=0\nDetailAutoResize=0\nAutoRowSize=1\n");
    std::unique_ptr<InitialFile> s = Loaded();
    s->ReadPositions();
    EXPECT_FALSE(s->DetailAutoShow);
    EXPECT_FALSE(s->AutoResizeDetail);
    EXPECT_FALSE(s->AutoRowSize);
}

TEST_F(SettingsWorld, PositionFileIsWrittenAsFourteenLinesAndReadBack)
{
    // Extra, the note and the old MainWindow_Left are all absent from the bytes checked below, so
    // the write replaces the file rather than merging into it.
    Write("work/Vorlisk.pos", "Extra=1\r\n; note\r\nMainWindow_Left=1\r\n");
    InitialFile s;
    s.MainWindow_Left = -1280;
    s.MainWindow_Top = 0;
    s.MainWindow_Width = 1024;
    s.MainWindow_Height = 768;
    s.Detail_Left = 5;
    s.Detail_Top = -6;
    s.Detail_Width = 700;
    s.AutoRowSize = true;
    s.AutoResizeDetail = false;
    s.DetailAutoShow = false;
    s.PageAutoShow = true;
    LogCapture log;
    s.WritePositions();
    EXPECT_TRUE(log.messages.empty());
    // The Search fields were never set and are written as 29999. Reading that value back gives
    // NotStored, as Search_Width shows below.
    EXPECT_EQ(ReadBytes("Vorlisk.pos"),
              "MainWindow_Left=-1280\r\nMainWindow_Top=0\r\nMainWindow_Width=1024\r\nMainWindow_Height=768\r\n"
              "Search_Left=29999\r\nSearch_Top=29999\r\nSearch_Width=29999\r\n"
              "Detail_Left=5\r\nDetail_Top=-6\r\nDetail_Width=700\r\n"
              "DetailAutoRowSize=1\r\nDetailAutoResize=0\r\nDetailAutoShow=0\r\nPageAutoShow=1\r\n");

    InitialFile back;
    back.ReadPositions();
    EXPECT_EQ(back.MainWindow_Left, -1280);
    EXPECT_EQ(back.MainWindow_Height, 768);
    EXPECT_EQ(back.Search_Width, NotStored);
    EXPECT_EQ(back.Detail_Top, -6);
    EXPECT_TRUE(back.AutoRowSize);
    EXPECT_FALSE(back.DetailAutoShow);
    EXPECT_TRUE(back.PageAutoShow);
}

TEST_F(SettingsWorld, PositionValuesNeverTakenAreWrittenBackAsRead)
{
    const std::string file = "MainWindow_Left=-2147483648\r\nMainWindow_Top=0\r\nMainWindow_Width=2147483647\r\n"
                             "MainWindow_Height=-1\r\nSearch_Left=5000000\r\nSearch_Top=-5000000\r\n"
                             "Search_Width=29999\r\nDetail_Left=1000001\r\nDetail_Top=-1000001\r\n"
                             "Detail_Width=0\r\nDetailAutoRowSize=0\r\nDetailAutoResize=1\r\nDetailAutoShow=1\r\n"
                             "PageAutoShow=0\r\n";
    Write("work/Vorlisk.pos", file);
    InitialFile s;
    // A read followed at once by a write reproduces the file byte for byte, including 29999 and
    // values far outside any screen. The writer therefore adds no clamping of its own.
    s.ReadPositions();
    s.WritePositions();
    EXPECT_EQ(ReadBytes("Vorlisk.pos"), file);
}

// Failing to store the positions is logged by the framework and never stops
// the close; whatever was there stays.
TEST_F(SettingsWorld, PositionFileFailuresAreLoggedAndHarmless)
{
    struct Case
    {
        const char* name;
        const char* posFileDir;
        bool makeFolderInstead;
        bool readOnly;
    };
    // Each case points PosFile at {cwd}/<posFileDir>/v.pos through the settings file. In the
    // read-only case that file exists with MainWindow_Left=4 and mode 0400.
    const Case cases[] = {
        {"its folder does not exist", "nowhere", false, false},
        {"a folder stands in its place", "here", true, false},
        {"the file is read-only", "ro", false, true},
    };
    Share({m_tmp.Path(), m_cwd});
    for (const Case& c : cases)
    {
        Write("work/Vorlisk.ini", std::string("PosFileDir=") + c.posFileDir + "\nPosFileName=v.pos\n");
        const wxString path = Expand(wxString("{cwd}/") + c.posFileDir + "/v.pos");
        if (c.makeFolderInstead)
            wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
        if (c.readOnly)
        {
            Write(std::string("work/") + c.posFileDir + "/v.pos", "MainWindow_Left=4\n");
            chmod(path.utf8_str(), 0400);
        }
        std::unique_ptr<InitialFile> s = Loaded();
        ASSERT_EQ(s->PosFile, path) << c.name;
        {
            LogCapture log;
            // Reading never logs here. The missing file and the folder leave the field NotStored,
            // while the read-only file is still read.
            s->ReadPositions();
            EXPECT_EQ(s->MainWindow_Left, c.readOnly ? 4 : NotStored) << c.name;
            EXPECT_TRUE(log.messages.empty()) << c.name;
        }
        s->MainWindow_Left = 10;
        if (c.readOnly)
            Share({Expand("{cwd}/ro")});
        // Permissions stop an ordinary user only: the read-only file is
        // written as one.
        const auto write = [&] {
            LogCapture log;
            s->WritePositions();
            STEP_CHECK(log.Count("can't open file '" + path + "'") == 1);
            STEP_CHECK(log.Count("Error saving user configuration data.") == 1);
            return std::string();
        };
        // The missing folder and the folder in the way need no permission to fail, so those cases
        // run in the test's own process.
        EXPECT_EQ(c.readOnly ? OrdinaryUser::Run(write) : write(), "") << c.name;
        EXPECT_EQ(wxDirExists(path), c.makeFolderInstead) << c.name;
        if (c.readOnly)
        {
            EXPECT_EQ(ReadBytes(path), "MainWindow_Left=4\n");
        }
        else
            EXPECT_FALSE(wxFileExists(path)) << c.name;
    }
}

// The position file is replaced whole or not at all: a full disk keeps the
// old one, a link stays a link, and a FIFO in its place is never opened.
TEST_F(SettingsWorld, PositionFileIsReplacedWholeOrNotAtAll)
{
    // One InitialFile is written four times against different obstacles. Its MainWindow_Left of 10
    // tells the new content apart from the old line.
    const std::string old = "MainWindow_Left=4\r\n";
    InitialFile s;
    s.MainWindow_Left = 10;
    {
        Write("work/Vorlisk.pos", old);
        LogCapture log;
        {
            // The limit holds only for this write, and the fourteen lines exceed 64 bytes. The
            // checks then require the old bytes and a single file in the folder, so the failed
            // write left no partial or extra file.
            FileSizeLimit full(64);
            s.WritePositions();
        }
        EXPECT_EQ(log.Count("Error saving user configuration data."), 1);
        EXPECT_EQ(ReadBytes("Vorlisk.pos"), old);
        wxArrayString left;
        EXPECT_EQ(wxDir::GetAllFiles(m_cwd, &left), 1u);
    }
    {
        // A folder whose flush fails may lose the new name: a failed save.
        LogCapture log;
        {
            // SyncFailure holds only for this write. Even though the bytes may have been written,
            // the save must still be logged as an error.
            SyncFailure fails;
            s.WritePositions();
        }
        EXPECT_EQ(log.Count("Error saving user configuration data."), 1);
    }
    {
        // Vorlisk.pos becomes a symbolic link to kept/real.pos with mode 0640. The write must go
        // through to the target, the name must stay a link, and the target must keep its mode.
        Write("kept/real.pos", old);
        chmod(Expand("{tmp}/kept/real.pos").utf8_str(), 0640);
        wxRemoveFile("Vorlisk.pos");
        ASSERT_EQ(symlink(Expand("{tmp}/kept/real.pos").utf8_str(), "Vorlisk.pos"), 0);
        s.WritePositions();
        struct stat st;
        ASSERT_EQ(lstat("Vorlisk.pos", &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadBytes(Expand("{tmp}/kept/real.pos")).substr(0, 19), "MainWindow_Left=10\r");
        ASSERT_EQ(stat("Vorlisk.pos", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    {
        wxRemoveFile("Vorlisk.pos");
        ASSERT_EQ(mkfifo("Vorlisk.pos", 0600), 0);
        alarm(10); // opened for writing, a FIFO would wait for a reader for good
        LogCapture log;
        s.WritePositions();
        alarm(0);
        EXPECT_EQ(log.Count("can't open file 'Vorlisk.pos'"), 1);
        EXPECT_EQ(log.Count("Error saving user configuration data."), 1);
        struct stat st;
        ASSERT_EQ(lstat("Vorlisk.pos", &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

TEST_F(SettingsWorld, UnreadablePositionFileIsLoggedAndChangesNothing)
{
    Write("work/Vorlisk.pos", "MainWindow_Left=4\n");
    // Mode 0 on the file under open folders means only permissions stop the read. The ordinary
    // user gets one log line by the relative name, and MainWindow_Left stays NotStored.
    chmod(Expand("{cwd}/Vorlisk.pos").utf8_str(), 0);
    Share({m_tmp.Path(), m_cwd});
    EXPECT_EQ(OrdinaryUser::Run([] {
                  InitialFile s;
                  LogCapture log;
                  s.ReadPositions();
                  STEP_CHECK(s.MainWindow_Left == NotStored);
                  STEP_CHECK(log.Count("can't open file 'Vorlisk.pos'") == 1);
                  return std::string();
              }),
              "");
}

// Saved by an ordinary user where a new file could not keep what the old one
// had, the position file is written in place: a shared installation's file
// in a read-only folder, another owner's file written by a member of its
// group. It keeps its owner, group, mode and inode.
TEST_F(SettingsWorld, PositionFileKeepsItsOwnerAndItsFolder)
{
    struct Case
    {
        const char* name;
        bool otherOwner;
    };
    const Case cases[] = {{"a writable file in a read-only folder", false},
                          {"another owner's file written by its group", true}};
    const std::string old = "MainWindow_Left=4\r\n";
    for (const Case& c : cases)
    {
        // When OrdinaryUser cannot set up a file of another owner, that case is reported as
        // skipped instead of failing.
        if (c.otherOwner && !OrdinaryUser::CanSetUpOtherOwners())
        {
            std::cout << "skipped: " << c.name << ": files of another owner can only be set up by root\n";
            continue;
        }
        const wxString folder = Expand(wxString("{tmp}/") + (c.otherOwner ? "group" : "shared"));
        const wxString path = folder + "/Vorlisk.pos";
        // Mid drops the temporary root and its slash from folder, leaving shared or group, the
        // form Write takes for paths below the root.
        Write(std::string(folder.Mid(m_tmp.Path().length() + 1).utf8_str()) + "/Vorlisk.pos", old);
        Share({m_tmp.Path(), m_cwd});
        std::vector<gid_t> groups;
        if (c.otherOwner)
        {
            // The groups returned here are passed to OrdinaryUser::Run, so the writer runs as a
            // member of the file's group.
            groups = OrdinaryUser::GiveToOwnersGroup(folder, path);
        }
        else
        {
            // The writer owns a 0644 file, but the 0555 folder forbids creating or renaming
            // entries. Only a write into the existing file can succeed.
            OrdinaryUser::GiveToWriter(path, 0644);
            chmod(folder.utf8_str(), 0555);
        }
        struct stat before, after;
        ASSERT_EQ(stat(path.utf8_str(), &before), 0);
        InitialFile s;
        s.PosFile = path;
        s.MainWindow_Left = 10;
        EXPECT_EQ(OrdinaryUser::Run(
                      [&] {
                          LogCapture log;
                          s.WritePositions();
                          STEP_CHECK(log.messages.empty());
                          return std::string();
                      },
                      groups),
                  "")
            << c.name;
        EXPECT_EQ(ReadBytes(path).substr(0, 20), "MainWindow_Left=10\r\n") << c.name;
        ASSERT_EQ(stat(path.utf8_str(), &after), 0);
        // An unchanged inode, owner, group and mode, together with a single file in the folder,
        // show the file was rewritten in place and not replaced.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        wxArrayString left;
        EXPECT_EQ(wxDir::GetAllFiles(folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u) << c.name;
        // Gives the folder back its write permission once the case is done.
        chmod(folder.utf8_str(), 0755);
    }
}

// A position file named like one of the files the program reads (the images
// among them) is never written, whatever way its name leads there: that
// file keeps every byte, the log tells that the position file could not be
// opened. Positions are still read from it at the start.
TEST_F(SettingsWorld, PositionFileNeverReplacesAFileTheProgramReads)
{
    struct Case
    {
        const char* name;
        const char* posFileName;
    };
    const Case cases[] = {
        {"the settings file by its name", "Vorlisk.ini"},
        {"the user settings file by a relative path", "../work/user.ini"},
        {"the database by a symbolic link", "db-link"},
        {"the page-offset file by a hard link", "pages-link"},
        {"the logo by its name", "logo.png"},
        {"the icon by a symbolic link", "icon-link"},
        {"the search logo by a hard link", "search-link"},
    };
    // Kept in the same order as before, so index i pairs each file with the bytes it had before
    // the write.
    const char* const files[] = {"work/Vorlisk.ini", "work/user.ini", "work/db.csv",    "work/pages.txt",
                                 "work/logo.png",    "work/icon.ico", "work/search.png"};
    for (const Case& c : cases)
    {
        Write("work/Vorlisk.ini", std::string("UserIniFileName=user.ini\r\nDatabaseFilename=db.csv\r\n"
                                              "PageViewStartModFile=pages.txt\r\nMainWindow_Top=7\r\n"
                                              "LogoFilename=logo.png\r\nIconFilename=icon.ico\r\n"
                                              "SearchLogoFilename=search.png\r\nPosFileName=") +
                                      c.posFileName + "\r\n");
        Write("work/user.ini", "MainTitle=user\r\n");
        Write("work/db.csv", "No,Title\r\n1,a\r\n");
        Write("work/pages.txt", "199501   3\r\n");
        Write("work/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        Write("work/icon.ico", std::string("\0\0\1\0\1\0\x10\x10", 8));
        Write("work/search.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDRs", 17));
        // The links are made anew for each case, so leftovers from the previous one are removed
        // first; link and symlink fail on a name that exists.
        for (const char* made : {"db-link", "pages-link", "icon-link", "search-link"})
            unlink(made);
        ASSERT_EQ(symlink("db.csv", "db-link"), 0);
        ASSERT_EQ(link("pages.txt", "pages-link"), 0);
        ASSERT_EQ(symlink("icon.ico", "icon-link"), 0);
        ASSERT_EQ(link("search.png", "search-link"), 0);
        std::vector<std::string> before;
        for (const char* f : files)
            before.push_back(ReadBytes(Expand(wxString("{tmp}/") + f)));

        std::unique_ptr<InitialFile> s = Loaded();
        // Every name, even ../work/user.ini, is put below the current directory as given, without
        // being resolved.
        ASSERT_EQ(s->PosFile, m_cwd + "/" + c.posFileName) << c.name;
        {
            LogCapture parsed; // the database and the page table are no settings text
            s->ReadPositions();
        }
        // Only the settings file holds a position key, MainWindow_Top=7, so reading from it takes
        // that value. Every other target leaves the field NotStored.
        EXPECT_EQ(s->MainWindow_Top, strcmp(c.posFileName, "Vorlisk.ini") == 0 ? 7 : NotStored) << c.name;
        s->MainWindow_Left = 10;
        LogCapture log;
        s->WritePositions();
        EXPECT_EQ(log.Count("can't open file '" + s->PosFile + "'"), 1) << c.name;
        EXPECT_EQ(log.Count("Error saving user configuration data."), 1) << c.name;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(ReadBytes(Expand(wxString("{tmp}/") + files[i])), before[i]) << c.name << ": " << files[i];
        wxArrayString left;
        // Seven files and four links make eleven, so the failed write created nothing new in the
        // folder.
        EXPECT_EQ(wxDir::GetAllFiles(m_cwd, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 11u) << c.name;
    }
}
// A position file name that is a link planted by another user in a shared
// folder (sticky, world-writable) is not followed: the user's file it
// points at keeps its bytes and the log says the position file cannot be
// opened.
TEST_F(SettingsWorld, APlantedLinkAsThePositionFileIsNotFollowed)
{
    SKIP_UNLESS_OTHER_OWNERS_CAN_BE_SET_UP();
    Share({m_tmp.Path(), m_cwd});
    const wxString shared = Expand("{tmp}/shared");
    ASSERT_TRUE(wxFileName::Mkdir(shared, 0755));
    // 01777 makes the folder world-writable with the sticky bit, as a shared folder is.
    chmod(shared.utf8_str(), 01777);
    Write("mine/notes.txt", "mine\r\n");
    OrdinaryUser::GiveToWriter(Expand("{tmp}/mine"), 0755);
    OrdinaryUser::GiveToWriter(Expand("{tmp}/mine/notes.txt"), 0644);
    const wxString planted = shared + "/Vorlisk.pos";
    // The link belongs to OrdinaryUser::kOwner, not to the user who writes, and points at that
    // writer's own notes file. WritePositions must refuse to follow it.
    ASSERT_EQ(symlink("../mine/notes.txt", planted.utf8_str()), 0);
    ASSERT_EQ(lchown(planted.utf8_str(), OrdinaryUser::kOwner, OrdinaryUser::kOwner), 0);
    InitialFile s;
    s.PosFile = planted;
    s.MainWindow_Left = 10;
    EXPECT_EQ(OrdinaryUser::Run([&] {
                  LogCapture log;
                  s.WritePositions();
                  STEP_CHECK(log.Count("can't open file '" + planted + "'") == 1);
                  STEP_CHECK(log.Count("Error saving user configuration data.") == 1);
                  return std::string();
              }),
              "");
    EXPECT_EQ(ReadBytes(Expand("{tmp}/mine/notes.txt")), "mine\r\n");
}
} // namespace
