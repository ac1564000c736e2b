#pragma once
#include "output/OutputSink.h"

#include <cstddef>

// Collects what the preview shows of the output: each line cut to a number
// of characters, a number of lines, and a number of characters in all, each
// cut ending in an ellipsis. The formats ask how much room is left, so a long
// field is never fetched, converted and written whole only to be cut.
class PreviewSink : public OutputSink
{
public:
    PreviewSink(size_t lineChars, size_t maxLines, size_t maxChars);
    // The preview's own limits.
    PreviewSink();

    void Write(const wxString& text) override;
    void EndLine() override;
    size_t LineRoom() const override;
    size_t Room() const override;

    const wxString& GetText() const { return m_text; }

private:
    // The rest is left out: an ellipsis ends the text.
    void Stop();

    const size_t m_lineChars;
    const size_t m_maxLines;
    const size_t m_maxChars;
    wxString m_text;
    size_t m_lineLength = 0;  // characters of the current line kept
    size_t m_lines = 0;       // line ends written
    bool m_lineCut = false;
    bool m_full = false;
};
