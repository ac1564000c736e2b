// Images named in the settings are decoded in a process of their own and
// come back as checked pixels, at a size the display holds; a file the
// decoders choke on costs the image, never the program.
#include "app/Gui.h"
#include "app/ImageDecoder.h"
#include "app/ImageFit.h"
#include "app/ImageStore.h"
#include "GuiTestUtil.h"
#include "../core/InitialFileTestUtil.h"
#include "../core/TestUtil.h"

#include <wx/dir.h>
#include <wx/mstream.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string Big32(unsigned long v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Big16(unsigned v)
{
    return {char(v >> 8), char(v)};
}

std::string Little(unsigned long long v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char(v >> (8 * i));
    return s;
}

std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

std::string Chunk(const std::string& id, const std::string& data)
{
    return id + Little(data.size(), 4) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// An animated cursor of the given frames, steps as many.
std::string Ani(const std::vector<std::string>& icons)
{
    std::string frames = "fram";
    for (const std::string& icon : icons)
        frames += Chunk("icon", icon);
    const std::string header = Little(36, 4) + Little(icons.size(), 4) + Little(icons.size(), 4) + Zeros(12) +
                               Little(1, 4) + Little(10, 4) + Little(1, 4);
    return Chunk("RIFF", "ACON" + Chunk("anih", header) + Chunk("LIST", frames));
}

const ImageDecoder::Fit Room{true, wxSize(1024, 192)};

bool Decode(const wxString& file, wxImage& image, const ImageDecoder::Fit& fit = Room,
            const ImageDecoder::Limits& limits = ImageDecoder::Limits())
{
    ImageDecoder::Job job(file, fit, limits);
    return job.Finish(image);
}

void HandlersOnce()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
}

// A process's state letter and parent, from /proc; '?' when it is gone.
char StateOf(int pid, int* parent = nullptr)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t name = line.rfind(')');
    if (name == std::string::npos || name + 4 >= line.size())
        return '?';
    if (parent)
        *parent = std::atoi(line.c_str() + name + 4);
    return line[name + 2];
}

// The decoders the serving process has running (or not yet reaped).
int DecodersOf(int server)
{
    int count = 0;
    if (DIR* dir = opendir("/proc"))
    {
        while (const dirent* entry = readdir(dir))
        {
            int parent = 0;
            const int pid = std::atoi(entry->d_name);
            if (pid > 0 && StateOf(pid, &parent) != '?' && parent == server)
                ++count;
        }
        closedir(dir);
    }
    return count;
}

