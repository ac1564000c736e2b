#pragma once
// The framework's log as the program installs it: each message is cut as the
// program's own message boxes are (ShownText::Message) before the log that
// shows it (the toolkit's boxes) lays it out or keeps it, and no more than a
// bounded number of messages wait for one box. A message quoting a text of
// millions of characters would hold the box for half a minute, and thousands
// of them would fill memory before the first box shows.
#include <wx/log.h>

#include <memory>

class ShownLog : public wxLog
{
public:
    // Messages handed on between two flushes, besides the two the flush may
    // add: how many were left out, and the latest of them.
    static constexpr size_t MaxMessages = 100;

    // shown: the log that shows the messages, owned from here on (may be null).
    explicit ShownLog(wxLog* shown, size_t maxMessages = MaxMessages);
    ~ShownLog() override;

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::unique_ptr<wxLog> m_shown;
    const size_t m_maxMessages;
    size_t m_handedOn = 0;    // messages kept by the shown log since the last flush
    size_t m_leftOut = 0;     // messages beyond those, the latest not counted
    wxLogLevel m_leftOutLevel = wxLOG_Message; // the most severe of them
    bool m_hasLatest = false;
    wxLogLevel m_latestLevel = wxLOG_Message;
    wxString m_latest;
    wxLogRecordInfo m_latestInfo;
};
