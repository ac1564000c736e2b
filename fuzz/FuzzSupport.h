#pragma once
// Shared by the fuzz targets: starts wxWidgets once, keeps its log quiet, and
// tells our own failed assertions (a crash) from the framework's (reported
// once per place, then ignored: they are about its input checks, not ours).
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

// A property that does not hold is a crash for the fuzzer.
#define FUZZ_CHECK(cond)                                                                           \
    do                                                                                             \
    {                                                                                              \
        if (!(cond))                                                                               \
        {                                                                                          \
            fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);           \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

namespace fuzz
{
// Assertions in our sources and in the framework's headers (inline code our
// sources call) are ours; those inside the framework's compiled code check
// its own input and are reported once per place.
inline void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    const std::string where = std::string(file.utf8_str()) + ":" + std::to_string(line);
    const bool ours = file.StartsWith(VORLISK_SOURCE_DIR) || file.StartsWith("/usr/include/");
    static std::set<std::string> seen;
    if (!ours && !seen.insert(where).second)
        return;
    fprintf(stderr, "%s assertion at %s in %s: %s %s\n", ours ? "Our" : "Framework", where.c_str(),
            static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
            static_cast<const char*>(msg.utf8_str()));
    if (ours)
        abort();
}

// Text made of the bytes two by two (a character of the basic plane each;
// surrogate halves, which a text cannot hold alone, are skipped).
inline wxString BmpText(const uint8_t* data, size_t size)
{
    wxString text;
    for (size_t i = 0; i + 2 <= size; i += 2)
    {
        const unsigned cp = unsigned(data[i]) << 8 | data[i + 1];
        if (cp < 0xD800 || cp > 0xDFFF)
            text += wxUniChar(cp);
    }
    return text;
}

// A new folder of its own under /tmp, named after the target.
inline std::string TempFolder(const std::string& target)
{
    std::string pattern = "/tmp/vorlisk-" + target + "-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
    return pattern;
}

inline void WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(fwrite(data, 1, size, f) == size);
    fclose(f);
}

inline void Start()
{
    static wxInitializer init;
    if (!init.IsOk())
    {
        fprintf(stderr, "wxWidgets did not start\n");
        abort();
    }
    wxSetAssertHandler(OnAssert);
    wxLog::EnableLogging(false);
}
} // namespace fuzz