// Waits, without a bound a busy machine could miss, for a condition that
// follows from a kill.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The threads a process has left (a sanitizer's runtime may add one).
int ThreadsOf(int pid)
{
    int count = 0;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str()))
    {
        while (const dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

// Ends the serving process and waits until it has, its descriptors closed
// with its last thread: the next image starts another, from the program as
// it is then.
void EndServer()
{
    const int server = ImageDecoder::DecodingProcessId();
    ASSERT_GT(server, 0);
    ASSERT_EQ(kill(server, SIGKILL), 0);
    ASSERT_TRUE(Eventually([server] { return StateOf(server) == 'Z' && ThreadsOf(server) <= 1; }));
}

// A decoder that only spins, until the limit given ends it.
ImageDecoder::Limits Spinning(int cpuSeconds, int wallMilliseconds)
{
    ImageDecoder::Limits limits;
    limits.cpuSeconds = cpuSeconds;
    limits.wallMilliseconds = wallMilliseconds;
    limits.misdeed = ImageDecoder::Misdeed::Spin;
    return limits;
}
} // namespace

// Every type the toolkit reads comes back from the decoding process with
// its pixels, a transparent colour as alpha.
TEST(ImageDecoder, EveryTypeComesBackWithItsPixels)
{
    TempDir dir;
    HandlersOnce();
    wxImage small(8, 6);
    small.SetRGB(wxRect(0, 0, 8, 6), 250, 0, 0);
    const struct
    {
        const char* name;
        wxBitmapType type;
    } written[] = {
        {"bmp", wxBITMAP_TYPE_BMP}, {"png", wxBITMAP_TYPE_PNG}, {"jpg", wxBITMAP_TYPE_JPEG},
        {"gif", wxBITMAP_TYPE_GIF}, {"tif", wxBITMAP_TYPE_TIFF}, {"pnm", wxBITMAP_TYPE_PNM},
        {"pcx", wxBITMAP_TYPE_PCX}, {"ico", wxBITMAP_TYPE_ICO},  {"cur", wxBITMAP_TYPE_CUR},
        {"tga", wxBITMAP_TYPE_TGA}, {"xpm", wxBITMAP_TYPE_XPM},
    };
    wxImage image;
    for (const auto& w : written)
    {
        SCOPED_TRACE(w.name);
        const wxString file = dir / (wxString("small.") + w.name);
        wxImage picture = small;
        // A GIF is written from a palette.
        unsigned char red[] = {0, 250}, none[] = {0, 0};
        if (w.type == wxBITMAP_TYPE_GIF)
            picture.SetPalette(wxPalette(2, red, none, none));
        ASSERT_TRUE(picture.SaveFile(file, w.type));
        ASSERT_TRUE(Decode(file, image));
        EXPECT_EQ(image.GetSize(), wxSize(8, 6));
        EXPECT_GT(image.GetRed(0, 0), 200);
        EXPECT_LT(image.GetGreen(0, 0), 50);
    }

    // Made by hand: the toolkit writes neither.
    wxMemoryOutputStream icon;
    ASSERT_TRUE(small.SaveFile(icon, wxBITMAP_TYPE_ICO));
    std::string iconBytes(icon.GetSize(), '\0');
    icon.CopyTo(&iconBytes[0], iconBytes.size());
    dir.WriteBytes("small.ani", Ani({iconBytes}));
    // One plane of two colours, a row of two bytes each.
    dir.WriteBytes("small.iff", "FORM" + Big32(4 + 28 + 14 + 20) + "ILBM" + "BMHD" + Big32(20) + Big16(8) +
                                    Big16(6) + Zeros(4) + "\x01" + Zeros(11) + "CMAP" + Big32(6) +
                                    std::string("\0\0\0\xFF\0\0", 6) + "BODY" + Big32(12) +
                                    std::string("\x80\0\x40\0\x20\0\x10\0\x08\0\x04\0", 12));
    for (const char* name : {"small.ani", "small.iff"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Decode(dir / name, image));
        EXPECT_EQ(image.GetSize(), wxSize(8, 6));
    }

    dir.WriteBytes("masked.xpm", "/* XPM */\nstatic const char *m[] = {\n\"2 1 2 1\",\n\"r c red\",\n"
                                 "\". c None\",\n\"r.\"};\n");
    ASSERT_TRUE(Decode(dir / "masked.xpm", image));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 255);
    EXPECT_EQ(image.GetAlpha(1, 0), 0);
}

