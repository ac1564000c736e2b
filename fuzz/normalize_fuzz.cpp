// FindStrings::Normalize over arbitrary characters of the basic plane.
#include "FuzzSupport.h"
#include "records/Utf16.h"
#include "search/FindStrings.h"

#include <cstdint>
#include <vector>

namespace
{
bool Folded(unsigned c)
{
    return (c >= 0x20 && c <= 0x7F) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFF9F) ||
           (c >= 0xFE50 && c <= 0xFE6B);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString text = fuzz::BmpText(data, size);
    const wxString folded = FindStrings::Normalize(text);
    FUZZ_CHECK(folded.length() <= 2 * text.length());
    FUZZ_CHECK(!text.empty() || folded.empty());

    // Each character folds on its own, and what no table covers stays.
    wxString pieces;
    for (wxUniChar c : text)
    {
        const wxString one = FindStrings::Normalize(wxString(c));
        if (!Folded(c.GetValue()))
            FUZZ_CHECK(one == wxString(c));
        pieces += one;
    }
    FUZZ_CHECK(pieces == folded);

    // Nothing that folding removes is left: no lower-case ASCII letter, no
    // hiragana letter, no half-width katakana letter, no small kana.
    for (wxUniChar c : folded)
    {
        const unsigned v = c.GetValue();
        FUZZ_CHECK(!(v >= 'a' && v <= 'z'));
        FUZZ_CHECK(!(v >= 0x3041 && v <= 0x3096));
        FUZZ_CHECK(!(v >= 0xFF66 && v <= 0xFF9D));
        FUZZ_CHECK(v != 0x30A1 && v != 0x30C3 && v != 0x30E3 && v != 0x30F5);
    }

    // The buffer form writes the same, within twice the length.
    std::vector<wchar_t> out(2 * text.length() + 1, L'#');
    const size_t n = FindStrings::Normalize(text.wc_str(), text.length(), out.data());
    FUZZ_CHECK(n == folded.length() && out[2 * text.length()] == L'#');
    FUZZ_CHECK(wxString(out.data(), n) == folded);

    // And so does the UTF-16 form the search folds.
    const std::u16string units = Utf16::From(text);
    std::vector<wchar_t> fromUnits(2 * units.size() + 1, L'#');
    const size_t m = FindStrings::Normalize(units.data(), units.size(), fromUnits.data());
    FUZZ_CHECK(m == n && fromUnits[2 * units.size()] == L'#');
    FUZZ_CHECK(wxString(fromUnits.data(), m) == folded);
    return 0;
}
