/*
 * Wraps another log. Each message passes through ParsedFile::Named and ShownText::Message before
 * it reaches the owned log. Only m_maxMessages messages of the levels that log keeps go through
 * between flushes. Past that, only the latest is held, and the ones it pushes out are counted.
 * Flush sends the count, then the latest, then resets.
 */
#include "app/ShownLog.h"
#include "app/ShownText.h"
#include "records/ParsedFile.h"

#include <algorithm>

namespace
{
// The levels the toolkit's log keeps for its box; the others go to the
// status bar or the debug output at once.
bool IsKept(wxLogLevel level)
{
    return level <= wxLOG_Message || (level == wxLOG_Info && wxLog::GetVerbose());
}
} // namespace

ShownLog::ShownLog(wxLog* shown, size_t maxMessages) : m_shown(shown), m_maxMessages(maxMessages)
{
}

ShownLog::~ShownLog() = default;

void ShownLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (!m_shown)
        return;
    const bool kept = IsKept(level);
    // Levels the box does not keep always pass and never count. With a limit of 100, the 101st
    // kept message becomes the latest, and the 102nd pushes it into m_leftOut.
    if (!kept || m_handedOn < m_maxMessages)
    {
        m_handedOn += kept ? 1 : 0;
        m_shown->LogRecord(level, ShownText::Message(ParsedFile::Named(msg)), info);
        return;
    }
    if (m_hasLatest)
    {
        ++m_leftOut;
        // A lower wxLogLevel is more severe, so the minimum gives the worst level that was left
        // out.
        m_leftOutLevel = std::min(m_leftOutLevel, m_latestLevel);
    }
    m_hasLatest = true;
    m_latestLevel = level;
    m_latest = ShownText::Message(ParsedFile::Named(msg));
    m_latestInfo = info;
}

void ShownLog::Flush()
{
    wxLog::Flush();
    if (!m_shown)
        return;
    if (m_leftOut > 0)
        m_shown->LogRecord(m_leftOutLevel,
                           wxString::Format(wxS("…ほか %zu 件のメッセージは省きました。"), m_leftOut), m_latestInfo);
    if (m_hasLatest)
        m_shown->LogRecord(m_latestLevel, m_latest, m_latestInfo);
    m_handedOn = 0;
    m_leftOut = 0;
    m_leftOutLevel = wxLOG_Message;
    m_hasLatest = false;
    m_latest.clear();
    m_shown->Flush();
}
