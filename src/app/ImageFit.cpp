#include "app/Gui.h"
#include "app/ImageFit.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
unsigned Big16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

unsigned long Big32(const unsigned char* p)
{
    return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

unsigned Little16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

long Little32s(const unsigned char* p)
{
    const unsigned long u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
    return u >= 0x80000000UL ? static_cast<long>(u - 0x100000000LL) : static_cast<long>(u);
}

// wxSize holds int; a side beyond it is absurd anyway.
wxSize Sides(long long w, long long h)
{
    const long long most = 0x7FFFFFFF;
    return wxSize(static_cast<int>(std::min(w, most)), static_cast<int>(std::min(h, most)));
}

// The frame header of a JPEG file: segments are walked by their lengths up to
// the first start-of-frame marker.
wxSize JpegSize(const std::vector<unsigned char>& b)
{
    size_t i = 2;
    while (i + 3 < b.size())
    {
        if (b[i] != 0xFF)
            return wxDefaultSize;
        const unsigned char marker = b[i + 1];
        if (marker == 0xFF)
        {
            ++i;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return i + 8 < b.size() ? Sides(Big16(&b[i + 7]), Big16(&b[i + 5])) : wxDefaultSize;
        i += 2 + Big16(&b[i + 2]);
    }
    return wxDefaultSize;
}
} // namespace

namespace ImageFit
{
wxSize DeclaredSize(const wxString& file)
{
    // A file that cannot be read is the decoder's to report.
    wxFFile in;
    {
        wxLogNull quiet;
        in.Open(file, "rb");
    }
    if (!in.IsOpened())
        return wxDefaultSize;
    // A JPEG's frame header may follow its embedded data; what lies beyond
    // this is left to the decoder.
    std::vector<unsigned char> b(256 * 1024);
    b.resize(in.Read(b.data(), b.size()));
    const size_t n = b.size();
    const unsigned char* p = b.data();
    if (n >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Sides(Big32(p + 16), Big32(p + 20));
    if (n >= 10 && std::memcmp(p, "GIF8", 4) == 0)
        return Sides(Little16(p + 6), Little16(p + 8));
    if (n >= 26 && p[0] == 'B' && p[1] == 'M')
    {
        const long long w = Little32s(p + 18), h = Little32s(p + 22);
        return Sides(w < 0 ? -w : w, h < 0 ? -h : h);
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8)
        return JpegSize(b);
    return wxDefaultSize;
}

bool Load(const wxString& file, wxImage& image)
{
    if (file.empty() || !wxFileName::FileExists(file))
        return false;
    const wxSize declared = DeclaredSize(file);
    if (declared != wxDefaultSize &&
        static_cast<long long>(declared.GetWidth()) * declared.GetHeight() > MaxPixels)
    {
        wxLogError("Image file \"%s\" declares %d x %d pixels, more than is read.", file, declared.GetWidth(),
                   declared.GetHeight());
        return false;
    }
    return image.LoadFile(file, wxBITMAP_TYPE_ANY) && image.IsOk();
}

wxImage Cut(const wxImage& image, const wxSize& most)
{
    const int w = std::max(1, std::min(image.GetWidth(), most.GetWidth()));
    const int h = std::max(1, std::min(image.GetHeight(), most.GetHeight()));
    if (w == image.GetWidth() && h == image.GetHeight())
        return image;
    return image.GetSubImage(wxRect(0, 0, w, h));
}

wxImage Shrink(const wxImage& image, const wxSize& most)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const int mw = std::max(1, most.GetWidth()), mh = std::max(1, most.GetHeight());
    if (w <= mw && h <= mh)
        return image;
    // The smaller of the two ratios, in wide arithmetic.
    const bool byWidth = static_cast<long long>(mw) * h <= static_cast<long long>(mh) * w;
    const int nw = byWidth ? mw : static_cast<int>(std::max<long long>(1, static_cast<long long>(w) * mh / h));
    const int nh = byWidth ? static_cast<int>(std::max<long long>(1, static_cast<long long>(h) * mw / w)) : mh;
    return image.Scale(nw, nh, wxIMAGE_QUALITY_HIGH);
}

wxSize LogoRoom(const wxSize& display)
{
    return wxSize(std::max(1, display.GetWidth()), std::max(1, display.GetHeight() / 4));
}
} // namespace ImageFit
