/*
 * Checks how ShownText cuts text for display. Cut keeps a limited count of characters and appends
 * an ellipsis, and Name does the same with its own limit. CutLines bounds both each line's length
 * and the number of lines. Message turns text of any size into bounded lines for a box. The Lines
 * helper splits results at line ends so their count and widths can be measured.
 */
#include "app/ShownText.h"

#include <gtest/gtest.h>

namespace
{
const wxString ellipsis(ShownText::Ellipsis);

// Each '\n' ends a line, so a trailing '\n' yields a final empty string, and empty text yields one
// empty line.
std::vector<wxString> Lines(const wxString& text)
{
    std::vector<wxString> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != wxString::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}
} // namespace

TEST(ShownText, CutKeepsShortTextsAndCutsLongOnesOnACharacter)
{
    const size_t n = ShownText::FieldChars;
    EXPECT_EQ(ShownText::Cut(wxString()), "");
    EXPECT_EQ(ShownText::Cut(wxString('a', n)), wxString('a', n));
    // One character over the limit keeps FieldChars characters and adds the ellipsis.
    EXPECT_EQ(ShownText::Cut(wxString(wxUniChar(0x6F22), n + 1)), wxString(wxUniChar(0x6F22), n) + ellipsis);
    // The length counts the ellipsis as a single character.
    EXPECT_EQ(ShownText::Cut(wxString('a', 1024 * 1024)).length(), n + 1);
    EXPECT_EQ(ShownText::Name(wxString('n', 5000)), wxString('n', ShownText::NameChars) + ellipsis);
}

TEST(ShownText, CutOfAStoredTextCountsASurrogatePairAsOneCharacter)
{
    // U+20BB7 (𠮷) takes two UTF-16 units.
    const std::u16string pair = u"\U00020BB7";
    struct Case
    {
        const char* name;
        std::u16string text;
        // The limit counts characters, so a surrogate pair counts as one even though it takes two
        // UTF-16 units.
        size_t max;
        wxString shown;
    } cases[] = {
        {"short", u"ab", 3, "ab"},
        {"pairs within the limit although the units are more", pair + pair + pair, 3,
         wxString::FromUTF8("\xF0\xA0\xAE\xB7\xF0\xA0\xAE\xB7\xF0\xA0\xAE\xB7")},
        {"a pair at the cut stays whole", u"a" + pair + u"bc", 2,
         wxString::FromUTF8("a\xF0\xA0\xAE\xB7") + ellipsis},
        {"plain text cut", u"abcdef", 4, "abcd" + ellipsis},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownText::Cut(std::u16string_view(c.text), c.max), c.shown);
    }
}

TEST(ShownText, CutLinesBoundsEachLineAndTheirNumber)
{
    // "cdef" is cut to three characters plus an ellipsis, and the line end after it is kept. With
    // four lines and a limit of two, a third line holding only the ellipsis follows.
    EXPECT_EQ(ShownText::CutLines("ab\ncdef\n", 3, 5), "ab\ncde" + ellipsis + "\n");
    EXPECT_EQ(ShownText::CutLines("1\n2\n3\n4", 9, 2), "1\n2\n" + ellipsis);
    // Exactly as many lines as allowed, a line end after the last: nothing cut.
    EXPECT_EQ(ShownText::CutLines("1\n2\n", 9, 2), "1\n2");
    EXPECT_EQ(ShownText::CutLines("", 9, 2), "");
}

TEST(ShownText, MessagesOfAnyLengthBecomeABoxOfBoundedLines)
{
    // The program's own messages pass unchanged.
    const wxString plain = wxS("ページビューワが見つかりません\n\n/usr/bin/mupdf        \n\n"
                               "パスが正しく設定されているか確認してください。");
    EXPECT_EQ(ShownText::Message(plain), plain);

    // A key of 70,000 characters, and 70,000 short lines.
    wxString manyLines;
    for (int i = 0; i < 70000; ++i)
        manyLines << "x\n";
    // One input has a single line far past the width, and the other has far too many lines.
    for (const wxString& text : {wxS("見つかりません：") + wxString('k', 70000) + wxS("\n終わり"), manyLines})
    {
        const std::vector<wxString> lines = Lines(ShownText::Message(text));
        // The one extra allows for an ellipsis, which may end a line or stand on a line of its
        // own.
        EXPECT_LE(lines.size(), ShownText::MessageLines + 1);
        for (const wxString& line : lines)
            EXPECT_LE(line.length(), ShownText::MessageWrapChars + 1);
        EXPECT_TRUE(lines.back().EndsWith(ellipsis) || lines.back() == wxS("終わり")) << lines.back();
    }
    // The long line is broken into pieces and cut; the lines after it stay.
    const std::vector<wxString> key = Lines(ShownText::Message(wxString('k', 70000) + wxS("\n終わり")));
    EXPECT_EQ(key.back(), wxS("終わり"));
    wxString joined;
    // Joining every line but the last undoes the wrapping, giving back the long line as it was
    // cut: MessageLineChars characters and one ellipsis.
    for (size_t i = 0; i + 1 < key.size(); ++i)
        joined += key[i];
    EXPECT_EQ(joined, wxString('k', ShownText::MessageLineChars) + ellipsis);
}
