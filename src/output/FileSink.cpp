#include "output/FileSink.h"
#include "records/Cp932.h"

#include <wx/crt.h>

namespace
{
// Text is encoded and written in pieces of about this many characters.
const size_t kFlushSize = 32768;
} // namespace

FileSink::~FileSink()
{
    if (m_file)
        fclose(m_file);
}

bool FileSink::Open(const wxString& path)
{
    m_failed = false;
    m_buffer.clear();
    m_file = wxFopen(path, wxS("w+b"));
    return m_file != nullptr;
}

void FileSink::Write(const wxString& text)
{
    m_buffer += text;
}

void FileSink::EndLine()
{
    m_buffer += wxS("\r\n");
    if (m_buffer.length() >= kFlushSize)
        Flush();
}

void FileSink::Flush()
{
    if (!m_file || m_buffer.empty())
        return;
    const std::string bytes = Cp932::Encode(m_buffer);
    if (fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        m_failed = true;
    m_buffer.clear();
}

bool FileSink::Close()
{
    if (!m_file)
        return false;
    Flush();
    if (fflush(m_file) != 0 || ferror(m_file))
        m_failed = true;
    if (fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}
