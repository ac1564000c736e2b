// Images named in the settings are read only when their declared size is
// sane, and reach a bitmap only at a size the display holds.
#include "app/Gui.h"
#include "app/ImageFit.h"
#include "GuiTestUtil.h"
#include "../core/TestUtil.h"

#include <wx/log.h>
#include <gtest/gtest.h>
#include <chrono>

namespace
{
std::string Big32(unsigned long v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Little(unsigned long v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char(v >> (8 * i));
    return s;
}

// The headers alone: what the size is read from, nothing a decoder can use.
std::string PngHeader(unsigned long w, unsigned long h)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(w) + Big32(h) + std::string("\x08\x02\0\0\0", 5);
}
} // namespace

TEST(ImageFit, ReadsTheDeclaredSizeOfTheCommonTypes)
{
    TempDir dir;
    const std::string jpegFrame = std::string("\xFF\xC0\0\x11\x08\x01\x2C\x00\xC8", 9);
    struct Case
    {
        const char* name;
        std::string bytes;
        wxSize size;
    } cases[] = {
        {"png", PngHeader(10, 40000), wxSize(10, 40000)},
        {"png beyond int", PngHeader(0xFFFFFFFF, 1), wxSize(0x7FFFFFFF, 1)},
        {"gif", "GIF89a" + Little(65535, 2) + Little(300, 2), wxSize(65535, 300)},
        {"bmp, top-down", "BM" + std::string(16, '\0') + Little(640, 4) + Little(static_cast<unsigned long>(-480), 4),
         wxSize(640, 480)},
        // The frame header after an application segment.
        {"jpeg", std::string("\xFF\xD8\xFF\xE0\0\x06", 6) + "JFIF" + jpegFrame, wxSize(200, 300)},
        {"other", "P6\n10 10\n255\n", wxDefaultSize},
        {"truncated png", PngHeader(10, 10).substr(0, 20), wxDefaultSize},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dir.WriteBytes("image", c.bytes);
        EXPECT_EQ(ImageFit::DeclaredSize(dir / "image"), c.size);
    }
    EXPECT_EQ(ImageFit::DeclaredSize(dir / "missing"), wxDefaultSize);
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
