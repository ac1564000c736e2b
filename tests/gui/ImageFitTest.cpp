// Images named in the settings are read only when their declared size is
// sane, and reach a bitmap only at a size the display holds.
#include "app/Gui.h"
#include "app/ImageFit.h"
#include "GuiTestUtil.h"
#include "../core/InitialFileTestUtil.h"
#include "../core/TestUtil.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <gtest/gtest.h>
#include <chrono>

namespace
{
std::string Big32(unsigned long v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Little(unsigned long long v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char(v >> (8 * i));
    return s;
}

std::string Big16(unsigned v)
{
    return {char(v >> 8), char(v)};
}

std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

std::string Text(const char* format, unsigned long long a, unsigned long long b)
{
    return wxString::Format(format, a, b).ToStdString();
}

// The headers alone: what the size is read from, nothing a decoder can use.
std::string PngHeader(unsigned long w, unsigned long h)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(w) + Big32(h) + std::string("\x08\x02\0\0\0", 5);
}

// A classic TIFF whose first directory (after 8 bytes of padding) gives the
// width as a SHORT and the length as a LONG.
std::string TiffHeader(unsigned w, unsigned long h)
{
    return "II" + Little(42, 2) + Little(16, 4) + Zeros(8) + Little(2, 2) + Little(256, 2) + Little(3, 2) +
           Little(1, 4) + Little(w, 4) + Little(257, 2) + Little(4, 2) + Little(1, 4) + Little(h, 4) + Zeros(4);
}

std::string BigTiffHeader(unsigned long long w, unsigned long long h)
{
    return std::string("MM\0\x2B\0\x08\0\0", 8) + Big32(0) + Big32(16) + std::string(7, '\0') + "\x02" +
           Big16(256) + Big16(16) + Big32(0) + Big32(1) + Big32(w >> 32) + Big32(w) + Big16(257) + Big16(4) +
           Big32(0) + Big32(1) + Big32(h) + Big32(0) + Zeros(8);
}

std::string TgaHeader(unsigned w, unsigned h)
{
    return std::string("\0\0\x02", 3) + Zeros(9) + Little(w, 2) + Little(h, 2) + "\x18" + Zeros(1);
}

std::string PcxHeader(unsigned w, unsigned h)
{
    std::string s = "\x0A\x05\x01\x08" + Zeros(4) + Little(w - 1, 2) + Little(h - 1, 2) + Zeros(116);
    s[65] = 3;
    s[66] = char(w);
    s[67] = char(w >> 8);
    return s;
}

// An icon of one entry whose picture, at offset 22, is a bitmap header
// declaring w x h (its height counts the mask) or a PNG.
std::string IconHeader(unsigned long w, unsigned long h, bool png = false)
{
    const std::string picture = png ? PngHeader(w, h) : Little(40, 4) + Little(w, 4) + Little(2 * h, 4) +
                                                            Little(1, 2) + Little(32, 2) + Zeros(24);
    return std::string("\0\0\x01\0\x01\0", 6) + std::string("\x10\x10\0\0", 4) + Little(1, 2) + Little(32, 2) +
           Little(picture.size(), 4) + Little(22, 4) + picture;
}

std::string XpmHeader(unsigned long long w, unsigned long long h, int cpp = 1)
{
    return Text("/* XPM */\nstatic const char *x[] = {\n/* values */\n\"%llu %llu 1 ", w, h) +
           std::to_string(cpp) + "\",\n\"" + std::string(cpp, 'a') + " c #FF0000\",\n};\n";
}

std::string IffHeader(unsigned w, unsigned h, int planes = 1)
{
    return "FORM" + Big32(4 + 28 + 8) + "ILBM" + "BMHD" + Big32(20) + Big16(w) + Big16(h) + Zeros(4) +
           char(planes) + Zeros(11) + "BODY" + Big32(0);
}

std::string Chunk(const std::string& id, const std::string& data)
{
    return id + Little(data.size(), 4) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// An animated cursor of the given frames; steps 0 takes one per frame.
std::string Ani(const std::vector<std::string>& icons, unsigned long steps = 0)
{
    std::string frames = "fram";
    for (const std::string& icon : icons)
        frames += Chunk("icon", icon);
    const std::string header = Little(36, 4) + Little(icons.size(), 4) + Little(steps ? steps : icons.size(), 4) +
                               Zeros(12) + Little(1, 4) + Little(10, 4) + Little(1, 4);
    return Chunk("RIFF", "ACON" + Chunk("anih", header) + Chunk("LIST", frames));
}
} // namespace

TEST(ImageFit, ReadsTheDeclaredSizeOfEveryTypeTheFrameworkReads)
{
    TempDir dir;
    const std::string jpegFrame = std::string("\xFF\xC0\0\x11\x08\x01\x2C\x00\xC8", 9);
    const std::string jfif = std::string("\xFF\xD8\xFF\xE0\0\x06", 6) + "JFIF";
    std::string longJpeg = std::string("\xFF\xD8", 2);
    for (int i = 0; i < 6; ++i)
        longJpeg += std::string("\xFF\xE1\xFF\xFF", 4) + std::string(0xFFFD, 'x');
    struct Case
    {
        const char* name;
        std::string bytes;
        wxSize size;
    } cases[] = {
        {"png", PngHeader(10, 40000), wxSize(10, 40000)},
        {"png beyond int", PngHeader(0xFFFFFFFF, 1), wxSize(0x7FFFFFFF, 1)},
        {"gif", "GIF89a" + Little(65535, 2) + Little(300, 2) + Zeros(3), wxSize(65535, 300)},
        {"gif without its screen's flags", "GIF89a" + Little(65535, 2) + Little(300, 2), wxDefaultSize},
        // The decoder allocates the first picture's size, beyond the screen.
        {"gif picture beyond its screen",
         "GIF89a" + Little(1, 2) + Little(1, 2) + Zeros(3) + std::string("!\xFE\x01x\0,", 6) + Zeros(4) +
             Little(60000, 2) + Little(50000, 2) + Zeros(1),
         wxSize(60000, 50000)},
        {"bmp, top-down", "BM" + std::string(16, '\0') + Little(640, 4) + Little(static_cast<unsigned long>(-480), 4),
         wxSize(640, 480)},
        // An OS/2 bitmap's header holds 16-bit sides.
        {"bmp, core header", "BM" + Zeros(12) + Little(12, 4) + Little(100, 2) + Little(50, 2) + Little(1, 2) +
                                 Little(24, 2),
         wxSize(100, 50)},
        // The frame header after an application segment.
        {"jpeg", jfif + jpegFrame, wxSize(200, 300)},
        {"jpeg, bytes before a marker", jfif + "junk\xFF\xFF" + jpegFrame.substr(1), wxSize(200, 300)},
        {"jpeg, frame beyond 256 KiB", longJpeg + jpegFrame, wxSize(200, 300)},
        {"tiff", TiffHeader(640, 480), wxSize(640, 480)},
        {"tiff, absurd", TiffHeader(65535, 100000), wxSize(65535, 100000)},
        {"bigtiff", BigTiffHeader(300, 200), wxSize(300, 200)},
        {"tiff, directory beyond the file", TiffHeader(640, 480).substr(0, 20), wxDefaultSize},
        {"pnm", "P6\n10 10\n255\n", wxSize(10, 10)},
        {"pnm, comments", "# made\nP5\n# by hand\n100000\t\r\n70000\n255\n", wxSize(100000, 70000)},
        // Like strtoul, then kept to 32 bits.
        {"pnm, beyond 32 bits", "P6\n4294967306 -1\n255\n", wxSize(10, 0x7FFFFFFF)},
        {"pnm, bitmaps are not read", "P4\n100000 100000\n", wxDefaultSize},
        {"tga", TgaHeader(640, 480), wxSize(640, 480)},
        {"tga, absurd", TgaHeader(60000, 60000), wxSize(60000, 60000)},
        {"pcx", PcxHeader(320, 200), wxSize(320, 200)},
        {"pcx, absurd", PcxHeader(65535, 65535), wxSize(65535, 65535)},
        {"pcx, an older version is not read", "\x0A\x03" + PcxHeader(65535, 65535).substr(2), wxDefaultSize},
        {"ico", IconHeader(16, 16), wxSize(16, 16)},
        // The picture's own header counts, not the directory's byte sides.
        {"ico, absurd picture", IconHeader(30000, 30000), wxSize(30000, 30000)},
        {"ico, absurd png", IconHeader(100000, 100000, true), wxSize(100000, 100000)},
        {"xpm", XpmHeader(48, 32), wxSize(48, 32)},
        {"xpm, absurd", XpmHeader(100000, 100000), wxSize(100000, 100000)},
        {"iff", IffHeader(320, 200), wxSize(320, 200)},
        {"iff, absurd", IffHeader(65535, 65535), wxSize(65535, 65535)},
        {"ani", Ani({IconHeader(32, 32)}), wxSize(32, 32)},
        {"ani, absurd frame", Ani({IconHeader(32, 32), IconHeader(20000, 20000)}), wxSize(20000, 20000)},
        {"truncated png", PngHeader(10, 10).substr(0, 20), wxDefaultSize},
        {"truncated ico", IconHeader(16, 16).substr(0, 20), wxDefaultSize},
        {"text", "no picture, only words in a file", wxDefaultSize},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dir.WriteBytes("image", c.bytes);
        EXPECT_EQ(ImageFit::DeclaredSize(dir / "image"), c.size);
        const ImageFit::Declared fromBytes = ImageFit::Inspect(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(fromBytes.size, c.size);
        if (static_cast<long long>(c.size.x) * c.size.y <= ImageFit::MaxPixels)
        {
            EXPECT_FALSE(fromBytes.excessive);
        }
    }
    EXPECT_EQ(ImageFit::DeclaredSize(dir / "missing"), wxDefaultSize);
}

// Files whose decoding would cost beyond any sane picture for another reason
// than their size, or trip the decoder.
TEST(ImageFit, FilesTheDecodersCannotReadWithinBoundsAreRefused)
{
    std::string comments = "P6\n";
    for (int i = 0; i < 5000; ++i)
        comments += "#\n";
    comments += "10 10\n255\n";
    std::string xpmComments = XpmHeader(4, 4);
    for (int i = 0; i < 300000; ++i)
        xpmComments += "/**/ ";
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"pnm of thousands of comment lines", comments},
        {"xpm of wide keys", XpmHeader(4, 4, 64)},
        {"xpm with a comment that does not end", XpmHeader(4, 4) + "/* open"},
        {"xpm ending in a comment", "/* XPM */\n\"4 4 1 1\",\n/* end */"},
        {"xpm of many comments", xpmComments},
        {"ani of absurd steps", Ani({IconHeader(32, 32)}, 0x7FFFFFFF)},
        {"ani of more steps than frames", Ani({IconHeader(32, 32)}, 2)},
        {"ani whose frames add up", Ani(std::vector<std::string>(40, IconHeader(1000, 1000)))},
        {"iff of 30 planes", IffHeader(16, 16, 30)},
        {"pcx one pixel wide of long lines", PcxHeader(1, 65535).substr(0, 66) + "\xFF\xFF" + Zeros(60)},
        {"tga header cut short", TgaHeader(16, 16).substr(0, 12)},
        {"pcx header cut short", PcxHeader(16, 16).substr(0, 40)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ImageFit::Inspect(c.bytes.data(), c.bytes.size()).excessive);
    }
}

