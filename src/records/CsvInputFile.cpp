#include "records/CsvInputFile.h"

#include "records/Cp932.h"

#include <wx/crt.h>

// The hot loops read the strings' own wide-character buffers.
static_assert(wxUSE_UNICODE_WCHAR, "wxString must store wchar_t");

namespace
{
const size_t kChunk = 64 * 1024;

// LF, CR and backspace are single bytes in CP932 and never the second byte
// of a character, so lines can be cut before decoding.
inline bool IsLineEnd(char b)
{
    return b == '\n' || b == '\r' || b == '\b';
}

inline bool IsAsciiSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

void AssignTrimmed(wxString& to, const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    to.assign(text.data() + begin, end - begin);
}
} // namespace

CsvInputFile::~CsvInputFile()
{
    Close();
}

bool CsvInputFile::Open(const wxString& path)
{
    m_fileName.Assign(path);
    if (!m_fileName.HasVolume() && m_fileName.GetDirCount() == 0 && !m_fileName.IsAbsolute())
        m_fileName.MakeAbsolute();
    FILE* f = wxFopen(m_fileName.GetFullPath(), "rb");
    if (!f)
        return false;
    m_file.reset(f);
    m_buffer.resize(kChunk);
    m_pos = m_end = 0;
    m_atEnd = false;
    return true;
}

void CsvInputFile::Close()
{
    m_file.reset();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_pos = m_end = 0;
}

bool CsvInputFile::IsOk() const
{
    return m_file && !m_atEnd;
}

bool CsvInputFile::Fill()
{
    if (m_pos < m_end)
        return true;
    if (m_atEnd)
        return false;
    // A read error counts as the end of the file.
    size_t got = fread(m_buffer.data(), 1, m_buffer.size(), m_file.get());
    m_pos = 0;
    m_end = got;
    if (got == 0)
    {
        m_atEnd = true;
        return false;
    }
    return true;
}

bool CsvInputFile::ReadLine(wxString& line)
{
    if (!IsOk())
        return false;
    for (;;)
    {
        if (!Fill())
        {
            line.clear();
            return false;
        }
        while (m_pos < m_end && IsLineEnd(m_buffer[m_pos]))
            ++m_pos;
        if (m_pos < m_end)
            break;
    }
    m_lineBytes.clear();
    while (Fill())
    {
        const char* begin = m_buffer.data() + m_pos;
        const char* stop = begin;
        const char* limit = m_buffer.data() + m_end;
        while (stop < limit && !IsLineEnd(*stop))
            ++stop;
        m_lineBytes.append(begin, stop);
        m_pos += static_cast<size_t>(stop - begin);
        if (stop < limit)
        {
            // The line end itself is left for the next call, which skips it.
            break;
        }
    }
    line = Cp932::Decode(m_lineBytes);
    return true;
}

int CsvInputFile::SplitFields(const wxString& text, wxString* out, int max, bool keyMode, bool separatorIsTabOnly)
{
    for (int i = 0; i < max; ++i)
        out[i].clear();
    if (text.empty())
        return -1;
    if (max <= 0)
        return 0;

    const bool quoteRules = keyMode || !separatorIsTabOnly;
    const wchar_t* p = text.wc_str();
    const size_t length = text.length();
    std::wstring collected;
    collected.reserve(length);
    int n = 0;
    bool quoted = false;
    for (size_t i = 0; i < length; ++i)
    {
        const wchar_t c = p[i];
        bool separator = c == L'\t';
        if (!separator && !separatorIsTabOnly && !quoted)
            separator = c == L',' || (keyMode && (c == L' ' || c == 0x3000));
        if (separator)
        {
            AssignTrimmed(out[n], collected);
            if (!keyMode || !out[n].empty())
                ++n;
            collected.clear();
        }
        else if (c == L'"' && quoteRules)
        {
            if (collected.empty())
                quoted = true;
            else if (quoted)
                quoted = false;
            else
                collected += c;
        }
        else
            collected += c;
        if (n >= max)
            return max;
    }
    AssignTrimmed(out[n], collected);
    if (!keyMode || !out[n].empty())
        ++n;
    return n;
}
