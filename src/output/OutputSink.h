#pragma once
// Where the output formats write their text: the preview's buffer or the
// output file. Every line end becomes CR LF.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class OutputSink
{
public:
    virtual ~OutputSink() = default;
    virtual void Write(const wxString& text) = 0;
    virtual void EndLine() = 0;

    // A sink that keeps only the beginning of the text: a text written next
    // may be cut to LineRoom characters (to Room when it is spread over
    // lines) without changing what the sink keeps. 0 when nothing more is
    // kept; SIZE_MAX for a sink that keeps everything.
    virtual size_t LineRoom() const { return SIZE_MAX; }
    virtual size_t Room() const { return SIZE_MAX; }
};
