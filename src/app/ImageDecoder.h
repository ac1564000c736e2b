#pragma once
// Image files named in the settings are decoded by the program's own
// executable, started again with a helper argument, under limits of memory
// and time: a decoder that crashes, asserts or runs away on a hostile file
// costs that image, never the program. The child sends back the pixels
// already brought to the most the program draws, and they are checked here
// before they become an image.
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace ImageDecoder
{
// The argument that makes the executable a decoding child.
constexpr const char* ChildArgument = "--vorlisk-decode-image";

// Files beyond this are not read at all.
constexpr long long MaxFileBytes = 16LL << 20;

// What the program draws of an image at most: a logo is cut to most, an icon
// shrunk into it.
struct Fit
{
    bool cut = true;
    wxSize most;
    bool operator==(const Fit& o) const { return cut == o.cut && most == o.most; }
};

struct Limits
{
    int cpuSeconds = 2;
    int wallMilliseconds = 4000;
    long long addressSpace = 1LL << 30;
};

// Called first thing in main: when argv asks for decoding, decodes the image
// on standard input, writes the reply to standard output and ends the
// process. Otherwise returns.
void RunChildIfAsked(int argc, char** argv);

enum class Reply
{
    Image,
    TooManyPixels,
    Malformed
};

// What a child sent, checked against the fit: sides within it and within
// the decoded sides, the pixel count bound, the byte count exact. decoded is
// the image's own size, as the child reported it.
Reply Accept(const std::string& bytes, const Fit& fit, wxImage& image, wxSize& decoded);

// One decoding, running from construction; the constructor returns at once.
class Job
{
public:
    Job(const wxString& file, const Fit& fit, const Limits& limits = Limits());
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Waits for the child (reading every running child's reply meanwhile) and
    // gives the checked image; false when the file is missing or unreadable,
    // which is logged here, once.
    bool Finish(wxImage& image);

    // One round of waiting on every running child, at most until the first
    // deadline; used by Finish.
    static void Pump();

private:
    void Read();
    void End(bool kill);

    wxString m_file;
    Fit m_fit;
    wxString m_cantOpen; // why the file was not read, when it was not
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_running = false;
    bool m_exitedCleanly = false;
    std::string m_reply;
    size_t m_maxReply = 0;
    std::chrono::steady_clock::time_point m_deadline;
};
} // namespace ImageDecoder
