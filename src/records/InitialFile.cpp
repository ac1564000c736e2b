#include "records/InitialFile.h"
#include "records/Cp932.h"
#include "records/PageFieldCalculator.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <map>
#include <set>
#include <vector>

namespace
{
const char* const kSettingsName = "Vorlisk.ini";

// The keys are looked up without regard to case.
wxString KeyName(const wxString& key)
{
    return (key.StartsWith("/") ? key.Mid(1) : key).Lower();
}

// Only the lines the parser needs: the entries of the keys that are read (the
// last of each within a group; earlier ones are overridden anyway), group
// headers and lines it cannot parse, which it reports. Comments and every
// other key are left out, so a file of a million keys costs what its text
// costs, not a million entries of the parser.
wxString KeptLines(const wxString& text, const std::set<wxString>& names)
{
    const size_t kMaxOtherLines = 1000;  // group headers and lines that do not parse
    struct Line
    {
        size_t begin, end;
        wxString key;  // group header and name of an entry; empty for the others
    };
    std::vector<Line> lines;
    std::map<wxString, size_t> last;
    wxString group;
    size_t others = 0;
    const wxChar* p = text.wc_str();
    const size_t length = text.length();
    for (size_t begin = 0; begin < length && others <= kMaxOtherLines;)
    {
        size_t end = begin;
        while (end < length && p[end] != '\n' && p[end] != '\r')
            ++end;
        size_t first = begin;
        while (first < end && (p[first] == ' ' || p[first] == '\t'))
            ++first;
        if (first < end && p[first] != ';' && p[first] != '#')
        {
            const wxString line(p + first, end - first);
            const int equals = line.Find('=');
            wxString name = equals > 0 ? line.Left(static_cast<size_t>(equals)).Strip(wxString::trailing) : "";
            const bool plain = !name.empty() && name.find_first_of(" \t\\\"[") == wxString::npos;
            if (line[0] == '[')
            {
                group = line;
                lines.push_back({first, end, ""});
                ++others;
            }
            else if (!plain)
            {
                lines.push_back({first, end, ""});
                ++others;
            }
            else if (names.count(name.Lower()))
            {
                wxString key = group + "\n" + name;
                last[key] = lines.size();
                lines.push_back({first, end, key});
            }
        }
        begin = end + 1;
    }
    wxString kept;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (!lines[i].key.empty() && last[lines[i].key] != i)
            continue;
        kept.append(p + lines[i].begin, lines[i].end - lines[i].begin);
        kept += '\n';
    }
    return kept;
}

// The files are CP932; the configuration parser gets the decoded text, so a
// bad byte costs one character instead of the whole file. A file that cannot
// be opened, is no regular file or is far too large reads as empty (the
// framework's log says why). names: the keys that are read from it.
std::unique_ptr<wxFileConfig> OpenConfig(const wxString& path, const std::set<wxString>& names)
{
    wxString text;
    Cp932::ReadFile(path, text);
    wxStringInputStream stream(KeptLines(text, names));
    text.clear();
    // The parser checks itself with assertions on lines a user may well write
    // (an entry without a name, a section header given twice); those lines
    // hold no key read here, and a developer's assertion dialog is no answer
    // to them. Settings are read on the GUI thread before the worker starts.
    wxAssertHandler_t handler = wxSetAssertHandler(nullptr);
    std::unique_ptr<wxFileConfig> config(new wxFileConfig(stream, wxConvUTF8));
    wxSetAssertHandler(handler);
    config->SetExpandEnvVars(true);
    return config;
}

// Every key ReadConfig and Load read from a settings file.
const std::set<wxString>& SettingsKeys()
{
    static const std::set<wxString> names = [] {
        std::set<wxString> n;
        for (const char* key :
             {"IniFileInCWD", "UserIniFileDir", "UserIniFileName", "UserFileInSameRoot", "UserFileDir",
              "OutFileInSameRoot", "OutFileDir", "PosFileInSameRoot", "PosFileDir", "PosFileName",
              "FieldLabelFontSize", "FieldLabelWidth", "AutoRowSize", "AutoResizeDetail", "DatabaseFilename",
              "SeparatorIsTabOnly", "DefaultOutputFilename", "IconFilename", "LogoFilename", "SearchLogoFilename",
              "MainTitle", "DetailAutoShow", "PageAutoShow", "PdfFileRootDir", "PageViewStartModFile",
              "PageViewer", "PageViewerParam"})
            n.insert(KeyName(key));
        for (int i = 0; i < InitialFile::MaxColumns; ++i)
        {
            n.insert(KeyName(wxString::Format("RecordListWidth_%d", i)));
            n.insert(KeyName(wxString::Format("FieldListHeight_%d", i)));
        }
        return n;
    }();
    return names;
}