// Files the decoders choke on, and files beyond the bounds: no image, one
// line in the log, and the next file is decoded as before.
TEST(ImageDecoder, HostileFilesCostOnlyTheirImage)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(4097, 4096).SaveFile(dir / "over.png", wxBITMAP_TYPE_PNG));
    {
        const int fd = ::open((dir / "big.png").fn_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "\x89PNG\r\n\x1a\n", 8), 8);
        ASSERT_EQ(::ftruncate(fd, ImageDecoder::MaxFileBytes + 1), 0);
        ::close(fd);
    }
    const struct
    {
        const char* name;
        std::string bytes; // empty: made above
        const char* logged;
    } cases[] = {
        {"truncated.pgm", "P5\n8 6\n", "Failed to load image"},
        {"junk.png", "not an image", "Failed to load image"},
        {"empty.gif", "", "Failed to load image"},
        {"header-only.gif", "GIF89a" + Little(4000, 2) + Little(4000, 2) + Zeros(3) + "," + Zeros(4) +
                                Little(4000, 2) + Little(4000, 2) + Zeros(1) + "\x08\x02\xff\xff\x00;",
         "Failed to load image"},
        {"over.png", "", "holds 4097 x 4096 pixels"},
        {"big.png", "", "16 MiB"},
    };
    wxImage image;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty() || std::strcmp(c.name, "empty.gif") == 0)
            dir.WriteBytes(c.name, c.bytes);
        LogCapture log;
        EXPECT_FALSE(Decode(dir / c.name, image));
        EXPECT_FALSE(image.IsOk());
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.Count(c.logged), 1) << log.messages[0];
    }

    // A missing file is no image, without a message.
    LogCapture log;
    EXPECT_FALSE(Decode(dir / "missing.png", image));
    EXPECT_TRUE(log.messages.empty());

    // At the pixel bound: read, cut to the room.
    ASSERT_TRUE(wxImage(4096, 4096).SaveFile(dir / "at-bound.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(Decode(dir / "at-bound.png", image));
    EXPECT_EQ(image.GetSize(), Room.most);
    ASSERT_TRUE(Decode(dir / "at-bound.png", image, {false, wxSize(256, 256)}));
    EXPECT_EQ(image.GetSize(), wxSize(256, 256));
}

// A child past its time is killed; the program goes on.
TEST(ImageDecoder, AChildPastItsTimeIsKilled)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(30, 20).SaveFile(dir / "logo.png", wxBITMAP_TYPE_PNG));
    ImageDecoder::Limits quick;
    quick.wallMilliseconds = 0;
    wxImage image;
    {
        LogCapture log;
        EXPECT_FALSE(Decode(dir / "logo.png", image, Room, quick));
        EXPECT_EQ(log.Count("Failed to load image"), 1);
    }
    EXPECT_TRUE(Decode(dir / "logo.png", image));
}

// Once its filter is in place, a decoder that opens a file, starts a process
// or opens a socket is killed, and its image is logged as unreadable.
TEST(ImageDecoder, ADecoderStepsOutsideItsFilterAndIsKilled)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(30, 20).SaveFile(dir / "logo.png", wxBITMAP_TYPE_PNG));
    wxImage image;
    for (const ImageDecoder::Misdeed misdeed :
         {ImageDecoder::Misdeed::OpenFile, ImageDecoder::Misdeed::StartProcess, ImageDecoder::Misdeed::OpenSocket})
    {
        SCOPED_TRACE(static_cast<int>(misdeed));
        ImageDecoder::Limits limits;
        limits.misdeed = misdeed;
        LogCapture log;
        EXPECT_FALSE(Decode(dir / "logo.png", image, Room, limits));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.Count("Failed to load image"), 1);
    }
    EXPECT_TRUE(Decode(dir / "logo.png", image));
}

// The deadline is kept by the serving process, whatever the signals the
// program was started with: one that ignores SIGALRM, here.
TEST(ImageDecoder, TheDeadlineIsKeptFromOutside)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(30, 20).SaveFile(dir / "logo.png", wxBITMAP_TYPE_PNG));
    struct sigaction ignore = {}, before;
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGALRM, &ignore, &before), 0);
    EndServer();
    wxImage image;
    {
        LogCapture log;
        // Far more processor time than the wait below.
        EXPECT_FALSE(Decode(dir / "logo.png", image, Room, Spinning(600, 300)));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.Count("Failed to load image"), 1) << log.messages[0];
    }
    const int server = ImageDecoder::DecodingProcessId();
    EXPECT_TRUE(Eventually([server] { return DecodersOf(server) == 0; }));
    sigaction(SIGALRM, &before, nullptr);
    EndServer();
    EXPECT_TRUE(Decode(dir / "logo.png", image));
}

// A decoder killed at its processor limit leaves no core, even where the
// program may dump one of any size.
TEST(ImageDecoder, NoCoreAfterTheProcessorLimit)
{
    TempDir dir;
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &unlimited), 0);
    const wxString folder = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));
    dir.WriteBytes("logo.png", "");
    EndServer();
    wxImage image;
    {
        LogCapture log;
        EXPECT_FALSE(Decode(dir / "logo.png", image, Room, Spinning(1, 600000)));
        EXPECT_EQ(log.Count("Failed to load image"), 1);
    }
    const int server = ImageDecoder::DecodingProcessId();
    EXPECT_TRUE(Eventually([server] { return DecodersOf(server) == 0; }));
    wxArrayString left;
    wxDir::GetAllFiles(dir.Path(), &left);
    EXPECT_EQ(left.size(), 1u) << left.back();
    wxSetWorkingDirectory(folder);
    setrlimit(RLIMIT_CORE, &before);
    EndServer();
}

