/*
 * Copies the text in one pass, unescaping \$ and \%, replacing each $NAME, ${NAME} or $(NAME) with
 * the variable's value and copying unset references back as written, while counting unclosed
 * brackets for the caller.
 */
#include "records/EnvExpansion.h"

#include <wx/utils.h>
#include <wx/wxcrt.h>

namespace EnvExpansion
{
Result Expand(const wxString& text, size_t maxAdded)
{
    Result r;
    const size_t n = text.length();
    r.value.reserve(n);
    size_t added = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const wxUniChar ch = text[i];
        if (ch == '\\' && i + 1 < n && (text[i + 1] == '$' || text[i + 1] == '%'))
        {
            r.value += text[++i];
            continue;
        }
        if (ch != '$')
        {
            r.value += ch;
            continue;
        }
        char close = 0;
        size_t begin = i + 1;
        if (begin < n && (text[begin] == '{' || text[begin] == '('))
        {
            close = text[begin] == '{' ? '}' : ')';
            ++begin;
        }
        size_t end = begin;
        while (end < n && (wxIsalnum(text[end]) || text[end] == '_'))
            ++end;
        const wxString name = text.substr(begin, end - begin);
        wxString variable;
        const bool set = wxGetEnv(name, &variable);
        if (set)
        {
            added += variable.length();
            // The limit covers all values together: with maxAdded 10, two values of 6 characters
            // fail on the second, and the whole result is dropped.
            if (added > maxAdded)
            {
                r.value.clear();
                r.tooLong = true;
                return r;
            }
            r.value += variable;
        }
        else
        {
            r.value.append(text, i, begin - i);
            r.value += name;
        }
        if (close)
        {
            if (end < n && text[end] == close)
            {
                if (!set)
                    r.value += close;
                ++end;
            }
            else if (r.unclosed++ == 0)
            {
                // Counted from 1: in "${A" end is 3, so the '}' was looked for at character 4.
                r.firstUnclosed = end + 1;
                r.missing = close;
            }
        }
        // The loop's increment then resumes at end, just past the name and any closing bracket.
        i = end - 1;
    }
    return r;
}
} // namespace EnvExpansion
