// CsvInputFile::SplitFields in field and key mode, with and without the
// tab-only setting, over decoded database bytes.
// Byte 0: bit 0 key mode, bit 1 tab-only; byte 1: max (1 to 64); the rest is
// the CP932 text.
#include "FuzzSupport.h"
#include "records/Cp932.h"
#include "records/CsvInputFile.h"
#include "records/Utf16.h"

#include <cstdint>
#include <vector>

namespace
{
bool IsAsciiSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters that splitting may drop: separators, quotes and the white
// space that trimming takes off.
bool MayBeDropped(wxUniChar c, bool keyMode)
{
    return IsAsciiSpace(c) || c == ',' || c == '"' || (keyMode && c == 0x3000);
}

wxString Kept(const wxString& text, bool keyMode)
{
    wxString out;
    for (wxUniChar c : text)
        if (!MayBeDropped(c, keyMode))
            out += c;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool keyMode = data[0] & 1;
    const bool tabOnly = data[0] & 2;
    const int max = 1 + data[1] % 64;
    const wxString text = Cp932::Decode(reinterpret_cast<const char*>(data + 2), size - 2);

    // One guard field past max shows any write beyond the limit.
    std::vector<wxString> out(max + 1, wxString("untouched"));
    for (int i = 0; i < max; ++i)
        out[i] = "old";
    const int n = CsvInputFile::SplitFields(text, out.data(), max, keyMode, tabOnly);
    FUZZ_CHECK(out[max] == "untouched");

    // The record store's UTF-16 form of the text splits alike.
    const std::u16string units = Utf16::From(text);
    std::vector<std::u16string_view> views(max);
    std::vector<char16_t> scratch;
    FUZZ_CHECK(CsvInputFile::SplitFields(units, views.data(), max, keyMode, tabOnly, scratch) == n);
    for (int i = 0; i < max; ++i)
        FUZZ_CHECK(Utf16::ToString(views[i]) == out[i]);
    if (text.empty())
    {
        FUZZ_CHECK(n == -1);
        for (int i = 0; i < max; ++i)
            FUZZ_CHECK(out[i].empty());
        return 0;
    }
    FUZZ_CHECK(n >= 0 && n <= max);
    if (!keyMode)
        FUZZ_CHECK(n >= 1);

    wxString joined;
    for (int i = 0; i < max; ++i)
    {
        const wxString& f = out[i];
        if (i >= n)
        {
            FUZZ_CHECK(f.empty());
            continue;
        }
        if (keyMode)
            FUZZ_CHECK(!f.empty());
        if (!f.empty())
            FUZZ_CHECK(!IsAsciiSpace(f[0]) && !IsAsciiSpace(f[f.length() - 1]));
        FUZZ_CHECK(!f.Contains("\t"));
        joined += f;
    }

    // Apart from separators, quotes and trimmed blanks nothing is lost, and
    // nothing is made up; a split that met its limit keeps a prefix.
    const wxString kept = Kept(text, keyMode);
    const wxString keptFields = Kept(joined, keyMode);
    if (n < max)
        FUZZ_CHECK(keptFields == kept);
    else
        FUZZ_CHECK(kept.StartsWith(keptFields));

    // In field mode with only tabs separating, the fields are exactly the
    // trimmed pieces between the tabs.
    if (!keyMode && tabOnly)
    {
        std::vector<wxString> pieces;
        wxString piece;
        for (wxUniChar c : text)
        {
            if (c == '\t')
            {
                pieces.push_back(piece);
                piece.clear();
            }
            else
                piece += c;
        }
        pieces.push_back(piece);
        FUZZ_CHECK(n == static_cast<int>(std::min<size_t>(pieces.size(), max)));
        for (int i = 0; i < n; ++i)
        {
            wxString t = pieces[i];
            while (!t.empty() && IsAsciiSpace(t[0]))
                t.erase(0, 1);
            while (!t.empty() && IsAsciiSpace(t[t.length() - 1]))
                t.RemoveLast();
            FUZZ_CHECK(out[i] == t);
        }
    }
    return 0;
}
