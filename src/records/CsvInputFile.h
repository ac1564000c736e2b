#pragma once
// Reads the database file line by line and cuts lines (or search key texts)
// into fields. The file is CP932; every line is decoded on its own, so a bad
// byte costs one character and never a line.
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CsvInputFile
{
public:
    // No real record comes near this many bytes; a line beyond it (a file
    // with no line end, say) is refused so that it cannot exhaust memory.
    static constexpr size_t MaxLineBytes = 16 << 20;

    explicit CsvInputFile(size_t maxLineBytes = MaxLineBytes) : m_maxLineBytes(maxLineBytes) {}
    ~CsvInputFile();
    CsvInputFile(const CsvInputFile&) = delete;
    CsvInputFile& operator=(const CsvInputFile&) = delete;

    // A name without a directory is taken in the current working directory.
    // Only a regular file opens: a FIFO or a device never does.
    bool Open(const wxString& path);
    void Close();
    // True while the file is open and has met neither a read error nor its end.
    bool IsOk() const;
    // The next non-empty line (LF, CR LF, CR and backspace end lines); false
    // at the end of the file or when the reader is not open.
    bool ReadLine(wxString& line);
    // The same, undecoded: the line's bytes, valid until the next read.
    bool ReadRawLine(const char*& data, size_t& size);
    // Lines longer than the limit are passed over, never returned: their
    // numbers in the file (1-based, every line end counted) in file order,
    // the first few of them, and how many there were.
    const std::vector<long>& GetRefusedLines() const { return m_refusedLines; }
    long GetRefusedCount() const { return m_refusedCount; }
    size_t GetMaxLineBytes() const { return m_maxLineBytes; }
    // The number in the file of the line last returned.
    long GetLineNumber() const { return m_lineNumber; }
    // The number of the line being read, or of the next one once a line end
    // has been passed.
    long GetCurrentLineNumber() const { return m_lineEnds + 1; }
    // The bytes of the file read so far: the lines returned or passed over
    // and their line ends.
    unsigned long long GetBytesRead() const { return m_bufferStart + m_pos; }
    // Consulted while a long line is passed over: true ends the reading.
    void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }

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
    // Skips line ends, counting lines; false at the end of the file.
    bool SkipLineEnds();
    // Collects the rest of a line that did not end within the buffer; false
    // when it grew beyond the limit (then passed over to its end).
    bool CollectLongLine(const char* begin, const char* stop);

    wxFileName m_fileName;
    std::unique_ptr<FILE, FileCloser> m_file;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    unsigned long long m_bufferStart = 0;  // the file offset of the buffer's first byte
    bool m_atEnd = false; // the end of the file (or a read error) was met
    std::string m_lineBytes;
    size_t m_maxLineBytes;
    long m_lineEnds = 0;     // line ends met so far
    long m_lineNumber = 0;
    bool m_afterCr = false;  // the last line end was a CR (a LF after it ends nothing new)
    std::vector<long> m_refusedLines;
    long m_refusedCount = 0;
    std::function<bool()> m_stop;
};
