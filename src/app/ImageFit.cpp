/*
 * Cuts or shrinks decoded images to a bound and derives a logo's bound from the display size.
 * Every result has sides of at least 1 pixel, and an image that already fits its bound comes back
 * unchanged.
 */
#include "app/Gui.h"
#include "app/ImageFit.h"

#include <algorithm>

namespace ImageFit
{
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
    // A bound of zero or less counts as 1, so every scaled side stays at least 1.
    const int mw = std::max(1, most.GetWidth()), mh = std::max(1, most.GetHeight());
    if (w <= mw && h <= mh)
        return image;
    // The smaller of the two ratios, in wide arithmetic.
    const bool byWidth = static_cast<long long>(mw) * h <= static_cast<long long>(mh) * w;
    // Example: 1000x500 into 256x256 gives 256*500 <= 256*1000, so it goes by width, to 256 wide
    // and 500*256/1000 = 128 high.
    const int nw = byWidth ? mw : static_cast<int>(std::max<long long>(1, static_cast<long long>(w) * mh / h));
    const int nh = byWidth ? static_cast<int>(std::max<long long>(1, static_cast<long long>(h) * mw / w)) : mh;
    return image.Scale(nw, nh, wxIMAGE_QUALITY_HIGH);
}

wxSize LogoRoom(const wxSize& display)
{
    return wxSize(std::max(1, display.GetWidth()), std::max(1, display.GetHeight() / 4));
}
} // namespace ImageFit
