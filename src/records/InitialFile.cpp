#include "records/InitialFile.h"
#include "records/Cp932.h"
#include "records/EnvExpansion.h"
#include "records/PageFieldCalculator.h"
#include "records/ParsedFile.h"
#include "records/ProgramFiles.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const char* const kSettingsName = "Vorlisk.ini";

// The keys are looked up without regard to case.
wxString KeyName(const wxString& key)
{
    return (key.StartsWith("/") ? key.Mid(1) : key).Lower();
}

// The names of a file's keys, lower case, sorted for a search by view.
using KeyNames = std::vector<std::wstring>;

bool IsKeyName(const KeyNames& names, std::wstring_view name)
{
    const size_t kLongest = 40;
    if (name.size() > kLongest)
        return false;
    wchar_t lower[kLongest];
    for (size_t i = 0; i < name.size(); ++i)
        lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<wchar_t>(name[i] - 'A' + 'a') : name[i];
    const std::wstring_view key(lower, name.size());
    return std::binary_search(names.begin(), names.end(), key,
                              [](std::wstring_view x, std::wstring_view y) { return x < y; });
}

// What the parser would warn about in a value: each '"' inside a quoted
// value, which it drops with a warning quoting the whole value, and a
// backslash at the end, which it drops too.
struct ValueNote
{
    size_t quotes = 0;
    bool backslash = false;
};

// Notes of the top-level keys, by lower-case name.
using ValueNotes = std::map<std::wstring, ValueNote>;

// Appends an entry line of a key that is read, without what the parser would
// drop with a warning, so that it reads the same value and has nothing to say;
// note says what was left out.
void AppendEntry(wxString& kept, std::wstring_view line, ValueNote& note)
{
    size_t at = line.find('=') + 1;
    while (at < line.size() && wxIsspace(line[at]))
        ++at;
    const std::wstring_view value = line.substr(at);
    const bool quoted = !value.empty() && value[0] == '"';
    kept.append(line.data(), at + (quoted ? 1 : 0));
    for (size_t i = quoted ? 1 : 0; i < value.size(); ++i)
    {
        if (value[i] == '\\')
        {
            if (i + 1 == value.size())
            {
                note.backslash = true;
                break;
            }
            kept.append(value.data() + i, 2);
            ++i;
        }
        else if (quoted && value[i] == '"' && i + 1 < value.size())
            ++note.quotes;
        else
            kept += value[i];
    }
}

// Only the lines the parser needs: the entries of the keys that are read (the
// last of each within a group; earlier ones are overridden anyway), group
// headers and lines it cannot parse, which it reports. Comments and every
// other key are left out, so a file of a million keys costs what its text
// costs, not a million entries of the parser. Beyond the first thousand
// headers and odd lines the rest of them are left out too; the keys read at
// the top level still count wherever they stand. notes: what was left out of
// the values of the top-level keys (see AppendEntry); fileLines: the file's
// own line of each kept line.
wxString KeptLines(const wxString& text, const KeyNames& names, ValueNotes& notes, std::vector<size_t>& fileLines)
{
    const size_t kMaxOtherLines = 1000;  // group headers and lines that do not parse
    struct Line
    {
        std::wstring_view text;
        std::wstring_view group;  // of an entry of a key that is read, else empty
        std::wstring_view name;
        bool top;                 // an entry at the top level
        size_t number;            // the file's own line, from 1
    };
    std::vector<Line> lines;
    std::map<std::pair<std::wstring_view, std::wstring_view>, size_t> last;
    std::wstring_view group;
    bool atTop = true;
    size_t others = 0;
    bool groupLeftOut = false;
    const std::wstring_view all(text.wc_str(), text.length());
    size_t number = 0;
    bool afterCr = false;
    for (size_t begin = 0; begin < all.size();)
    {
        size_t end = all.find_first_of(L"\r\n", begin);
        if (end == std::wstring_view::npos)
            end = all.size();
        std::wstring_view line = all.substr(begin, end - begin);
        begin = end + 1;
        // The LF of a CR LF comes here as an empty line of its own.
        if (!(afterCr && line.empty() && end < all.size() && all[end] == '\n'))
            ++number;
        afterCr = end < all.size() && all[end] == '\r';
        const size_t first = line.find_first_not_of(L" \t");
        if (first == std::wstring_view::npos || line[first] == ';' || line[first] == '#')
            continue;
        line.remove_prefix(first);
        const bool keepOthers = others < kMaxOtherLines;
        if (line[0] == '[')
        {
            group = line;
            // Without its header a group's entries would fall into the group
            // kept last; the top level opened again is always kept.
            const bool top = line.substr(0, line.find_last_not_of(L" \t") + 1) == L"[/]";
            if (keepOthers || top)
                lines.push_back({line, {}, {}, false, number});
            groupLeftOut = !keepOthers && !top;
            atTop = top;
            ++others;
            continue;
        }
        std::wstring_view name = line.substr(0, line.find('='));
        const bool entry = name.size() < line.size();
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (!entry || name.empty() || name.find_first_of(L" \t\\\"[") != std::wstring_view::npos)
        {
            if (keepOthers)
                lines.push_back({line, {}, {}, false, number});
            ++others;
        }
        else if (!groupLeftOut && IsKeyName(names, name))
        {
            last[{group, name}] = lines.size();
            lines.push_back({line, group, name, atTop, number});
        }
    }
    wxString kept;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Line& line = lines[i];
        if (line.name.empty())
            kept.append(line.text.data(), line.text.size());
        else if (last[{line.group, line.name}] == i)
        {
            ValueNote note;
            AppendEntry(kept, line.text, note);
            if (line.top && (note.quotes > 0 || note.backslash))
                notes[KeyName(wxString(line.name.data(), line.name.size())).ToStdWstring()] = note;
        }
        else
            continue;
        kept += '\n';
        fileLines.push_back(line.number);
    }
    return kept;
}

