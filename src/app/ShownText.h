#pragma once
// What the windows measure and draw of a text read from a file. The toolkit
// measures a text whole to lay it out, so a field of millions of characters
// would hold the window for minutes; the windows show the beginning, cut on a
// character, with an ellipsis. Search and output read the store's whole text.
#include <wx/string.h>

#include <string_view>

namespace ShownText
{
// Characters of one field or field name that a window draws; no real field
// of a magazine index comes near.
constexpr size_t FieldChars = 4000;

// Characters of a field's name on a label, a column head or in a list of
// choices, where the controls around it are sized to it.
constexpr size_t NameChars = 32;

// Lines the detail window breaks one field into.
constexpr size_t FieldLines = 100;

// A message box's text: characters of one line, lines of the whole, and the
// length at which a line is broken, since the box wraps only between words.
constexpr size_t MessageLineChars = 240;
constexpr size_t MessageLines = 25;
constexpr size_t MessageWrapChars = 72;

const wxUniChar Ellipsis = 0x2026;

// The first maxChars characters of text and an ellipsis, or text when it is
// no longer.
wxString Cut(const wxString& text, size_t maxChars = FieldChars);

inline wxString Name(const wxString& name)
{
    return Cut(name, NameChars);
}

// The same for a stored UTF-16 text; converts only what is shown and never
// splits a surrogate pair.
wxString Cut(std::u16string_view text, size_t maxChars = FieldChars);

// Lines of the output dialog's preview, and its characters in all: the text
// box lays out every character it is given, a second or so per million.
constexpr size_t PreviewLines = 10000;
constexpr size_t PreviewChars = 1 << 20;

// text with each line cut to lineChars and the lines beyond maxLines
// replaced by one ellipsis.
wxString CutLines(const wxString& text, size_t lineChars, size_t maxLines);

// A message box's text: each line cut to MessageLineChars and broken into
// pieces of MessageWrapChars, the first MessageLines of them kept.
wxString Message(const wxString& text);
} // namespace ShownText
