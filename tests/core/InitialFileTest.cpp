/*
 * Checks how InitialFile loads its settings: where the settings file is searched, and how roots
 * and relative names are joined. It also covers how environment variables, numbers and switches
 * are read, what damaged or unopenable files cost, and how a user settings file overrides the
 * first one. Most cases sit in kLoadCases and run one by one through the parameterized
 * InitialFileLoad suite, comparing named fields as text through Field. Numbers are read in the
 * 32-bit range and then held to screen sizes, and a switch is off only at 0 and keeps its default
 * when given a word. The user settings file overrides key by key, but its own settings-root keys
 * are ignored while the roots are worked out again.
 */
#include "InitialFileTestUtil.h"
#include "OrdinaryUser.h"

#include <functional>
#include <unistd.h>
#include <sys/stat.h>

namespace
{
// The fields the tables look at, by name, as text.
wxString Field(const InitialFile& s, const std::string& name)
{
    using Get = std::function<wxString(const InitialFile&)>;
// TEXT returns a field as it is, NUM formats it as a decimal and FLAG gives on or off, so every
// expected value in the table can be written as text.
#define TEXT(f) {#f, [](const InitialFile& x) { return x.f; }}
#define NUM(f) {#f, [](const InitialFile& x) { return wxString::Format("%d", x.f); }}
#define FLAG(f) {#f, [](const InitialFile& x) { return wxString(x.f ? "on" : "off"); }}
    // Built once; only the fields listed here, including the chosen RecordListWidth and
    // FieldListHeight indexes, can be named in a case.
    static const std::map<std::string, Get> fields = {
        TEXT(IniFile),
        FLAG(IniFileInCWD),
        TEXT(IniRoot),
        TEXT(UserIniFile),
        FLAG(UserFileInSameRoot),
        TEXT(UserFileRoot),
        TEXT(OutFileRoot),
        TEXT(PosFileRoot),
        TEXT(PosFile),
        FLAG(SeparatorIsTabOnly),
        TEXT(DatabaseFilename),
        TEXT(DefaultOutputFilename),
        TEXT(MainTitle),
        TEXT(IconFilename),
        TEXT(LogoFilename),
        TEXT(SearchLogoFilename),
        FLAG(DetailAutoShow),
        FLAG(PageAutoShow),
        TEXT(PdfFileRootDir),
        TEXT(PageViewStartModFile),
        NUM(PageTableCount),
        TEXT(PageViewer),
        TEXT(PageViewerParam),
        NUM(RecordListWidth[0]),
        NUM(RecordListWidth[1]),
        NUM(RecordListWidth[2]),
        NUM(RecordListWidth[3]),
        NUM(RecordListWidth[4]),
        NUM(RecordListWidth[5]),
        NUM(RecordListWidth[6]),
        NUM(RecordListWidth[7]),
        NUM(RecordListWidth[8]),
        NUM(RecordListWidth[9]),
        NUM(RecordListWidth[39]),
        NUM(FieldListHeight[0]),
        NUM(FieldListHeight[39]),
        FLAG(AutoRowSize),
        NUM(FieldLabelFontSize),
        NUM(FieldLabelWidth),
        FLAG(AutoResizeDetail),
    };
#undef TEXT
#undef NUM
#undef FLAG
    auto it = fields.find(name);
    // An unknown name returns a message naming it, so a misspelt key fails the comparison visibly
    // instead of passing.
    return it == fields.end() ? wxString("no such field " + name) : it->second(s);
}

// One load scenario. Files are written by path below the temporary root, an environment entry
// whose value is nullptr leaves the variable unset, and each expected pair names a Field key and
// its text.
struct LoadCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // below the temporary root: CP932 bytes
    std::vector<std::pair<std::string, const char*>> env;
    std::vector<std::pair<std::string, std::wstring>> expect;
};

