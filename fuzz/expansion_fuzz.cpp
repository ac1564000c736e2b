// The one-pass expansion of settings values against the framework's own, over
// texts made of the pieces that matter: the same value, and one counted open
// bracket for each warning the framework writes.
#include "FuzzSupport.h"
#include "records/EnvExpansion.h"

#include <wx/config.h>

namespace
{
class Warnings : public wxLog
{
public:
    size_t count = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }
};

Warnings* g_warnings = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    wxLog::EnableLogging(true);
    g_warnings = new Warnings;
    wxLog::SetActiveTarget(g_warnings);
    setenv("VORLISK_F_V", "val", 1);
    setenv("VORLISK_F_E", "", 1);
    unsetenv("VORLISK_F_U");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const pieces[] = {"$", "{", "}", "(", ")", "\\", "%", "VORLISK_F_V", "VORLISK_F_E",
                                         "VORLISK_F_U", "_", "\xC3\xA9", " ", "x"};
    const size_t n = sizeof pieces / sizeof pieces[0];
    // The framework's cost grows with the square of the open brackets.
    if (size > 256)
        return 0;
    wxString text;
    for (size_t i = 0; i < size; ++i)
        text += wxString::FromUTF8(pieces[data[i] % n]);
    g_warnings->count = 0;
    const wxString reference = wxExpandEnvVars(text);
    const EnvExpansion::Result r = EnvExpansion::Expand(text, 1 << 16);
    FUZZ_CHECK(!r.tooLong);
    FUZZ_CHECK(r.value == reference);
    FUZZ_CHECK(r.unclosed == g_warnings->count);
    return 0;
}