// A serving process that dies is reaped. An image it had is logged as not
// decoded, not as a bad file; a later one is decoded by the next.
TEST(ImageDecoder, AServingProcessThatDiesIsReapedAndReplaced)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(30, 20).SaveFile(dir / "logo.png", wxBITMAP_TYPE_PNG));
    wxImage image;
    const int first = ImageDecoder::DecodingProcessId();
    ASSERT_GT(first, 0);
    EndServer();
    ASSERT_TRUE(Decode(dir / "logo.png", image));
    EXPECT_EQ(image.GetSize(), wxSize(30, 20));
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), -1) << "reaped";
    const int second = ImageDecoder::DecodingProcessId();
    EXPECT_NE(second, first);

    {
        ImageDecoder::Job job(dir / "logo.png", Room, Spinning(600, 600000));
        EndServer();
        LogCapture log;
        EXPECT_FALSE(job.Finish(image));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.Count("images can't be decoded"), 1) << log.messages[0];
    }
    EXPECT_TRUE(Decode(dir / "logo.png", image));
    EXPECT_EQ(waitpid(second, nullptr, WNOHANG), -1) << "reaped";
}

// A descriptor the program was given and left open reaches neither the
// serving process nor a decoder: the pipe's other end sees its close while
// a decoder runs.
TEST(ImageDecoder, NoDescriptorOfTheLauncherReachesADecoder)
{
    TempDir dir;
    dir.WriteBytes("logo.png", "");
    int launcher[2];
    ASSERT_EQ(pipe(launcher), 0);
    EndServer();
    ImageDecoder::Job job(dir / "logo.png", Room, Spinning(2, 600000));
    const int server = ImageDecoder::DecodingProcessId();
    ASSERT_TRUE(Eventually([server] { return DecodersOf(server) == 1; }));
    ::close(launcher[1]);
    pollfd end{launcher[0], POLLIN, 0};
    EXPECT_EQ(poll(&end, 1, 20000), 1);
    EXPECT_TRUE(end.revents & POLLHUP);
    EXPECT_EQ(DecodersOf(server), 1);
    ::close(launcher[0]);
    LogCapture log;
    wxImage image;
    EXPECT_FALSE(job.Finish(image));
}

// Out of descriptors once the file is open: the message says why, not that
// the file is broken, and the next file is decoded as before.
TEST(ImageDecoder, NoDescriptorsLeftIsToldAsSuch)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(30, 20).SaveFile(dir / "logo.png", wxBITMAP_TYPE_PNG));
    ImageDecoder::DecodingProcessId();
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    const int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    // Room for the file alone, and for one more at most.
    rlimit few = before;
    few.rlim_cur = static_cast<rlim_t>(lowest) + 2;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::unique_ptr<ImageDecoder::Job> job(new ImageDecoder::Job(dir / "logo.png", Room, ImageDecoder::Limits()));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    LogCapture log;
    wxImage image;
    EXPECT_FALSE(job->Finish(image));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.Count("was not read"), 1) << log.messages[0];
    EXPECT_EQ(log.Count(wxSysErrorMsgStr(EMFILE)), 1) << log.messages[0];
    EXPECT_TRUE(Decode(dir / "logo.png", image));
}

