#include "records/Cp932.h"
#include "records/ReadableFile.h"
#include "records/ReplacingFile.h"

#include <wx/file.h>
#include <wx/strconv.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdint>

#include <array>
#include <vector>

namespace
{
const char16_t kReplacement = 0xFFFD;

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Decoding table built once from the system converter: decoding a line is then
// a lookup per byte, and a bad byte is found where it stands.
class DecodeTable
{
public:
    DecodeTable()
    {
        wxCSConv conv("CP932");
        single.fill(0);
        for (int b = 0; b < 0x80; ++b)
            single[b] = static_cast<char16_t>(b);
        for (int b = 0xA1; b <= 0xDF; ++b)
            single[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
        pairs.assign(256 * 256, 0);
        for (int lead = 0x81; lead <= 0xFC; ++lead)
        {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
            {
                if (trail == 0x7F)
                    continue;
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                wchar_t out[4] = {0, 0, 0, 0};
                size_t n = conv.ToWChar(out, 4, in, 2);
                // Every CP932 character lies in the basic plane.
                if (n == 1 && out[0] != 0 && out[0] <= 0xFFFF)
                    pairs[(lead << 8) | trail] = static_cast<char16_t>(out[0]);
            }
        }
    }
    std::array<char16_t, 256> single;
    std::vector<char16_t> pairs;
};

const DecodeTable& Table()
{
    static const DecodeTable table;
    return table;
}

// The system converter drops the tag characters (U+E0000 to U+E007F)
// without failing, so a text holding one is encoded character by character.
bool HasTagCharacter(const wxString& text)
{
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        if (*it >= 0xE0000 && *it <= 0xE007F)
            return true;
    return false;
}

// What each basic-plane character encodes to, asked of the converter once
// per character and thread: a line full of characters CP932 lacks (the
// U+FFFD of bad bytes, say) then costs a lookup per character, not a call.
class CharCodes
{
public:
    // Appends the character's bytes, or "?" when it has none.
    void Append(wxCSConv& conv, wxUniChar ch, std::string& out)
    {
        const wxUniChar::value_type c = ch.GetValue();
        if (c > 0xFFFF)
        {
            AppendOne(conv, ch, out);
            return;
        }
        uint32_t& code = m_codes[c];
        if (code == 0)
        {
            std::string one;
            AppendOne(conv, ch, one);
            code = one.size() == 1 ? (1u << 16) | static_cast<unsigned char>(one[0])
                                   : (2u << 16) | static_cast<uint32_t>(static_cast<unsigned char>(one[0])) << 8 |
                                         static_cast<unsigned char>(one[1]);
        }
        if (code >> 16 == 2)
            out += static_cast<char>((code >> 8) & 0xFF);
        out += static_cast<char>(code & 0xFF);
    }

private:
    static void AppendOne(wxCSConv& conv, wxUniChar ch, std::string& out)
    {
        wxCharBuffer one = wxString(ch).mb_str(conv);
        if (one.length() > 0)
            out.append(one.data(), one.length());
        else
            out += '?';
    }

    std::vector<uint32_t> m_codes = std::vector<uint32_t>(0x10000, 0);
};

std::string EncodeChars(wxCSConv& conv, const wxString& text)
{
    if (!HasTagCharacter(text))
    {
        wxCharBuffer whole = text.mb_str(conv);
        if (whole.length() > 0 || text.empty())
            return std::string(whole.data(), whole.length());
    }
    // Something in the text has no CP932 form: encode one character at a time.
    thread_local CharCodes codes;
    std::string out;
    out.reserve(text.length() * 2);
    const wchar_t* p = text.wc_str();
    for (const wchar_t* end = p + text.length(); p < end; ++p)
    {
        if (static_cast<uint32_t>(*p) < 0x80)
            out += static_cast<char>(*p);
        else
            codes.Append(conv, wxUniChar(*p), out);
    }
    return out;
}
} // namespace

namespace
{
template <typename Char>
size_t DecodeInto(const char* data, size_t size, Char* out)
{
    const DecodeTable& table = Table();
    const char16_t* pairs = table.pairs.data();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    Char* o = out;
    for (size_t i = 0; i < size; ++i)
    {
        unsigned char b = p[i];
        if (b < 0x80)
        {
            *o++ = static_cast<Char>(b);
            continue;
        }
        if (IsLeadByte(b) && i + 1 < size)
        {
            const char16_t w = pairs[(b << 8) | p[i + 1]];
            if (w != 0)
            {
                *o++ = static_cast<Char>(w);
                ++i;
                continue;
            }
        }
        const char16_t w = table.single[b];
        *o++ = static_cast<Char>(w != 0 ? w : kReplacement);
    }
    return static_cast<size_t>(o - out);
}
} // namespace

size_t Cp932::DecodeTo(const char* data, size_t size, wchar_t* out)
{
    return DecodeInto(data, size, out);
}

size_t Cp932::DecodeTo(const char* data, size_t size, char16_t* out)
{
    return DecodeInto(data, size, out);
}

wxString Cp932::Decode(const char* data, size_t size)
{
    std::wstring out(size, L'\0');
    out.resize(DecodeTo(data, size, &out[0]));
    return wxString(out);
}

std::string Cp932::Encode(const wxString& text)
{
    static wxCSConv conv("CP932");
    // Encode per line so that one unencodable character costs only itself
    // and the fast path stays a single conversion for normal text.
    std::string out;
    out.reserve(text.length() * 2);
    size_t start = 0;
    while (start < text.length())
    {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        else
            ++end;
        out += EncodeChars(conv, text.substr(start, end - start));
        start = end;
    }
    return out;
}

bool Cp932::ReadFile(const wxString& path, wxString& text, size_t maxBytes)
{
    text.clear();
    // Only a regular file: a FIFO would block here for good, a folder or a
    // device claims a length it does not have.
    wxString why;
    const int fd = ReadableFile::Open(path, why);
    if (fd < 0)
    {
        ReadableFile::LogCantOpen(path, why);
        return false;
    }
    wxFile file(fd);
    const wxFileOffset length = file.Length();
    if (length < 0 || static_cast<unsigned long long>(length) > maxBytes)
    {
        ReadableFile::LogCantOpen(path, wxString::Format(wxS("%zu MiB を超えています"), maxBytes >> 20));
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    const ssize_t got = length > 0 ? file.Read(&bytes[0], bytes.size()) : 0;
    if (got < 0)
        return false;
    bytes.resize(static_cast<size_t>(got));
    text = Decode(bytes);
    return true;
}

bool Cp932::WriteFile(const wxString& path, const wxString& text)
{
    // The new text takes the file's place only once it is whole, so a full
    // disk or a kill keeps the old file. A failure to start is logged as
    // "can't open file", which is what the callers' users see.
    ReplacingFile file;
    if (!file.Open(path))
    {
        errno = file.GetError();
        wxLogSysError(_("can't open file '%s'"), path);
        return false;
    }
    const std::string bytes = Encode(text);
    file.Write(bytes.data(), bytes.size());
    if (!file.Commit())
    {
        errno = file.GetError();
        wxLogSysError(_("can't write to file '%s'"), path);
        const wxString note = file.FailureNote();
        if (!note.empty())
            wxLogError("%s", note);
        return false;
    }
    return true;
}
