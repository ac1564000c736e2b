#include "records/Cp932.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/file.h>
#include <wx/log.h>

namespace
{
struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::wstring text;
};

class Cp932Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Cp932Decode, DecodesAndReplacesOnlyTheBadByte)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Cp932::Decode(c.bytes), wxString(c.text)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Decode,
    ::testing::Values(
        DecodeCase{"ascii", "abc,123", L"abc,123"},
        DecodeCase{"kanji", "\x93\xfa\x96\x7b", L"\u65e5\u672c"},
        DecodeCase{"halfwidth kana", "\xb1\xdd", L"\uff71\uff9d"},
        DecodeCase{"nec and ibm rows", "\x87\x40\x81\x60\x81\x7c\xfb\xfc\x87\x8a", L"\u2460\uff5e\uff0d\u9ad9\u3231"},
        DecodeCase{"0x80 alone", "a\x80" "b", L"a\ufffdb"},
        DecodeCase{"0xa0 alone", "a\xa0" "b", L"a\ufffdb"},
        DecodeCase{"0xfd alone", "\xfd\x93\xfa", L"\ufffd\u65e5"},
        DecodeCase{"lead byte at the end", "\x93\xfa\x93", L"\u65e5\ufffd"},
        DecodeCase{"lead byte before a bad trail", "\x93\x0a" "x", L"\ufffd\nx"},
        DecodeCase{"nul kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        DecodeCase{"backslash and tilde stay ascii", "\\~", L"\\~"}),
    CaseName());

TEST(Cp932Encode, RoundTripsAndMarksUnencodable)
{
    const wxString text(L"\u65e5\u672c,\uff71\u2460\uff5e\u9ad9\r\n");
    EXPECT_EQ(Cp932::Decode(Cp932::Encode(text)), text);
    // Only the characters without a CP932 form become "?", on every line.
    EXPECT_EQ(Cp932::Encode(wxString(L"a\U0001F600b\n\u00e9\u65e5")), std::string("a?b\n?\x93\xfa"));
    EXPECT_EQ(Cp932::Encode(wxString()), std::string());
    // The system converter would drop a tag character silently.
    EXPECT_EQ(Cp932::Encode(wxString(L"a\U000E0001b")), std::string("a?b"));
}

// A line holding a character CP932 lacks (as the U+FFFD of a bad byte) is
// encoded character by character: every character of the code page must
// come out as the whole line's conversion gives it, the first time and from
// what was looked up before.
TEST(Cp932Encode, CharacterByCharacterEqualsTheWholeLine)
{
    wxString every;
    for (int b = 0xA1; b <= 0xDF; ++b)
        every += Cp932::Decode(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
        {
            const wxString one = Cp932::Decode(std::string{static_cast<char>(lead), static_cast<char>(trail)});
            if (one.length() == 1 && one[0] != wxUniChar(0xFFFD))
                every += one;
        }
    ASSERT_GT(every.length(), 7000u);
    const std::string whole = Cp932::Encode(every);
    const wxString bad(wxUniChar(0xFFFD), 1000);
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(Cp932::Encode(every + bad), whole + std::string(1000, '?')) << pass;
}

TEST(Cp932File, ReadsWritesAndReportsFailure)
{
    const wxString dir = wxFileName::CreateTempFileName("vorlisk");
    wxRemoveFile(dir);
    ASSERT_TRUE(wxFileName::Mkdir(dir));
    const wxString path = dir + "/t.txt";
    ASSERT_TRUE(Cp932::WriteFile(path, wxString(L"\u65e5\u672c\r\n")));
    wxString text;
    ASSERT_TRUE(Cp932::ReadFile(path, text));
    EXPECT_EQ(text, wxString(L"\u65e5\u672c\r\n"));

    wxLogNull quiet;
    EXPECT_FALSE(Cp932::ReadFile(dir + "/missing.txt", text));
    EXPECT_FALSE(Cp932::WriteFile(dir + "/no/such/dir.txt", "x"));
    if (wxFileExists("/dev/full"))
    {
        EXPECT_FALSE(Cp932::WriteFile("/dev/full", "x"));
    }
    wxRemoveFile(path);
    wxFileName::Rmdir(dir);
}
} // namespace