// A settings file as the parser holds it, with the notes of what was left
// out of its values' text, each taken by the reading of its key.
class SettingsFile : public wxFileConfig
{
public:
    SettingsFile(wxInputStream& stream, ValueNotes notes) : wxFileConfig(stream, wxConvUTF8), m_notes(std::move(notes))
    {
    }

    ValueNote TakeNote(const wxString& key)
    {
        ValueNote note;
        const auto it = m_notes.find(KeyName(key).ToStdWstring());
        if (it != m_notes.end())
        {
            note = it->second;
            m_notes.erase(it);
        }
        return note;
    }

private:
    ValueNotes m_notes;
};

// The files are CP932; the configuration parser gets the decoded text, so a
// bad byte costs one character instead of the whole file. A file that cannot
// be opened, is no regular file or is far too large reads as empty (the
// framework's log says why). names: the keys that are read from it.
std::unique_ptr<wxFileConfig> OpenConfig(const wxString& path, const KeyNames& names)
{
    wxString text;
    Cp932::ReadFile(path, text);
    // The parser reads its text as a C string: a NUL would end the file
    // there. It costs its own character, as a bad byte does.
    text.Replace(wxString(wxUniChar(0), 1), wxString(wxUniChar(0xFFFD), 1));
    ValueNotes notes;
    std::vector<size_t> fileLines;
    wxStringInputStream stream(KeptLines(text, names, notes, fileLines));
    text.clear();
    const ParsedFile parsed(path, std::move(fileLines));
    // The parser checks itself with assertions on lines a user may well write
    // (an entry without a name, a section header given twice); those lines
    // hold no key read here, and a developer's assertion dialog is no answer
    // to them. Settings are read on the GUI thread before the worker starts.
    wxAssertHandler_t handler = wxSetAssertHandler(nullptr);
    std::unique_ptr<wxFileConfig> config(new SettingsFile(stream, std::move(notes)));
    wxSetAssertHandler(handler);
    // Expanded key by key, within a limit: see ReadValue.
    config->SetExpandEnvVars(false);
    return config;
}

