#pragma once
// Environment variables in a settings value, expanded by the framework's
// rules on this platform (those of wxExpandEnvVars) in one pass: $NAME,
// ${NAME} and $(NAME) give the variable's value, a variable that is not set
// stays as written, and a backslash before "$" or "%" keeps that character.
// The framework logs a warning quoting the whole value for every bracket
// left open, so a value of thousands of them would cost its length squared;
// here they are only counted, for one message of the caller's.
#include <wx/string.h>

namespace EnvExpansion
{
struct Result
{
    wxString value;
    bool tooLong = false;     // the variables would add more than allowed; value is empty
    size_t unclosed = 0;      // references whose bracket is never closed
    size_t firstUnclosed = 0; // where the first one's closing bracket was looked for, counted from 1
    char missing = 0;         // the bracket it lacks: '}' or ')'
};

// text expanded; the values of the variables may add at most maxAdded
// characters in all.
Result Expand(const wxString& text, size_t maxAdded);
} // namespace EnvExpansion
