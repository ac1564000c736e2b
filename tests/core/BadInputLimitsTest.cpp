// Inputs that must cost bounded time and memory: sizes beyond any screen in
// the settings, FIFOs and devices where files are expected, side files far
// beyond any real one, and lines without end in the database.
#include "records/CsvInputFile.h"
#include "records/RecordJobs.h"
#include "records/RecordStore.h"
#include "BadInputTestUtil.h"
#include "InitialFileTestUtil.h"
#include "NullJobView.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <climits>
#include <map>
#include <sys/stat.h>

// Held at read to what a screen can show; a negative width keeps its
// meaning (sized to its label, -1 for the field names), garbage keeps the default.
TEST_F(SettingsWorld, SizesAreHeldToWhatAScreenCanShow)
{
    struct Column
    {
        const char* line;
        bool width;  // RecordListWidth, else FieldListHeight
        int index;
        int expected;
    };
    const Column columns[] = {
        {"RecordListWidth_0=2147483647", true, 0, InitialFile::MaxSize},
        {"RecordListWidth_1=-2147483648", true, 1, -1},
        {"RecordListWidth_2=-7", true, 2, -1},
        {"RecordListWidth_3=300", true, 3, 300},
        {"RecordListWidth_4=\x81\x80wide", true, 4, 0},
        {"FieldListHeight_0=2147483647", false, 0, InitialFile::MaxSize},
        {"FieldListHeight_1=-2147483648", false, 1, 0},
        {"FieldListHeight_2=25", false, 2, 25},
        {"FieldListHeight_3=99999999999", false, 3, 0},
    };
    const std::pair<std::string, std::pair<int, int>> singles[] = {
        {"FieldLabelWidth=2147483647", {InitialFile::MaxSize, 0}},
        {"FieldLabelWidth=-2147483648", {-1, 0}},
        {"FieldLabelWidth=0", {0, 0}},
        {"FieldLabelWidth=garbage", {-1, 0}},
        {"FieldLabelFontSize=2147483647", {0, 28}},
        {"FieldLabelFontSize=-2147483648", {0, 8}},
    };
    std::string text;
    for (const Column& c : columns)
        text += std::string(c.line) + "\n";
    Write("work/Vorlisk.ini", text);
    std::unique_ptr<InitialFile> s = Loaded();
    for (const Column& c : columns)
        EXPECT_EQ(c.width ? s->RecordListWidth[c.index] : s->FieldListHeight[c.index], c.expected) << c.line;
    for (const auto& c : singles)
    {
        Write("work/Vorlisk.ini", c.first + "\n");
        std::unique_ptr<InitialFile> one = Loaded();
        if (c.first.rfind("FieldLabelWidth", 0) == 0)
            EXPECT_EQ(one->FieldLabelWidth, c.second.first) << c.first;
        else
            EXPECT_EQ(one->FieldLabelFontSize, c.second.second) << c.first;
    }
}

// A FIFO named as the user settings file, the page table or the position
// file is passed over like a file that can't be opened (no writer ever
// comes: opened as a file it would block for good); the settings file's own
// values stay.
TEST_F(SettingsWorld, FifosAreFilesThatCannotBeOpened)
{
    for (const char* name : {"user.ini", "pages.txt", "Vorlisk.pos"})
        ASSERT_EQ(mkfifo((Expand("{cwd}/") + name).fn_str(), 0600), 0) << name;
    Write("work/Vorlisk.ini", "MainTitle=kept\nUserIniFileName=user.ini\nPageViewStartModFile=pages.txt\n");
    LogCapture log;
    std::unique_ptr<InitialFile> s = Loaded();
    s->ReadPositions();
    EXPECT_EQ(s->MainTitle, "kept");
    EXPECT_EQ(s->PageTableCount, 0);
    EXPECT_EQ(s->MainWindow_Left, InitialFile::NotStored);
    EXPECT_EQ(log.Count(Expand("can't open file '{cwd}/user.ini'")), 1);

    CsvInputFile in;
    EXPECT_FALSE(in.Open(Expand("{cwd}/pages.txt")));
    RecordStore store;
    NullJobView view;
    RecordJobs(store, view).Load(Expand("{cwd}/pages.txt"), {});
    EXPECT_EQ(store.GetFieldCount(), 0);
    wxString text;
    EXPECT_FALSE(Cp932::ReadFile("/dev/zero", text)) << "a device that never ends";
}

