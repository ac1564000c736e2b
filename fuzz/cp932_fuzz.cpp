// The codec over arbitrary bytes and arbitrary text.
// First byte even: the rest are file bytes to decode. Odd: the rest give
// code points (three bytes each) to encode.
#include "FuzzSupport.h"
#include "records/Cp932.h"

#include <cstdint>
#include <string>

namespace
{
const wxUniChar kReplacement(0xFFFD);

void CheckDecode(const std::string& bytes)
{
    const wxString text = Cp932::Decode(bytes);
    // Every character costs one or two bytes.
    FUZZ_CHECK(text.length() <= bytes.size());
    FUZZ_CHECK(2 * text.length() >= bytes.size());

    // Bytes below 0x40 are never part of a pair: the text decodes piece by
    // piece around them, so a bad byte cannot reach past its own line.
    wxString pieces;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i)
    {
        if (i == bytes.size() || static_cast<unsigned char>(bytes[i]) < 0x40)
        {
            pieces += Cp932::Decode(bytes.data() + start, i - start);
            if (i < bytes.size())
                pieces += wxUniChar(static_cast<unsigned char>(bytes[i]));
            start = i + 1;
        }
    }
    FUZZ_CHECK(pieces == text);

    // What decodes encodes back to the same characters; a bad byte's
    // replacement character is written as "?".
    wxString expected = text;
    expected.Replace(wxString(kReplacement), "?");
    FUZZ_CHECK(Cp932::Decode(Cp932::Encode(text)) == expected);
}

void CheckEncode(const wxString& text)
{
    const std::string bytes = Cp932::Encode(text);
    FUZZ_CHECK(bytes.size() <= 2 * text.length());
    // Each character becomes itself or "?", so the encoded text is valid and
    // just as long; ASCII passes unchanged.
    const wxString back = Cp932::Decode(bytes);
    FUZZ_CHECK(back.length() == text.length());
    for (size_t i = 0; i < text.length(); ++i)
    {
        FUZZ_CHECK(back[i] != kReplacement);
        if (text[i].IsAscii())
            FUZZ_CHECK(back[i] == text[i]);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
    {
        CheckDecode(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    wxString text;
    for (size_t i = 1; i + 3 <= size; i += 3)
    {
        uint32_t cp = (uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]) % 0x110000;
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        text += wxUniChar(cp);
    }
    CheckEncode(text);
    return 0;
}
