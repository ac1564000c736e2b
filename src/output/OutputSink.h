#pragma once
// Where the output formats write their text: the preview's buffer or the
// output file. Every line end becomes CR LF.
#include <wx/string.h>

class OutputSink
{
public:
    virtual ~OutputSink() = default;
    virtual void Write(const wxString& text) = 0;
    virtual void EndLine() = 0;
};