bool IsBlank(wxUniChar ch)
{
    return ch == ' ' || ch == '\t';
}

// A whole decimal number in the 32-bit range, optionally signed, with blanks
// around it; anything else is not a number.
bool ParseWhole(const wxString& text, int& value)
{
    wxString::const_iterator it = text.begin();
    wxString::const_iterator end = text.end();
    while (it != end && IsBlank(*it))
        ++it;
    while (end != it && IsBlank(*(end - 1)))
        --end;
    bool negative = false;
    if (it != end && (*it == '+' || *it == '-'))
    {
        negative = *it == '-';
        ++it;
    }
    if (it == end)
        return false;
    long long number = 0;
    for (; it != end; ++it)
    {
        const wxUniChar ch = *it;
        if (ch < '0' || ch > '9')
            return false;
        number = number * 10 + (ch.GetValue() - '0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX || number < INT_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Every value is expanded (environment variables) before it is converted.
bool ReadText(wxConfigBase* config, const wxString& key, wxString& value)
{
    wxString text;
    if (!config->Read(key, &text))
        return false;
    value = text;
    return true;
}

bool ReadWhole(wxConfigBase* config, const wxString& key, int& number)
{
    wxString text;
    return config->Read(key, &text) && ParseWhole(text, number);
}

void ReadNumber(wxConfigBase* config, const wxString& key, int& field)
{
    int number;
    if (ReadWhole(config, key, number))
        field = number;
}

// A switch is a number: 0 off, any other whole number on.
void ReadSwitch(wxConfigBase* config, const wxString& key, bool& field)
{
    int number;
    if (ReadWhole(config, key, number))
        field = number != 0;
}

bool IsAbsolute(const wxString& path)
{
    return wxFileName(path).IsAbsolute();
}

// A folder value gets a "/" appended; an empty value leaves that "/" alone,
// which must mean the root it is put below, not the file system's root.
bool IsAbsoluteFolder(const wxString& folder)
{
    return folder != "/" && IsAbsolute(folder);
}

// An absolute name is kept; a relative one is put below the root.
wxString Resolve(const wxString& root, const wxString& name)
{
    return IsAbsolute(name) ? name : root + name;
}

wxString HomeRoot()
{
    return wxFileName::GetHomeDir() + "/";
}
} // namespace

InitialFile::InitialFile()
    : PosFile("Vorlisk.pos"),
      DefaultOutputFilename(wxS("出力ファイル.csv")),
      MainTitle(wxS("CSVデータベース・ビューワ")),
      IconFilename(wxS("アイコンファイル.ico")),
      LogoFilename(wxS("ロゴファイル(*.png,*.gif,*.bmp)")),
      SearchLogoFilename(wxS("ロゴファイル(*.png,*.gif,*.bmp)")),
      PdfFileRootDir("CDROM/"),
      PageViewer("C:/Program Files/Adobe/Reader 11.0/Reader/AcroRd32.exe")
{
}

InitialFile::~InitialFile() = default;

void InitialFile::Load()
{
    const wxString cwd = wxGetCwd();
    const wxString candidates[] = {kSettingsName, cwd + "/conf/" + kSettingsName, cwd + "/defs/" + kSettingsName,
                                   cwd + "/ini/" + kSettingsName};
    wxString found;
    for (const wxString& candidate : candidates)
    {
        if (wxFileName::FileExists(candidate))
        {
            found = candidate;
            break;
        }
    }
    if (found.empty())
        return;
    IniFile = IsAbsolute(found) ? found : cwd + "/" + found;

    std::unique_ptr<wxFileConfig> config = OpenConfig(found, SettingsKeys());
    ReadSwitch(config.get(), "/IniFileInCWD", IniFileInCWD);
    IniRoot = (IniFileInCWD ? cwd : wxFileName::GetHomeDir()) + "/";

    wxString value;
    if (ReadText(config.get(), "/UserIniFileDir", value))
    {
        UserIniFileDir = value + "/";
        if (IsAbsoluteFolder(UserIniFileDir))
            IniRoot = UserIniFileDir;
        else
            IniRoot += UserIniFileDir;
    }
    // An absolute name is taken as it stands: put below the root it would
    // name nothing.
    if (ReadText(config.get(), "/UserIniFileName", value))
        UserIniFile = Resolve(IniRoot, value);

    ReadConfig(config.get());
    config.reset();

    // The user settings file is named on purpose, so its absence is worth
    // the framework's log entry: it is opened without a test.
    if (!UserIniFile.empty())
    {
        std::unique_ptr<wxFileConfig> user = OpenConfig(UserIniFile, SettingsKeys());
        ReadConfig(user.get());
    }

    ReadStartModFile(PageViewStartModFile);
}

void InitialFile::ReadConfig(wxConfigBase* config)
{
    struct Root
    {
        const char* switchKey;
        const char* dirKey;
        bool& inSameRoot;
        wxString& dir;
        wxString& root;
    };
    const Root roots[] = {
        {"/UserFileInSameRoot", "/UserFileDir", UserFileInSameRoot, UserFileDir, UserFileRoot},
        {"/OutFileInSameRoot", "/OutFileDir", OutFileInSameRoot, OutFileDir, OutFileRoot},
        {"/PosFileInSameRoot", "/PosFileDir", PosFileInSameRoot, PosFileDir, PosFileRoot},
    };
    wxString value;
    for (const Root& r : roots)
    {
        ReadSwitch(config, r.switchKey, r.inSameRoot);
        r.root = r.inSameRoot ? IniRoot : HomeRoot();
        if (ReadText(config, r.dirKey, value))
            r.dir = value + "/";
        if (!r.dir.empty())
        {
            if (IsAbsoluteFolder(r.dir))
                r.root = r.dir;
            else
                r.root += r.dir;
        }
    }
    if (ReadText(config, "/PosFileName", value))
        PosFile = PosFileRoot + value;

    // Sizes are held to what a screen can show, so that the sums the windows
    // form of them (forty rows, a label and its columns) stay far inside int;
    // every negative width means the same (sized to its label), as does
    // every height below 1 (the grid's own).
    for (int n = 0; n < MaxColumns; ++n)
    {
        ReadNumber(config, wxString::Format("RecordListWidth_%d", n), RecordListWidth[n]);
        RecordListWidth[n] = std::clamp(RecordListWidth[n], -1, static_cast<int>(MaxSize));
    }
    for (int n = 0; n < MaxColumns; ++n)
    {
        ReadNumber(config, wxString::Format("FieldListHeight_%d", n), FieldListHeight[n]);
        FieldListHeight[n] = std::clamp(FieldListHeight[n], 0, static_cast<int>(MaxSize));
    }

    ReadNumber(config, "/FieldLabelFontSize", FieldLabelFontSize);
    if (FieldLabelFontSize < 8)
        FieldLabelFontSize = 8;
    if (FieldLabelFontSize > 28)
        FieldLabelFontSize = 28;
    // -1 sizes the field-name column to the widest name; the grid takes no other negative.
    ReadNumber(config, "/FieldLabelWidth", FieldLabelWidth);
    FieldLabelWidth = std::clamp(FieldLabelWidth, -1, static_cast<int>(MaxSize));
    ReadSwitch(config, "/AutoRowSize", AutoRowSize);
    ReadSwitch(config, "/AutoResizeDetail", AutoResizeDetail);

    if (ReadText(config, "/DatabaseFilename", value))
        DatabaseFilename = Resolve(UserFileRoot, value);
    ReadSwitch(config, "/SeparatorIsTabOnly", SeparatorIsTabOnly);
    if (ReadText(config, "/DefaultOutputFilename", value))
        DefaultOutputFilename = Resolve(OutFileRoot, value);
    if (ReadText(config, "/IconFilename", value))
        IconFilename = Resolve(UserFileRoot, value);
    if (ReadText(config, "/LogoFilename", value))
        LogoFilename = Resolve(UserFileRoot, value);
    if (ReadText(config, "/SearchLogoFilename", value))
        SearchLogoFilename = Resolve(UserFileRoot, value);
    ReadText(config, "/MainTitle", MainTitle);
    ReadSwitch(config, "/DetailAutoShow", DetailAutoShow);
    ReadSwitch(config, "/PageAutoShow", PageAutoShow);
    if (ReadText(config, "/PdfFileRootDir", value))
        PdfFileRootDir = value + "/";
    if (!IsAbsoluteFolder(PdfFileRootDir))
        PdfFileRootDir = UserFileRoot + PdfFileRootDir;
    if (ReadText(config, "/PageViewStartModFile", value))
        PageViewStartModFile = Resolve(UserFileRoot, value);
    ReadText(config, "/PageViewer", PageViewer);
    ReadText(config, "/PageViewerParam", PageViewerParam);
}

namespace
{
struct PositionKey
{
    const char* key;
    int InitialFile::*number;
    bool InitialFile::*flag;
};

const int MaxPositionValue = 1000000;

const PositionKey kPositionKeys[] = {
    {"MainWindow_Left", &InitialFile::MainWindow_Left, nullptr},
    {"MainWindow_Top", &InitialFile::MainWindow_Top, nullptr},
    {"MainWindow_Width", &InitialFile::MainWindow_Width, nullptr},
    {"MainWindow_Height", &InitialFile::MainWindow_Height, nullptr},
    {"Search_Left", &InitialFile::Search_Left, nullptr},
    {"Search_Top", &InitialFile::Search_Top, nullptr},
    {"Search_Width", &InitialFile::Search_Width, nullptr},
    {"Detail_Left", &InitialFile::Detail_Left, nullptr},
    {"Detail_Top", &InitialFile::Detail_Top, nullptr},
    {"Detail_Width", &InitialFile::Detail_Width, nullptr},
    {"DetailAutoRowSize", nullptr, &InitialFile::AutoRowSize},
    {"DetailAutoResize", nullptr, &InitialFile::AutoResizeDetail},
    {"DetailAutoShow", nullptr, &InitialFile::DetailAutoShow},
    {"PageAutoShow", nullptr, &InitialFile::PageAutoShow},
};
} // namespace

void InitialFile::ReadPositions()
{
    if (!wxFileName::FileExists(PosFile))
        return;
    std::set<wxString> names;
    for (const PositionKey& k : kPositionKeys)
        names.insert(KeyName(k.key));
    std::unique_ptr<wxFileConfig> config = OpenConfig(PosFile, names);
    for (const PositionKey& k : kPositionKeys)
    {
        const wxString key = wxString("/") + k.key;
        if (k.number)
        {
            // No display reaches this far; the placements add sizes to these
            // values, which a hand-edited file must not carry past int.
            int& value = this->*k.number;
            ReadNumber(config.get(), key, value);
            value = std::clamp(value, -MaxPositionValue, MaxPositionValue);
        }
        else
            ReadSwitch(config.get(), key, this->*k.flag);
    }
}

void InitialFile::WritePositions()
{
    wxString text;
    for (const PositionKey& k : kPositionKeys)
    {
        const int value = k.number ? this->*k.number : (this->*k.flag ? 1 : 0);
        text << k.key << '=' << wxString::Format("%d", value) << "\r\n";
    }
    // The close goes on whatever happens; the framework's log keeps the failure.
    if (!Cp932::WriteFile(PosFile, text))
        wxLogError(_("Error saving user configuration data."));
}

void InitialFile::ReadStartModFile(const wxString& name)
{
    for (int i = 0; i < PageTableCount; ++i)
        PageTable[i].clear();
    PageTableCount = 0;
    if (!wxFileName::FileExists(name))
        return;
    wxString text;
    if (!Cp932::ReadFile(name, text))
        return;

    // Lines end at LF, CR LF, CR or a backspace; empty lines do not count,
    // so a CR LF pair needs no case of its own.
    int count = 0;
    wxString::const_iterator start = text.begin();
    for (wxString::const_iterator it = text.begin(); count < MaxPageTable; ++it)
    {
        const bool atEnd = it == text.end();
        if (atEnd || *it == '\n' || *it == '\r' || *it == '\b')
        {
            if (it != start)
                PageTable[count++] = wxString(start, it);
            if (atEnd)
                break;
            start = it + 1;
        }
    }
    PageTableCount = count;
}

wxString InitialFile::PageTableKey(int i) const
{
    if (i < 0 || i >= PageTableCount)
        return wxString();
    return PageTable[i].Left(9);
}

int InitialFile::PageTablePage(int i) const
{
    if (i < 0 || i >= PageTableCount)
        return 0;
    // The same reading as the load's, so a table entry means one page everywhere.
    return static_cast<int>(PageFieldCalculator::EntryPage(PageTable[i]));
}
