// Starts the toolkit once, with the program's own application object as the
// hub, and runs the window tests inside it.
#include "app/Gui.h"
#include "app/DesktopLocale.h"
#include "app/ImageDecoder.h"
#include "app/VorliskApp.h"

#include <wx/log.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace
{
// Complaints written while no test ran (start-up, between tests).
std::atomic<int> complaintsOutsideTests{0};

// A complaint of the toolkit fails the test that runs when it is written, as
// it fails the end-to-end runs: it is still printed where it always was.
void Complain(const std::string& text)
{
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "the toolkit complained: " << text;
    else
        ++complaintsOutsideTests;
}

const char* Field(const GLogField* fields, gsize count, const char* key)
{
    for (gsize i = 0; i < count; ++i)
        if (g_strcmp0(fields[i].key, key) == 0 && fields[i].length < 0)
            return static_cast<const char*>(fields[i].value);
    return nullptr;
}

// Every domain's warnings and criticals: Gtk, GLib-GObject, Gdk and the rest.
GLogWriterOutput RecordingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
    {
        const char* domain = Field(fields, count, "GLIB_DOMAIN");
        const char* message = Field(fields, count, "MESSAGE");
        Complain(std::string(domain ? domain : "(no domain)") + ": " + (message ? message : ""));
    }
    return g_log_writer_default(level, fields, count, data);
}

void RecordingAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                            const wxString& msg)
{
    const wxString text = wxString::Format("%s:%d in %s: assert \"%s\" failed: %s", file, line, func, cond, msg);
    fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    Complain(std::string(text.utf8_str()));
}
}  // namespace

int main(int argc, char** argv)
{
    // Before the toolkit starts any thread, as the program does.
    ImageDecoder::StartDecodingProcess();
    UseDesktopLocale();
    ::testing::InitGoogleTest(&argc, argv);
    g_log_set_writer_func(RecordingWriter, nullptr, nullptr);
    if (!wxEntryStart(argc, argv))
        return 2;
    // An assertion would otherwise open a modal box inside a test's event loop.
    wxSetAssertHandler(RecordingAssertHandler);
    // The toolkit's log shows its messages in a modal box at the next idle
    // time, which would wait for a click inside a later test's modal run.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    if (complaintsOutsideTests > 0)
    {
        fprintf(stderr, "the toolkit complained %d times outside the tests\n", complaintsOutsideTests.load());
        result = result ? result : 1;
    }
    return result;
}