TEST(ImageFit, AnAbsurdDeclaredSizeIsRefusedBeforeDecoding)
{
    TempDir dir;
    // 100,000 x 100,000 pixels would be 30 GB to a decoder.
    dir.WriteBytes("huge.png", PngHeader(100000, 100000));
    wxImage image;
    wxLogNull quiet;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ImageFit::Load(dir / "huge.png", image));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(ImageFit::Load(dir / "missing.png", image));
    EXPECT_FALSE(ImageFit::Load("", image));

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxImage tall(10, 40000);
    ASSERT_TRUE(tall.SaveFile(dir / "tall.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(ImageFit::Load(dir / "tall.png", image));
    EXPECT_EQ(image.GetSize(), wxSize(10, 40000));
}

// Every type the framework reads: a small picture of it is read, one
// declaring an absurd size is refused before any decoder sees it.
TEST(ImageFit, EveryTypeIsReadSmallAndRefusedAbsurd)
{
    TempDir dir;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxImage small(8, 6);
    small.SetRGB(0, 0, 250, 0, 0);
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
        EXPECT_EQ(ImageFit::DeclaredSize(file), wxSize(8, 6));
        ASSERT_TRUE(ImageFit::Load(file, image));
        EXPECT_EQ(image.GetSize(), wxSize(8, 6));
    }

    // Made by hand: the framework writes neither.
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
        ASSERT_TRUE(ImageFit::Load(dir / name, image));
        EXPECT_EQ(image.GetSize(), wxSize(8, 6));
    }

    const struct
    {
        const char* name;
        std::string bytes;
    } absurd[] = {
        {"huge.tif", TiffHeader(50000, 50000)},
        {"huge.tif", BigTiffHeader(50000, 50000)},
        {"huge.pnm", "P6\n50000 50000\n255\n"},
        {"huge.tga", TgaHeader(50000, 50000)},
        {"huge.pcx", PcxHeader(50000, 50000)},
        {"huge.ico", IconHeader(30000, 30000)},
        {"huge.ico", IconHeader(50000, 50000, true)},
        {"huge.xpm", XpmHeader(50000, 50000)},
        {"huge.iff", IffHeader(50000, 50000)},
        {"huge.ani", Ani({IconHeader(30000, 30000)})},
        {"huge.gif", "GIF89a" + Little(1, 2) + Little(1, 2) + Zeros(3) + "," + Zeros(4) + Little(50000, 2) +
                         Little(50000, 2) + Zeros(1)},
    };
    for (const auto& a : absurd)
    {
        SCOPED_TRACE(a.bytes.substr(0, 4));
        dir.WriteBytes(a.name, a.bytes);
        LogCapture log;
        EXPECT_FALSE(ImageFit::Load(dir / a.name, image));
        EXPECT_EQ(log.Count("declares"), 1) << "refused before decoding";
    }
    LogCapture log;
    dir.WriteBytes("wide.xpm", XpmHeader(4, 4, 64));
    EXPECT_FALSE(ImageFit::Load(dir / "wide.xpm", image));
    EXPECT_EQ(log.Count("declares more than is read"), 1);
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
