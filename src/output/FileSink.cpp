/*
 * Collects the text written to the file in memory and hands it to the replacing file in CP932 in
 * chunks: a line end flushes once the buffer reaches kFlushSize characters, and Close flushes the
 * rest before committing.
 */
#include "output/FileSink.h"
#include "records/Cp932.h"

namespace
{
// Text is encoded and written in pieces of about this many characters.
const size_t kFlushSize = 32768;
} // namespace

bool FileSink::Open(const wxString& path)
{
    m_buffer.clear();
    return m_file.Open(path);
}

void FileSink::Write(const wxString& text)
{
    m_buffer += text;
}

void FileSink::EndLine()
{
    // Only a line end triggers a flush, so a chunk never splits a line, and one long line can make
    // a chunk larger than kFlushSize.
    m_buffer += wxS("\r\n");
    if (m_buffer.length() >= kFlushSize)
        Flush();
}

void FileSink::Flush()
{
    if (!m_file.IsOpen() || m_buffer.empty())
        return;
    const std::string bytes = Cp932::Encode(m_buffer);
    m_file.Write(bytes.data(), bytes.size());
    m_buffer.clear();
}

bool FileSink::Close()
{
    if (!m_file.IsOpen())
        return false;
    Flush();
    return m_file.Commit();
}