// Side files beyond any real one are refused with the log's message; below
// that, a million keys nobody reads cost no parser entries, and the keys
// that are read keep their values (the last of each).
TEST_F(SettingsWorld, HugeSideFilesAreRefusedAndJunkKeysCostNothing)
{
    std::string big = "MainTitle=big\n";
    big += std::string(Cp932::MaxSideFileBytes, ';');
    Write("work/Vorlisk.ini", big);
    {
        LogCapture log;
        std::unique_ptr<InitialFile> s = Loaded();
        EXPECT_EQ(s->MainTitle, InitialFile().MainTitle);
        EXPECT_EQ(log.Count(Expand("can't open file 'Vorlisk.ini'")), 1);
    }

    std::string junk = "MainTitle=first\nFieldLabelWidth=12\n";
    for (int i = 0; i < 300000; ++i)
        junk += "k" + std::to_string(i) + "=1\n";
    junk += "maintitle=last\n[group]\nMainTitle=inside\n[/]\nPageViewer=viewer\n";
    ASSERT_LT(junk.size(), Cp932::MaxSideFileBytes);
    Write("work/Vorlisk.ini", junk);
    std::unique_ptr<InitialFile> s = Loaded();
    EXPECT_EQ(s->MainTitle, "last") << "keys are found whatever their case; the last one counts";
    EXPECT_EQ(s->FieldLabelWidth, 12);
    EXPECT_EQ(s->PageViewer, "viewer") << "the root group opened again";
}

// Environment variables cannot make a value grow without end: a value whose
// variables would add more than 64 Ki characters is read as missing, and the
// log names its key; below that, expansion is as usual.
TEST_F(SettingsWorld, EnvironmentExpansionIsBounded)
{
    SetEnv("VORLISK_T_LONG", std::string(1000, 'x').c_str());
    SetEnv("VORLISK_T_EMPTY", "");
    std::string references;
    for (int i = 0; i < 60; ++i)
        references += i % 2 ? "${VORLISK_T_LONG}" : "$VORLISK_T_LONG";
    std::string tooMany;
    for (int i = 0; i < 70; ++i)
        tooMany += "$(VORLISK_T_LONG)";
    Write("work/Vorlisk.ini", "MainTitle=" + references + "\nPageViewer=" + tooMany + "\nPageViewerParam=a" +
                                  tooMany + "\nFieldLabelWidth=1$VORLISK_T_EMPTY\n" + "DatabaseFilename=" +
                                  std::string(100000, 'd') + "$VORLISK_T_EMPTY\n");
    LogCapture log;
    std::unique_ptr<InitialFile> s = Loaded();
    EXPECT_EQ(s->MainTitle, wxString('x', 60000));
    EXPECT_EQ(s->PageViewer, InitialFile().PageViewer);
    EXPECT_EQ(s->PageViewerParam, InitialFile().PageViewerParam);
    EXPECT_EQ(s->FieldLabelWidth, 1) << "an empty variable is expanded too";
    EXPECT_EQ(s->DatabaseFilename, Expand("{cwd}/") + wxString('d', 100000)) << "a long value of its own is kept";
    EXPECT_EQ(log.Count("PageViewer "), 1);
    EXPECT_EQ(log.Count("PageViewerParam "), 1);
    EXPECT_EQ(log.messages.size(), 2u);
}