// Every key ReadConfig and Load read from a settings file.
const KeyNames& SettingsKeys()
{
    static const KeyNames names = [] {
        std::vector<wxString> keys = {
            "IniFileInCWD", "UserIniFileDir", "UserIniFileName", "UserFileInSameRoot", "UserFileDir",
            "OutFileInSameRoot", "OutFileDir", "PosFileInSameRoot", "PosFileDir", "PosFileName",
            "FieldLabelFontSize", "FieldLabelWidth", "AutoRowSize", "AutoResizeDetail", "DatabaseFilename",
            "SeparatorIsTabOnly", "DefaultOutputFilename", "IconFilename", "LogoFilename", "SearchLogoFilename",
            "MainTitle", "DetailAutoShow", "PageAutoShow", "PdfFileRootDir", "PageViewStartModFile",
            "PageViewer", "PageViewerParam"};
        for (int i = 0; i < InitialFile::MaxColumns; ++i)
        {
            keys.push_back(wxString::Format("RecordListWidth_%d", i));
            keys.push_back(wxString::Format("FieldListHeight_%d", i));
        }
        KeyNames n;
        for (const wxString& key : keys)
            n.push_back(KeyName(key).ToStdWstring());
        std::sort(n.begin(), n.end());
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

// What environment variables may add to one value: a file of a few MiB
// naming a long variable a million times would otherwise fill memory.
const size_t kMaxExpansion = 1 << 16;

// Every value is expanded (environment variables) before it is converted.
// A value that would grow by more than the limit is read as missing. The
// framework's log gets at most one line per key, naming it: the limit, or
// what was left out of the value and the brackets left open.
bool ReadValue(wxConfigBase* config, const wxString& key, wxString& value)
{
    wxString raw;
    if (!config->Read(key, &raw))
        return false;
    const wxString name = key.StartsWith("/") ? key.Mid(1) : key;
    ValueNote note;
    if (SettingsFile* file = dynamic_cast<SettingsFile*>(config))
        note = file->TakeNote(key);
    EnvExpansion::Result expanded = EnvExpansion::Expand(raw, kMaxExpansion);
    raw.clear();
    if (expanded.tooLong)
    {
        wxLogError(wxS("設定 %s は環境変数を展開すると %zu 文字を超えて長くなるため、読み込みませんでした。"), name,
                   kMaxExpansion);
        return false;
    }
    wxString problems;
    if (note.quotes > 0)
        problems += wxString::Format(wxS("引用符の中の \" %zu 個を読み飛ばしました。"), note.quotes);
    if (note.backslash)
        problems += wxS("末尾の \\ を読み飛ばしました。");
    if (expanded.unclosed > 0)
        problems += wxString::Format(wxS("環境変数の参照 %zu か所に閉じる %c がありません（最初は %zu 文字目）。"),
                                     expanded.unclosed, expanded.missing, expanded.firstUnclosed);
    if (!problems.empty())
        wxLogWarning(wxS("設定 %s の値: %s"), name, problems);
    value.swap(expanded.value);
    return true;
}

bool ReadText(wxConfigBase* config, const wxString& key, wxString& value)
{
    return ReadValue(config, key, value);
}

bool ReadWhole(wxConfigBase* config, const wxString& key, int& number)
{
    wxString text;
    return ReadValue(config, key, text) && ParseWhole(text, number);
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

// Every key read here (and in Load) is listed in SettingsKeys: the others never reach the parser.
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

const KeyNames& PositionKeys()
{
    static const KeyNames names = [] {
        KeyNames n;
        for (const PositionKey& k : kPositionKeys)
            n.push_back(KeyName(k.key).ToStdWstring());
        std::sort(n.begin(), n.end());
        return n;
    }();
    return names;
}
} // namespace

void InitialFile::ReadPositions()
{
    if (!wxFileName::FileExists(PosFile))
        return;
    std::unique_ptr<wxFileConfig> config = OpenConfig(PosFile, PositionKeys());
    for (const PositionKey& k : kPositionKeys)
    {
        const wxString key = wxString("/") + k.key;
        // Kept as read, so that a value never taken is written back as it
        // was; the placements hold what they take to the display.
        if (k.number)
            ReadNumber(config.get(), key, this->*k.number);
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
    // The close goes on whatever happens; the framework's log keeps the
    // failure. A position file named like one of the files the program reads
    // is taken for one that cannot be opened: written over, the next start
    // would lose that file.
    bool saved = false;
    if (ProgramFiles::IsReadFile(PosFile, *this))
        wxLogError(_("can't open file '%s'"), PosFile);
    else
        saved = Cp932::WriteFile(PosFile, text);
    if (!saved)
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
