#pragma once
#include "output/OutputSink.h"

// Collects the output in a text, as the preview shows it.
class StringSink : public OutputSink
{
public:
    void Write(const wxString& text) override { m_text += text; }
    void EndLine() override { m_text += wxS("\r\n"); }
    const wxString& GetText() const { return m_text; }

private:
    wxString m_text;
};