// What a child sends is checked before it becomes an image.
TEST(ImageDecoder, RepliesAreCheckedBeforeUse)
{
    const auto reply = [](uint32_t dw, uint32_t dh, uint32_t w, uint32_t h, uint32_t alpha, long long extra = 0) {
        const uint32_t header[] = {0x474d4956, dw, dh, w, h, alpha};
        std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
        const long long data = static_cast<long long>(w) * h * (alpha ? 4 : 3) + extra;
        bytes += std::string(static_cast<size_t>(std::max(0LL, data)), '\x7f');
        return bytes;
    };
    const ImageDecoder::Fit fit{true, wxSize(100, 50)};
    wxImage image;
    wxSize decoded;
    ASSERT_EQ(ImageDecoder::Accept(reply(200, 40, 100, 40, 1), fit, image, decoded), ImageDecoder::Reply::Image);
    EXPECT_EQ(image.GetSize(), wxSize(100, 40));
    EXPECT_EQ(decoded, wxSize(200, 40));
    EXPECT_EQ(image.GetRed(99, 39), 0x7f);
    EXPECT_EQ(image.GetAlpha(99, 39), 0x7f);
    EXPECT_EQ(ImageDecoder::Accept(reply(4097, 4096, 0, 0, 0), fit, image, decoded),
              ImageDecoder::Reply::TooManyPixels);

    const struct
    {
        const char* what;
        std::string bytes;
    } malformed[] = {
        {"nothing", ""},
        {"half a header", reply(10, 10, 10, 10, 0).substr(0, 12)},
        {"wrong magic", "X" + reply(10, 10, 10, 10, 0).substr(1)},
        {"no sides", reply(0, 10, 0, 10, 0)},
        {"wider than the room", reply(200, 40, 101, 40, 0)},
        {"taller than the room", reply(200, 60, 100, 51, 0)},
        {"larger than decoded", reply(50, 40, 60, 40, 0)},
        {"a byte short", reply(10, 10, 10, 10, 0, -1)},
        {"a byte over", reply(10, 10, 10, 10, 0, 1)},
        {"alpha neither on nor off", reply(10, 10, 10, 10, 2)},
        {"sides beyond any int", reply(0xFFFFFFFF, 0xFFFFFFFF, 100, 50, 0)},
    };
    for (const auto& m : malformed)
        EXPECT_EQ(ImageDecoder::Accept(m.bytes, fit, image, decoded), ImageDecoder::Reply::Malformed) << m.what;
}

// The kept images are decoded once: asked again, the same pixels, and an
// unreadable file is reported only the first time.
TEST(ImageDecoder, TheStoreDecodesEachFileOnce)
{
    TempDir dir;
    HandlersOnce();
    ASSERT_TRUE(wxImage(300, 40).SaveFile(dir / "logo.png", wxBITMAP_TYPE_PNG));
    dir.WriteBytes("junk.png", "not an image");
    ImageStore store;
    const wxImage& logo = store.Logo(dir / "logo.png", wxSize(1024, 768));
    ASSERT_TRUE(logo.IsOk());
    EXPECT_EQ(store.Logo(dir / "logo.png", wxSize(1024, 768)).GetData(), logo.GetData());
    EXPECT_EQ(store.Icon(dir / "logo.png").GetSize(), wxSize(256, 34));
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(store.Logo(dir / "junk.png", wxSize(1024, 768)).IsOk());
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST(ImageFit, LogosAreCutAndIconsScaledToTheirRoom)
{
    wxImage tall(10, 40000);
    tall.SetRGB(0, 0, 200, 10, 10);
    EXPECT_EQ(ImageFit::LogoRoom(wxSize(1024, 768)), wxSize(1024, 192));
    const wxImage logo = ImageFit::Cut(tall, ImageFit::LogoRoom(wxSize(1024, 768)));
    EXPECT_EQ(logo.GetSize(), wxSize(10, 192));
    EXPECT_EQ(logo.GetRed(0, 0), 200) << "the top left is kept";
    EXPECT_EQ(ImageFit::Cut(wxImage(300, 80), wxSize(1024, 256)).GetSize(), wxSize(300, 80));

    struct Case
    {
        wxSize image, shrunk;
    } cases[] = {
        {{10, 40000}, {1, 256}},
        {{40000, 10}, {256, 1}},
        {{512, 256}, {256, 128}},
        {{32, 32}, {32, 32}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageFit::Shrink(wxImage(c.image), wxSize(256, 256)).GetSize(), c.shrunk) << c.image.x;

    // What the cut gives becomes a bitmap.
    EXPECT_TRUE(wxBitmap(logo).IsOk());
}