// The search takes the current directory, then conf, defs and ini, passing over a folder named
// Vorlisk.ini and never looking at home. With no file IniRoot stays empty and names keep their
// bare defaults. Any file found, even an empty one or one only under ini, roots everything at the
// current directory and puts PdfFileRootDir at {cwd}/CDROM/. Folders are joined as root, value and
// a slash, so an empty UserFileDir gives {cwd}// and an empty PdfFileRootDir below it {cwd}///. A
// leading slash in PosFileName does not make the name absolute.
const LoadCase kLoadCases[] = {
    // Where the settings file is found.
    {"no settings file: every default, home not searched",
     {{"home/Vorlisk.ini", "MainTitle=home\n"}},
     {},
     {{"MainTitle", L"CSVデータベース・ビューワ"},
      {"IniFile", L""},
      {"IniRoot", L""},
      {"UserFileRoot", L""},
      {"PdfFileRootDir", L"CDROM/"},
      {"PosFile", L"Vorlisk.pos"},
      {"DatabaseFilename", L""},
      {"DefaultOutputFilename", L"出力ファイル.csv"},
      {"IconFilename", L"アイコンファイル.ico"},
      {"LogoFilename", L"ロゴファイル(*.png,*.gif,*.bmp)"},
      {"PageViewer", L"C:/Program Files/Adobe/Reader 11.0/Reader/AcroRd32.exe"},
      {"FieldLabelFontSize", L"9"},
      {"FieldLabelWidth", L"-1"},
      {"DetailAutoShow", L"on"},
      {"PageAutoShow", L"off"},
      {"PageTableCount", L"0"}}},
    {"only below ini: read, and the root is still the current directory",
     {{"work/ini/Vorlisk.ini", "MainTitle=ini\n"}},
     {},
     {{"MainTitle", L"ini"}, {"IniRoot", L"{cwd}/"}, {"PdfFileRootDir", L"{cwd}/CDROM/"}}},
    {"current directory before conf",
     {{"work/Vorlisk.ini", "MainTitle=cwd\n"}, {"work/conf/Vorlisk.ini", "MainTitle=conf\n"}},
     {},
     {{"MainTitle", L"cwd"}, {"IniFile", L"{cwd}/Vorlisk.ini"}}},
    {"conf before defs and ini",
     {{"work/conf/Vorlisk.ini", "MainTitle=conf\n"},
      {"work/defs/Vorlisk.ini", "MainTitle=defs\n"},
      {"work/ini/Vorlisk.ini", "MainTitle=ini\n"}},
     {},
     {{"MainTitle", L"conf"}, {"IniFile", L"{cwd}/conf/Vorlisk.ini"}}},
    {"defs before ini; a folder named like the file is passed over",
     {{"work/Vorlisk.ini/x", ""}, {"work/defs/Vorlisk.ini", "MainTitle=defs\n"}, {"work/ini/Vorlisk.ini", "MainTitle=ini\n"}},
     {},
     {{"MainTitle", L"defs"}}},
    {"a file without keys still resolves the PDF root, not the other defaults",
     {{"work/Vorlisk.ini", ""}},
     {},
     {{"PdfFileRootDir", L"{cwd}/CDROM/"},
      {"UserFileRoot", L"{cwd}/"},
      {"OutFileRoot", L"{cwd}/"},
      {"PosFileRoot", L"{cwd}/"},
      {"PosFile", L"Vorlisk.pos"},
      {"DefaultOutputFilename", L"出力ファイル.csv"},
      {"IconFilename", L"アイコンファイル.ico"},
      {"PageTableCount", L"0"}}},

    // Roots and relative names.
    {"relative user folder and names",
     {{"work/Vorlisk.ini", "UserFileDir=data\nDatabaseFilename=db.csv\nIconFilename=i.ico\nPageViewStartModFile=p.txt\n"}},
     {},
     {{"DatabaseFilename", L"{cwd}/data/db.csv"},
      {"IconFilename", L"{cwd}/data/i.ico"},
      {"PageViewStartModFile", L"{cwd}/data/p.txt"},
      {"PdfFileRootDir", L"{cwd}/data/CDROM/"},
      {"OutFileRoot", L"{cwd}/"}}},
    {"absolute user folder replaces the root; an absolute name is kept",
     {{"work/Vorlisk.ini", "UserFileDir={tmp}/abs\nDatabaseFilename=db.csv\nLogoFilename={tmp}/logo.png\n"}},
     {},
     {{"UserFileRoot", L"{tmp}/abs/"}, {"DatabaseFilename", L"{tmp}/abs/db.csv"}, {"LogoFilename", L"{tmp}/logo.png"}}},
    {"user files at home without a folder",
     {{"work/Vorlisk.ini", "UserFileInSameRoot=0\nSearchLogoFilename=s.png\n"}},
     {},
     {{"UserFileRoot", L"{home}/"}, {"SearchLogoFilename", L"{home}/s.png"}, {"PdfFileRootDir", L"{home}/CDROM/"}}},
    {"settings root at home",
     {{"work/Vorlisk.ini", "IniFileInCWD=0\nDatabaseFilename=db.csv\n"}},
     {},
     {{"IniRoot", L"{home}/"}, {"DatabaseFilename", L"{home}/db.csv"}, {"PosFile", L"Vorlisk.pos"}}},
    {"user settings folder without a file name moves every root",
     {{"work/Vorlisk.ini", "UserIniFileDir=prefs\nDatabaseFilename=db.csv\nDefaultOutputFilename=out.csv\nPosFileName=v.pos\n"}},
     {},
     {{"IniRoot", L"{cwd}/prefs/"},
      {"UserIniFile", L""},
      {"DatabaseFilename", L"{cwd}/prefs/db.csv"},
      {"DefaultOutputFilename", L"{cwd}/prefs/out.csv"},
      {"PosFile", L"{cwd}/prefs/v.pos"}}},
    {"absolute user settings folder",
     {{"work/Vorlisk.ini", "UserIniFileDir={tmp}/prefs\n"}},
     {},
     {{"IniRoot", L"{tmp}/prefs/"}, {"UserFileRoot", L"{tmp}/prefs/"}}},
    {"output root at home with its folder",
     {{"work/Vorlisk.ini", "OutFileInSameRoot=0\nOutFileDir=out\nDefaultOutputFilename=o.csv\n"}},
     {},
     {{"DefaultOutputFilename", L"{home}/out/o.csv"}, {"UserFileRoot", L"{cwd}/"}}},
    {"position folder alone does not move the position file",
     {{"work/Vorlisk.ini", "PosFileDir=pos\n"}},
     {},
     {{"PosFileRoot", L"{cwd}/pos/"}, {"PosFile", L"Vorlisk.pos"}}},
    {"position name goes below its root",
     {{"work/Vorlisk.ini", "PosFileDir=pos\nPosFileName=v.pos\n"}},
     {},
     {{"PosFile", L"{cwd}/pos/v.pos"}}},
    {"position name that looks absolute",
     {{"work/Vorlisk.ini", "PosFileName=/v.pos\n"}},
     {},
     {{"PosFile", L"{cwd}//v.pos"}}},
    {"relative PDF root",
     {{"work/Vorlisk.ini", "PdfFileRootDir=pdf\n"}},
     {},
     {{"PdfFileRootDir", L"{cwd}/pdf/"}}},
    {"absolute PDF root",
     {{"work/Vorlisk.ini", "PdfFileRootDir={tmp}/cd\n"}},
     {},
     {{"PdfFileRootDir", L"{tmp}/cd/"}}},
    {"empty folder values stay below their roots",
     {{"work/Vorlisk.ini",
       "UserFileDir=\nOutFileDir=\nPosFileDir=\nPosFileName=v.pos\nPdfFileRootDir=\nDatabaseFilename=db.csv\n"}},
     {},
     {{"UserFileRoot", L"{cwd}//"},
      {"DatabaseFilename", L"{cwd}//db.csv"},
      {"OutFileRoot", L"{cwd}//"},
      {"PosFile", L"{cwd}//v.pos"},
      {"PdfFileRootDir", L"{cwd}///"}}},
    {"empty user settings folder stays in the current directory",
     {{"work/Vorlisk.ini", "UserIniFileDir=\nUserIniFileName=u.ini\n"}, {"work/u.ini", "MainTitle=found\n"}},
     {},
     {{"IniRoot", L"{cwd}//"}, {"UserFileRoot", L"{cwd}//"}, {"MainTitle", L"found"}}},
    {"texts stored as read",
     {{"work/Vorlisk.ini", "PageViewer=mupdf\nPageViewerParam=-p %d %s\nMainTitle=\x93\xfa\x96\x7b\n"}},
     {},
     {{"PageViewer", L"mupdf"}, {"PageViewerParam", L"-p %d %s"}, {"MainTitle", L"日本"}}},

    // Environment, numbers and switches.
    {"environment in file names; an unset variable stays as written",
     {{"work/Vorlisk.ini", "DatabaseFilename=$VORLISK_T_DATA/db.csv\nIconFilename=${VORLISK_T_UNSET}/i.ico\n"}},
     {{"VORLISK_T_DATA", "/srv/data"}, {"VORLISK_T_UNSET", nullptr}},
     {{"DatabaseFilename", L"/srv/data/db.csv"}, {"IconFilename", L"{cwd}/${VORLISK_T_UNSET}/i.ico"}}},
    {"environment in numbers and switches",
     {{"work/Vorlisk.ini", "FieldLabelFontSize=$VORLISK_T_SIZE\nAutoRowSize=${VORLISK_T_ON}\nFieldLabelWidth=$VORLISK_T_UNSET\n"}},
     {{"VORLISK_T_SIZE", "12"}, {"VORLISK_T_ON", "1"}, {"VORLISK_T_UNSET", nullptr}},
     {{"FieldLabelFontSize", L"12"}, {"AutoRowSize", L"on"}, {"FieldLabelWidth", L"-1"}}},
    {"numbers: whole, signed, blanks around, 32-bit range",
     {{"work/Vorlisk.ini",
       "RecordListWidth_0=  120  \nRecordListWidth_1=+7\nRecordListWidth_2=-2147483648\n"
       "RecordListWidth_3=2147483647\nRecordListWidth_4=2147483648\nRecordListWidth_5=12.5\n"
       "RecordListWidth_6=12px\nRecordListWidth_7=\nRecordListWidth_8=0x10\n"
       "RecordListWidth_9=\x82\x50\x82\x51\nRecordListWidth_39=39\nRecordListWidth_40=40\n"
       "FieldListHeight_0=-4\nFieldListHeight_39=\t9\nFieldLabelWidth=0\n"}},
     {},
     {{"RecordListWidth[0]", L"120"},
      {"RecordListWidth[1]", L"7"},
      // Read in the 32-bit range, then held to sizes a screen can show.
      {"RecordListWidth[2]", L"-1"},
      {"RecordListWidth[3]", L"10000"},
      {"RecordListWidth[4]", L"0"},
      {"RecordListWidth[5]", L"0"},
      {"RecordListWidth[6]", L"0"},
      {"RecordListWidth[7]", L"0"},
      {"RecordListWidth[8]", L"0"},
      {"RecordListWidth[9]", L"0"},
      {"RecordListWidth[39]", L"39"},
      {"FieldListHeight[0]", L"0"},
      {"FieldListHeight[39]", L"9"},
      {"FieldLabelWidth", L"0"}}},
    {"switches: 0 off, other numbers on, words keep the value",
     {{"work/Vorlisk.ini",
       "AutoRowSize=2\nAutoResizeDetail=-1\nSeparatorIsTabOnly=yes\nDetailAutoShow=0\nPageAutoShow= 1 \n"
       "UserFileInSameRoot=off\n"}},
     {},
     {{"AutoRowSize", L"on"},
      {"AutoResizeDetail", L"on"},
      {"SeparatorIsTabOnly", L"off"},
      {"DetailAutoShow", L"off"},
      {"PageAutoShow", L"on"},
      {"UserFileInSameRoot", L"on"},
      {"UserFileRoot", L"{cwd}/"}}},

    // Damaged files lose only what is damaged.
    {"undecodable bytes cost one character each",
     {{"work/Vorlisk.ini", "MainTitle=a\x80" "b\xfd\nDatabaseFilename=db.csv\nPageViewer=\x93"}},
     {},
     {{"MainTitle", L"a\ufffdb\ufffd"}, {"DatabaseFilename", L"{cwd}/db.csv"}, {"PageViewer", L"\ufffd"}}},
    {"unknown keys, broken lines and sections",
     {{"work/Vorlisk.ini", "Unknown=1\nnot a key line\nMainTitle=T\n[Other]\nDatabaseFilename=x.csv\n"}},
     {},
     {{"MainTitle", L"T"}, {"DatabaseFilename", L""}}},

    // The user settings file.
    {"user settings file overrides key by key",
     {{"work/Vorlisk.ini", "UserIniFileName=user.ini\nMainTitle=base\nPageViewer=v1\n"}, {"work/user.ini", "MainTitle=mine\n"}},
     {},
     {{"UserIniFile", L"{cwd}/user.ini"}, {"MainTitle", L"mine"}, {"PageViewer", L"v1"}}},
    {"user settings file: roots recomputed, its own settings-root keys ignored",
     {{"work/Vorlisk.ini", "UserIniFileDir=prefs\nUserIniFileName=u.ini\nUserFileDir=data\n"},
      {"work/prefs/u.ini",
       "UserFileInSameRoot=0\nIniFileInCWD=0\nUserIniFileDir=elsewhere\nUserIniFileName=other.ini\nDatabaseFilename=db.csv\n"},
      {"work/prefs/other.ini", "MainTitle=wrong\n"}},
     {},
     {{"UserFileRoot", L"{home}/data/"},
      {"DatabaseFilename", L"{home}/data/db.csv"},
      {"IniRoot", L"{cwd}/prefs/"},
      {"IniFileInCWD", L"on"},
      {"UserIniFile", L"{cwd}/prefs/u.ini"},
      {"MainTitle", L"CSVデータベース・ビューワ"}}},
    {"an absolute user settings name is taken as it stands",
     {{"work/Vorlisk.ini", "UserIniFileName={tmp}/u.ini\n"}, {"u.ini", "MainTitle=abs\n"}},
     {},
     {{"UserIniFile", L"{tmp}/u.ini"}, {"MainTitle", L"abs"}}},
    {"the page table named last is read",
     {{"work/Vorlisk.ini", "UserIniFileName=u.ini\nPageViewStartModFile=a.txt\n"},
      {"work/u.ini", "PageViewStartModFile=b.txt\n"},
      {"work/a.txt", "199501   1\n"},
      {"work/b.txt", "199501   1\n199502   9\n"}},
     {},
     {{"PageTableCount", L"2"}}},
};

