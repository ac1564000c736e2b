// FindStrings::ExtractNumbers over texts rich in digits, points and minus
// signs. Byte 0: max (1 to 64); each further byte picks one character.
#include "FuzzSupport.h"
#include "search/FindStrings.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Apart from digits, the text is full of points, minus signs, letters, separators and spaces that
// numbers may or may not be made of.
const wchar_t kAlphabet[] = L"0123456789.-\uff10\uff11\uff15\uff19\uff0e\uff0d a,+x\u5e74\u3000eE";
// The minus one drops the terminating null, so data[i] % kAlphabetSize never picks it.
const size_t kAlphabetSize = sizeof kAlphabet / sizeof kAlphabet[0] - 1;

bool IsDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int max = 1 + data[0] % 64;
    wxString text;
    for (size_t i = 1; i < size; ++i)
        text += data[i] < 0xF0 ? wxUniChar(kAlphabet[data[i] % kAlphabetSize]) : wxUniChar(0x3040 + data[i]);

    // Each number found needs at least one digit, so this count bounds n and is zero exactly when
    // n is.
    int digits = 0;
    for (wxUniChar c : text)
        digits += IsDigit(c);

    // The element at max is a guard holding 12345; the check after the call shows nothing was
    // written past the limit.
    std::vector<SearchValue> out(max + 1);
    out[max].SetInteger(12345);
    const int n = FindStrings::ExtractNumbers(text, max, out.data());
    FUZZ_CHECK(out[max].IsInteger() && out[max].GetInteger() == 12345);
    FUZZ_CHECK(n >= 0 && n <= max && n <= digits);
    FUZZ_CHECK((digits > 0) == (n > 0));
    for (int i = 0; i < n; ++i)
    {
        const SearchValue& v = out[i];
        FUZZ_CHECK(std::isfinite(v.GetReal()));
        if (v.IsInteger())
            FUZZ_CHECK(v.GetReal() == static_cast<double>(v.GetInteger()));
        else
        {
            // A wrapped integer negated reaches just past the 32-bit range.
            const double t = std::trunc(v.GetReal());
            FUZZ_CHECK(std::fabs(t) <= 2147483648.0);
            // For t of 2147483648, a negated INT32_MIN, the integer is clamped to INT32_MAX;
            // smaller values convert directly.
            const int32_t expected = t >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(t);
            FUZZ_CHECK(v.GetInteger() == expected);
        }
    }

    // A larger limit finds the same numbers first; the pointer form agrees.
    std::vector<SearchValue> more(max + 8);
    const int m = FindStrings::ExtractNumbers(text.wc_str(), text.length(), max + 8, more.data());
    // m exceeds n only when the first call stopped at its limit.
    FUZZ_CHECK(m >= n && (m == n || n == max));
    for (int i = 0; i < n; ++i)
        FUZZ_CHECK(more[i].GetKind() == out[i].GetKind() && more[i].GetInteger() == out[i].GetInteger() &&
                   more[i].GetReal() == out[i].GetReal());
    return 0;
}