// Whatever a value holds, the log gets at most one short line per key, naming
// it, where the framework wrote one quoting the whole value for each open
// bracket or stray quote; the values read are still the framework's.
TEST_F(SettingsWorld, EachValueLogsAtMostOneShortLine)
{
    SetEnv("VORLISK_T_EMPTY", "");
    SetEnv("VORLISK_T_UNSET", nullptr);
    const auto text = [](int n) {
        std::string open, quotes;
        for (int i = 0; i < n; ++i)
        {
            open += "${VORLISK_T_EMPTY";
            quotes += "\"a";
        }
        return "MainTitle=T" + open + "\nPageViewer=\"" + quotes + "\"\nPageViewerParam=${VORLISK_T_UNSET\\\n" +
               "DatabaseFilename=\"db\" \nRecordListWidth_3=\"12\"\nDetailAutoShow=0\n[g]\nPageAutoShow=\"1\"1\"\n";
    };
    const char* keys[] = {"/MainTitle", "/PageViewer", "/PageViewerParam", "/DatabaseFilename", "/RecordListWidth_3"};

    // A few of each: the framework's own reading gives the same values.
    Write("work/Vorlisk.ini", text(3));
    std::map<wxString, wxString> framework;
    std::unique_ptr<InitialFile> s;
    {
        wxLogNull quiet;
        wxAssertHandler_t handler = wxSetAssertHandler(nullptr);
        wxStringInputStream stream(text(3));
        wxFileConfig config(stream, wxConvUTF8);
        wxSetAssertHandler(handler);
        for (const char* key : keys)
            framework[key] = config.Read(key, "<missing>");
        s = Loaded();
    }
    EXPECT_EQ(s->MainTitle, framework["/MainTitle"]);
    EXPECT_EQ(s->PageViewer, framework["/PageViewer"]);
    EXPECT_EQ(s->PageViewerParam, framework["/PageViewerParam"]);
    EXPECT_EQ(s->DatabaseFilename, Expand("{cwd}/") + framework["/DatabaseFilename"]);
    EXPECT_EQ(wxString::Format("%d", s->RecordListWidth[3]), framework["/RecordListWidth_3"]);

    // Twenty thousand of each: one line for each key with something left out
    // or left open, the two of PageViewerParam together.
    Write("work/Vorlisk.ini", text(20000));
    LogCapture log;
    s = Loaded();
    EXPECT_EQ(s->MainTitle, "T");
    EXPECT_EQ(s->PageViewer, wxString('a', 20000));
    EXPECT_EQ(s->PageViewerParam, "${VORLISK_T_UNSET");
    EXPECT_EQ(s->DatabaseFilename, Expand("{cwd}/db "));
    EXPECT_EQ(s->RecordListWidth[3], 12);
    EXPECT_FALSE(s->DetailAutoShow);
    EXPECT_FALSE(s->PageAutoShow) << "a key inside a section is not read, nor noted";
    ASSERT_EQ(log.messages.size(), 4u);
    for (const char* key : {"MainTitle", "PageViewer", "PageViewerParam", "DatabaseFilename"})
        EXPECT_EQ(log.Count(wxString::Format(" %s ", key)), 1) << key;
    for (const wxString& m : log.messages)
        EXPECT_LT(m.length(), 200u) << m;
    EXPECT_EQ(log.Count(" 20000 "), 2) << "the open brackets and the stray quotes are counted";
}

// The parser gets no more than a thousand headers and odd lines, but a key of
// the top level after them is still read; one inside a group left out is not.
TEST_F(SettingsWorld, KeysAfterThousandsOfOddLinesAreRead)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "odd line " + std::to_string(i) + "\n";
    text += "MainTitle=after the odd lines\n";
    for (int i = 0; i < 5000; ++i)
        text += "[section" + std::to_string(i) + "]\n";
    text += "PageViewer=in a section\n[/]\nPageViewerParam=top again\n";
    Write("work/Vorlisk.ini", text);
    LogCapture log;
    std::unique_ptr<InitialFile> s = Loaded();
    EXPECT_EQ(s->MainTitle, "after the odd lines");
    EXPECT_EQ(s->PageViewer, InitialFile().PageViewer);
    EXPECT_EQ(s->PageViewerParam, "top again");
    EXPECT_LE(log.messages.size(), 1000u);
}