// SettingsWorld's folders and helpers, with one LoadCase as the parameter of each run.
class InitialFileLoad : public SettingsWorld, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(InitialFileLoad, ReadsTheSettings)
{
    // The environment is set before the files are written and loaded, so $ and ${} references in
    // the settings see these values.
    const LoadCase& c = GetParam();
    for (const auto& e : c.env)
        SetEnv(e.first, e.second);
    for (const auto& f : c.files)
        Write(f.first, f.second);
    LogCapture log;
    std::unique_ptr<InitialFile> settings = Loaded();
    for (const auto& e : c.expect)
        EXPECT_EQ(Field(*settings, e.first), Expand(wxString(e.second))) << e.first;
}

// Each kLoadCases entry becomes its own test, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, InitialFileLoad, ::testing::ValuesIn(kLoadCases), CaseName());

TEST_F(SettingsWorld, FieldLabelFontSizeIsClamped)
{
    // Values below 8 rise to 8 and values above 28 fall to 28, while a non-number leaves the
    // default 9. So "5" and "-100" give 8, "40" gives 28 and "big" gives 9.
    const std::pair<const char*, int> cases[] = {{"5", 8}, {"8", 8}, {"-100", 8}, {"28", 28}, {"40", 28}, {"big", 9}};
    for (const auto& c : cases)
    {
        Write("work/Vorlisk.ini", std::string("FieldLabelFontSize=") + c.first + "\n");
        EXPECT_EQ(Loaded()->FieldLabelFontSize, c.second) << c.first;
    }
}

