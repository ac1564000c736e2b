#pragma once
// Image files named in the settings are decoded apart from the program, each
// in a process of its own under limits of memory and time: a decoder that
// crashes, asserts or runs away on a hostile file costs that image, never the
// program. The process sends back the pixels already brought to the most the
// program draws, and they are checked here before they become an image.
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

struct Limits
{
    int cpuSeconds = 2;
    int wallMilliseconds = 4000;
    long long addressSpace = 1LL << 30;
};

// Called first thing in main, while the process is one small thread: forks
// the process that forks a decoding process for every image. Without it,
// every image is unreadable.
void StartDecodingProcess();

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
    // The whole reply, read within the wait.
    bool ReadReply();

    wxString m_file;
    Fit m_fit;
    wxString m_cantOpen; // why the file was not read, when it was not
    int m_fd = -1;
    bool m_tried = false; // the file was there to decode, the result not yet taken
    std::string m_reply;
    size_t m_maxReply = 0;
    std::chrono::milliseconds m_wait{0};
};
} // namespace ImageDecoder
