#include "records/CsvInputFile.h"

#include "records/Cp932.h"
#include "records/ReadableFile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <wx/crt.h>

// The hot loops read the strings' own wide-character buffers.
static_assert(wxUSE_UNICODE_WCHAR, "wxString must store wchar_t");

namespace
{
const size_t kChunk = 64 * 1024;
const size_t kRefusedListed = 10;
const off_t kDropStep = 16 << 20;

// LF, CR and backspace are single bytes in CP932 and never the second byte
// of a character, so lines can be cut before decoding.
inline bool IsLineEnd(char b)
{
    return b == '\n' || b == '\r' || b == '\b';
}

// The first line end in [begin, limit), or limit: each kind searched only
// before the one found so far, so a line costs about one pass of memchr and
// a line of gigabytes passes at memory speed.
const char* FindLineEnd(const char* begin, const char* limit)
{
    const char* stop = limit;
    for (char end : {'\n', '\r', '\b'})
        if (const void* at = memchr(begin, end, static_cast<size_t>(stop - begin)))
            stop = static_cast<const char*>(at);
    return stop;
}

template <typename Char>
inline bool IsAsciiSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename View>
View Trimmed(View text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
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
    wxString why;
    const int fd = ReadableFile::Open(m_fileName.GetFullPath(), why);
    if (fd < 0)
        return false;
    FILE* f = fdopen(fd, "rb");
    if (!f)
    {
        ::close(fd);
        return false;
    }
    m_file.reset(f);
    m_buffer.resize(kChunk);
    m_pos = m_end = 0;
    m_bufferStart = 0;
    m_atEnd = false;
    m_lineEnds = 0;
    m_lineNumber = 0;
    m_afterCr = false;
    m_refusedLines.clear();
    m_refusedCount = 0;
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
    m_bufferStart += m_end;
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
    const char* data;
    size_t size;
    // A reader that is not open leaves the line as it was; the end empties it.
    if (!IsOk())
        return false;
    if (!ReadRawLine(data, size))
    {
        line.clear();
        return false;
    }
    line = Cp932::Decode(data, size);
    return true;
}

bool CsvInputFile::SkipLineEnds()
{
    for (;;)
    {
        if (!Fill())
            return false;
        while (m_pos < m_end && IsLineEnd(m_buffer[m_pos]))
        {
            const char b = m_buffer[m_pos++];
            if (b != '\n' || !m_afterCr)
                ++m_lineEnds;
            m_afterCr = b == '\r';
        }
        if (m_pos < m_end)
        {
            m_afterCr = false;
            return true;
        }
    }
}

bool CsvInputFile::CollectLongLine(const char* begin, const char* stop)
{
    m_lineBytes.assign(begin, stop);
    m_pos = m_end;
    bool kept = m_lineBytes.size() <= m_maxLineBytes;
    if (!kept)
        std::string().swap(m_lineBytes);
    off_t dropFrom = ftello(m_file.get());
    while (Fill())
    {
        begin = m_buffer.data() + m_pos;
        const char* limit = m_buffer.data() + m_end;
        stop = FindLineEnd(begin, limit);
        const size_t size = static_cast<size_t>(stop - begin);
        if (kept && m_lineBytes.size() + size > m_maxLineBytes)
        {
            kept = false;
            std::string().swap(m_lineBytes);
        }
        if (kept)
            m_lineBytes.append(begin, stop);
        m_pos += size;
        if (stop < limit)
            break;
        if (!kept)
        {
            if (m_stop && m_stop())
            {
                m_atEnd = true;
                break;
            }
            // What is passed over need not stay in the system's cache.
            const off_t at = ftello(m_file.get());
            if (at - dropFrom >= kDropStep)
            {
                posix_fadvise(fileno(m_file.get()), dropFrom, at - dropFrom, POSIX_FADV_DONTNEED);
                dropFrom = at;
            }
        }
    }
    return kept;
}

bool CsvInputFile::ReadRawLine(const char*& data, size_t& size)
{
    if (!IsOk())
        return false;
    for (;;)
    {
        if (!SkipLineEnds())
            return false;
        const long number = m_lineEnds + 1;
        // A line that ends within the buffer is handed out where it stands.
        const char* begin = m_buffer.data() + m_pos;
        const char* limit = m_buffer.data() + m_end;
        const char* stop = FindLineEnd(begin, limit);
        bool kept;
        if (stop < limit)
        {
            // The line end itself is left for the next call, which skips it.
            m_pos += static_cast<size_t>(stop - begin);
            data = begin;
            size = static_cast<size_t>(stop - begin);
            kept = size <= m_maxLineBytes;
        }
        else
        {
            kept = CollectLongLine(begin, stop);
            data = m_lineBytes.data();
            size = m_lineBytes.size();
        }
        if (kept)
        {
            m_lineNumber = number;
            return true;
        }
        if (m_refusedLines.size() < kRefusedListed)
            m_refusedLines.push_back(number);
        ++m_refusedCount;
        if (!m_atEnd && m_stop && m_stop())
        {
            m_atEnd = true;
            return false;
        }
    }
}

int CsvInputFile::SplitFields(const wxString& text, wxString* out, int max, bool keyMode, bool separatorIsTabOnly)
{
    for (int i = 0; i < max; ++i)
        out[i].clear();
    std::vector<std::wstring_view> views(max > 0 ? static_cast<size_t>(max) : 0);
    std::vector<wchar_t> scratch;
    const int n = SplitFields(std::wstring_view(text.wc_str(), text.length()), views.data(), max, keyMode,
                              separatorIsTabOnly, scratch);
    for (int i = 0; i < n; ++i)
        out[i].assign(views[i].data(), views[i].size());
    return n;
}

namespace
{
template <typename Char>
int Split(std::basic_string_view<Char> text, std::basic_string_view<Char>* out, int max, bool keyMode,
          bool separatorIsTabOnly, std::vector<Char>& scratch)
{
    using View = std::basic_string_view<Char>;
    for (int i = 0; i < max; ++i)
        out[i] = View();
    if (text.empty())
        return -1;
    if (max <= 0)
        return 0;

    const bool quoteRules = keyMode || !separatorIsTabOnly;
    const Char* p = text.data();
    const size_t length = text.size();
    if (scratch.size() < length)
        scratch.resize(length);
    Char* copy = scratch.data();  // the fields that are no run of text
    // The field being collected: a run of text from first to last, or, once
    // a dropped quote has split it, characters copied from copyBegin on.
    size_t first = 0, last = 0;
    bool collected = false, copied = false;
    Char* copyBegin = copy;
    int n = 0;
    bool quoted = false;
    // Collects the characters from i up to end.
    auto collect = [&](size_t i, size_t end) {
        if (copied)
        {
            for (; i < end; ++i)
                *copy++ = p[i];
        }
        else if (!collected)
        {
            first = i;
            last = end;
            collected = true;
        }
        else if (i == last)
            last = end;
        else
        {
            copyBegin = copy;
            for (size_t k = first; k < last; ++k)
                *copy++ = p[k];
            for (; i < end; ++i)
                *copy++ = p[i];
            copied = true;
        }
    };
    // Characters that may separate or quote; a run of the others is taken at once.
    auto special = [keyMode](Char c) { return c == '\t' || c == ',' || c == '"' || (keyMode && (c == ' ' || c == 0x3000)); };
    auto finish = [&]() {
        View field;
        if (copied)
            field = View(copyBegin, static_cast<size_t>(copy - copyBegin));
        else if (collected)
            field = View(p + first, last - first);
        field = Trimmed(field);
        collected = copied = false;
        if (keyMode && field.empty())
            return;
        out[n++] = field;
    };
    for (size_t i = 0; i < length; ++i)
    {
        const Char c = p[i];
        if (!special(c))
        {
            size_t end = i + 1;
            while (end < length && !special(p[end]))
                ++end;
            collect(i, end);
            i = end - 1;
            continue;
        }
        bool separator = c == '\t';
        if (!separator && !separatorIsTabOnly && !quoted)
            separator = c == ',' || (keyMode && (c == ' ' || c == 0x3000));
        if (separator)
            finish();
        else if (c == '"' && quoteRules)
        {
            if (!collected && !copied)
                quoted = true;
            else if (quoted)
                quoted = false;
            else
                collect(i, i + 1);
        }
        else
            collect(i, i + 1);
        if (n >= max)
            return max;
    }
    finish();
    return n;
}
} // namespace

int CsvInputFile::SplitFields(std::wstring_view text, std::wstring_view* out, int max, bool keyMode,
                              bool separatorIsTabOnly, std::vector<wchar_t>& scratch)
{
    return Split(text, out, max, keyMode, separatorIsTabOnly, scratch);
}

int CsvInputFile::SplitFields(std::u16string_view text, std::u16string_view* out, int max, bool keyMode,
                              bool separatorIsTabOnly, std::vector<char16_t>& scratch)
{
    return Split(text, out, max, keyMode, separatorIsTabOnly, scratch);
}
