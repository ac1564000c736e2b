#include "output/FileSink.h"
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "SaveFault.h"
#include "SyncFailure.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(OutputFileSink, WritesCp932WithCrLfAndNoSignatureOverAnExistingFile)
{
    TempDir dir;
    dir.WriteBytes("out.txt", std::string(5000, 'x'));
    FileSink sink;
    ASSERT_TRUE(sink.Open(dir / "out.txt"));
    sink.Write(wxS("髙橋①～"));
    sink.EndLine();
    sink.Write(wxS("ｶﾅ\u00e9"));  // é has no CP932 form
    sink.EndLine();
    EXPECT_TRUE(sink.Close());
    EXPECT_EQ(ReadBytes(dir / "out.txt"), "\xFB\xFC\x8B\xB4\x87\x40\x81\x60\r\n\xB6\xC5?\r\n");
}

TEST(OutputFileSink, LargeOutputArrivesWhole)
{
    TempDir dir;
    FileSink sink;
    ASSERT_TRUE(sink.Open(dir / "big.txt"));
    for (int i = 0; i < 20000; ++i)
    {
        sink.Write(wxS("あいう"));
        sink.EndLine();
    }
    EXPECT_TRUE(sink.Close());
    const std::string bytes = ReadBytes(dir / "big.txt");
    ASSERT_EQ(bytes.size(), 20000u * 8);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x82\xA0\x82\xA2\x82\xA4\r\n");
}

TEST(OutputFileSink, FailuresAreReportedAndKeepTheOldFile)
{
    TempDir dir;
    FileSink missing;
    EXPECT_FALSE(missing.Open(dir / "no-such-folder/out.txt"));
    EXPECT_FALSE(missing.Close());

    // A device is no output file: refused at the open, where the user is
    // told the file cannot be opened, instead of losing the text at the close.
    FileSink device;
    EXPECT_FALSE(device.Open("/dev/full"));

    // The disk fills after so many bytes: the loss shows at the close and
    // the old file keeps its bytes.
    const std::string old(10800, 'o');
    dir.WriteBytes("old.csv", old);
    FileSink full;
    ASSERT_TRUE(full.Open(dir / "old.csv"));
    {
        FileSizeLimit limit(8192);
        for (int i = 0; i < 5000; ++i)
        {
            full.Write(wxS("記事,著者"));
            full.EndLine();
        }
        EXPECT_FALSE(full.Close());
    }
    EXPECT_EQ(ReadBytes(dir / "old.csv"), old);
    wxArrayString left;
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &left), 1u);
}

// An output written by an ordinary user: over a file of the writer's group
// in a folder it may write, but of another owner, the file keeps its owner
// and group (written in place); a failed flush of the folder after the
// rename is a failed output.
TEST(OutputFileSink, KeepsTheOwnerAndReportsAFailedFlushOfTheFolder)
{
    TempDir dir;
    chmod(dir.Path().utf8_str(), 0755);
    dir.WriteBytes("shared/out.txt", std::string(5000, 'o'));
    const wxString folder = dir / "shared";
    const wxString target = folder + "/out.txt";
    const auto output = [&] {
        FileSink sink;
        STEP_CHECK(sink.Open(target));
        sink.Write(wxS("記事"));
        sink.EndLine();
        STEP_CHECK(sink.Close());
        return std::string();
    };
    if (OrdinaryUser::CanSetUpOtherOwners())
    {
        EXPECT_EQ(OrdinaryUser::Run(output, OrdinaryUser::GiveToOwnersGroup(folder, target)), "");
        struct stat st;
        ASSERT_EQ(stat(target.utf8_str(), &st), 0);
        EXPECT_EQ(st.st_uid, OrdinaryUser::kOwner);
        EXPECT_EQ(st.st_gid, OrdinaryUser::kShared);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(ReadBytes(target), "\x8B\x4C\x8E\x96\r\n");
    }
    else
    {
        std::cout << "skipped: another owner's file: files of another owner can only be set up by root\n";
    }

    dir.WriteBytes("mine/out.txt", "old");
    SyncFailure fails;
    FileSink sink;
    const bool opened = sink.Open(dir / "mine/out.txt");
    sink.Write("new");
    EXPECT_FALSE(opened && sink.Close());
}

// A disk whose first write into the output is short and the next fails:
// written beside or in place (a second hard link), the old file keeps every
// byte, its mode and its length. Where the temporary copy fails (in place),
// or the old content cannot be put back, the sink says so.
TEST(OutputFileSink, AFailingWriteKeepsTheOldFileAndTellsWhatFailed)
{
    const std::string old(10000, 'o');
    struct Case
    {
        const char* name;
        bool inPlace;
        SaveFault::Step step;
        bool thenAll;
        const char* note; // in the sink's note, empty for none
    };
    const Case cases[] = {
        {"beside, a short write and a failing one", false, SaveFault::Write, false, ""},
        {"in place, a short write and a failing one", true, SaveFault::Write, false, ""},
        {"in place, no temporary copy anywhere", true, SaveFault::SetAside, true, "一時フォルダ"},
        {"in place, the old content not put back", true, SaveFault::Write, true, "元の内容は "},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        chmod(dir.Path().utf8_str(), 0755);
        dir.WriteBytes("f/out.txt", old);
        const wxString target = dir / "f/out.txt";
        if (c.inPlace)
        {
            ASSERT_EQ(link(target.utf8_str(), (dir / "f/other.txt").utf8_str()), 0);
        }
        ASSERT_TRUE(wxFileName::Mkdir(dir / "aside", 0700));
        OrdinaryUser::GiveToWriter(target, 0604);
        OrdinaryUser::GiveToWriter(dir / "f", 0755);
        OrdinaryUser::GiveToWriter(dir / "aside", 0700);
        EXPECT_EQ(OrdinaryUser::Run([&] {
                      setenv("TMPDIR", (dir / "aside").utf8_str(), 1);
                      SaveFault fault(c.step, c.thenAll);
                      FileSink sink;
                      STEP_CHECK(sink.Open(target));
                      for (int i = 0; i < 3000; ++i)
                      {
                          sink.Write(wxS("記事,著者"));
                          sink.EndLine();
                      }
                      STEP_CHECK(!sink.Close());
                      STEP_CHECK(sink.FailureNote().empty() == !*c.note);
                      STEP_CHECK(sink.FailureNote().Contains(wxString::FromUTF8(c.note)));
                      return std::string();
                  }),
                  "")
            << c.name;
        if (!c.thenAll || c.step == SaveFault::SetAside)
        {
            EXPECT_TRUE(ReadBytes(target) == old) << c.name;
        }
        struct stat st;
        ASSERT_EQ(stat(target.utf8_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u) << c.name;
        EXPECT_EQ(st.st_nlink, c.inPlace ? 2u : 1u) << c.name;
        wxArrayString left;
        EXPECT_EQ(wxDir::GetAllFiles(dir / "f", &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), c.inPlace ? 2u : 1u)
            << c.name;
    }
}
