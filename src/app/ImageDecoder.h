#pragma once
// Image files named in the settings are decoded apart from the program, each
// in a process of its own under limits of memory and time: a decoder that
// crashes, asserts or runs away on a hostile file costs that image, never the
// program. The process sends back the pixels already brought to the most the
// program draws, and they are checked here before they become an image. It
// has the least rights a decoder needs: its own descriptors only, no files,
// no core, no new privileges, a system-call filter that kills it on anything
// else, and a deadline its parent keeps.
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace ImageDecoder
{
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

// For tests: what a decoding process does once its filter is in place,
// before it decodes.
enum class Misdeed
{
    None,
    OpenFile,
    StartProcess,
    OpenSocket,
    Spin // until it is killed
};

struct Limits
{
    int cpuSeconds = 2;
    int wallMilliseconds = 4000;
    long long addressSpace = 1LL << 30;
    Misdeed misdeed = Misdeed::None;
};

// Called first thing in main, while the process is one small thread: forks
// the process that forks a decoding process for every image. Without it,
// every image is unreadable. When that process has died, the next image
// starts another by running the program again in its serving mode, which
// this call enters (and never leaves) in such a run.
void StartDecodingProcess();

// For tests: the process id of the one that forks the decoders, -1 without.
int DecodingProcessId();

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

    // Waits for the reply and gives the checked image; false when the file is
    // missing or unreadable, which is logged here, once.
    bool Finish(wxImage& image);

private:
    // The whole reply, if it came by the deadline.
    bool ReadReply();

    wxString m_file;
    Fit m_fit;
    wxString m_cantOpen; // why the file was not read, when it was not
    int m_doneFd = -1;   // the reply's length comes here when it is written
    int m_replyFd = -1;  // the reply itself, in memory the decoder writes
    bool m_tried = false; // the file was there to decode, the result not yet taken
    bool m_noDecoder = false;
    int m_setupError = 0; // the system refused what the job needs (descriptors, memory)
    std::string m_reply;
    size_t m_maxReply = 0;
    std::chrono::steady_clock::time_point m_deadline;
};
} // namespace ImageDecoder