// Files that cannot be opened read as empty, and the framework's log says so
// once; a missing settings file is no failure and stays silent.
TEST_F(SettingsWorld, UnopenableFilesAreLoggedOnceAndLeaveTheValues)
{
    {
        LogCapture log;
        Loaded();
        EXPECT_TRUE(log.messages.empty());
    }
    {
        Write("work/Vorlisk.ini", "UserIniFileName=gone.ini\nMainTitle=base\n");
        LogCapture log;
        EXPECT_EQ(Loaded()->MainTitle, "base");
        // A named user settings file that cannot be found is logged once by its full path, and the
        // first file's MainTitle stands.
        EXPECT_EQ(log.Count(Expand("can't open file '{cwd}/gone.ini'")), 1);
    }
    {
        // An empty name leaves the root folder itself as the file.
        Write("work/Vorlisk.ini", "UserIniFileName=\nMainTitle=base\n");
        LogCapture log;
        std::unique_ptr<InitialFile> settings = Loaded();
        // The root {cwd}/ plus an empty name is the folder itself, which cannot be opened as a
        // file and so is logged once.
        EXPECT_EQ(settings->UserIniFile, Expand("{cwd}/"));
        EXPECT_EQ(settings->MainTitle, "base");
        EXPECT_EQ(log.Count(Expand("can't open file '{cwd}/'")), 1);
    }
    {
        // Read by an ordinary user, whom permissions stop.
        Write("work/Vorlisk.ini", "MainTitle=hidden\n");
        // Mode 0 under open folders means the file is found yet unreadable. The ordinary user gets
        // every default, with PdfFileRootDir resolved under the current directory unlike the
        // no-file case, and one log line by the relative name.
        chmod(Expand("{cwd}/Vorlisk.ini").utf8_str(), 0);
        chmod(m_tmp.Path().utf8_str(), 0755);
        chmod(m_cwd.utf8_str(), 0755);
        EXPECT_EQ(OrdinaryUser::Run([&] {
                      LogCapture log;
                      std::unique_ptr<InitialFile> settings = Loaded();
                      STEP_CHECK(settings->MainTitle == wxString(wxS("CSVデータベース・ビューワ")));
                      STEP_CHECK(settings->PdfFileRootDir == Expand("{cwd}/CDROM/"));
                      STEP_CHECK(log.Count("can't open file 'Vorlisk.ini'") == 1);
                      return std::string();
                  }),
                  "");
        // Gives the owner read and write back once the ordinary user's steps have run.
        chmod(Expand("{cwd}/Vorlisk.ini").utf8_str(), 0600);
    }
}
} // namespace
