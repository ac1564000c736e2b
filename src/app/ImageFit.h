#pragma once
// Images named in the settings become bitmaps only at a size the display can
// hold: X refuses a pixmap of 32,768 pixels or more on a side and ends the
// program.
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace ImageFit
{
// Pixels of the largest picture read; a logo or an icon is a small fraction.
constexpr long long MaxPixels = 16LL * 1024 * 1024;

// The image cut to at most most, its top left kept: a logo keeps its own
// scale and loses what lies beyond the room.
wxImage Cut(const wxImage& image, const wxSize& most);

// The image scaled down, its proportions kept and no side below 1 pixel, to
// fit into most: an icon stays whole.
wxImage Shrink(const wxImage& image, const wxSize& most);

// The room of a logo on a display: its width and a quarter of its height,
// which leaves the rest of a window below the logo on screen.
wxSize LogoRoom(const wxSize& display);

// The side of an icon's picture; window managers scale it further.
constexpr int IconSide = 256;
} // namespace ImageFit
