#pragma once
// The record store keeps its texts in UTF-16, half the room of wxString's
// wide characters; these convert between the two. Characters beyond the
// basic plane travel as surrogate pairs.
#include <wx/string.h>

#include <string>
#include <string_view>

namespace Utf16
{
inline bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Writes text to out, which holds 2 * text.size() units; returns the count.
inline size_t From(std::wstring_view text, char16_t* out)
{
    char16_t* o = out;
    for (const wchar_t w : text)
    {
        const char32_t c = static_cast<char32_t>(w);
        if (c > 0xFFFF)
        {
            *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            *o++ = static_cast<char16_t>(c);
    }
    return static_cast<size_t>(o - out);
}

inline std::u16string From(const wxString& text)
{
    std::u16string out(2 * text.length(), u'\0');
    out.resize(From(std::wstring_view(text.wc_str(), text.length()), &out[0]));
    return out;
}

// The first chars characters of text, a surrogate pair counted as one.
inline std::u16string_view Prefix(std::u16string_view text, size_t chars)
{
    if (text.size() <= chars)
        return text;
    size_t units = 0;
    for (size_t n = 0; n < chars && units < text.size(); ++n)
        units += IsHighSurrogate(text[units]) && units + 1 < text.size() && IsLowSurrogate(text[units + 1]) ? 2 : 1;
    return text.substr(0, units);
}

inline wxString ToString(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        }
        else
            out += static_cast<wchar_t>(c);
    }
    return wxString(out);
}
} // namespace Utf16
