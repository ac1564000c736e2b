#pragma once
// Reads the database file line by line and cuts lines (or search key texts)
// into fields. The file is CP932; every line is decoded on its own, so a bad
// byte costs one character and never a line.
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CsvInputFile
{
public:
    CsvInputFile() = default;
    ~CsvInputFile();
    CsvInputFile(const CsvInputFile&) = delete;
    CsvInputFile& operator=(const CsvInputFile&) = delete;

    // A name without a directory is taken in the current working directory.
    bool Open(const wxString& path);
    void Close();
    // True while the file is open and has met neither a read error nor its end.
    bool IsOk() const;
    // The next non-empty line (LF, CR LF, CR and backspace end lines); false
    // at the end of the file or when the reader is not open.
    bool ReadLine(wxString& line);
    // The same, undecoded: the line's bytes, valid until the next read.
    bool ReadRawLine(const char*& data, size_t& size);

    const wxFileName& GetFileName() const { return m_fileName; }

    // Splits text into at most max fields (out[0..max-1] are emptied first);
    // returns the count, or -1 for an empty text. Field mode: tabs and, unless
    // tabOnly, commas outside quotes separate, and every separator makes a
    // field. Key mode: blanks and ideographic spaces separate as well, and
    // empty keys are dropped. separatorIsTabOnly is the setting of that name.
    static int SplitFields(const wxString& text, wxString* out, int max, bool keyMode, bool separatorIsTabOnly);
    // The same as views: a field lies within text where it can, else within
    // scratch, which the call sizes to text and which must outlive the views.
    static int SplitFields(std::wstring_view text, std::wstring_view* out, int max, bool keyMode,
                           bool separatorIsTabOnly, std::vector<wchar_t>& scratch);
    static int SplitFields(std::u16string_view text, std::u16string_view* out, int max, bool keyMode,
                           bool separatorIsTabOnly, std::vector<char16_t>& scratch);

private:
    struct FileCloser
    {
        void operator()(FILE* f) const { fclose(f); }
    };

    // Makes at least one unread byte available; false at the end or on error.
    bool Fill();

    wxFileName m_fileName;
    std::unique_ptr<FILE, FileCloser> m_file;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_atEnd = false; // the end of the file (or a read error) was met
    std::string m_lineBytes;
};
