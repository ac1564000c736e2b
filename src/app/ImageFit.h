#pragma once
// Images named in the settings become bitmaps only at a size the display can
// hold: X refuses a pixmap of 32,768 pixels or more on a side and ends the
// program. A file declaring an absurd size is not decoded at all, since the
// decoders allocate the whole picture from the header before reading it.
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>

namespace ImageFit
{
// Pixels of the largest picture read; a logo or an icon is a small fraction.
constexpr long long MaxPixels = 16LL * 1024 * 1024;

// What a file's headers declare, read without decoding, for every type the
// framework reads. size is the largest picture a decoder would allocate
// (wxDefaultSize when no header tells it, 0 on a side it would refuse).
// excessive marks a file whose decoding would cost beyond any picture of
// MaxPixels for another reason: many frames, a header that runs on, values
// the decoder trips over.
struct Declared
{
    wxSize size = wxDefaultSize;
    bool excessive = false;
};

// The headers of a file, read in bounded pieces; nothing is decoded.
Declared Inspect(const wxString& file);

// The headers of a file whose whole content is data.
Declared Inspect(const void* data, size_t size);

// The size a file declares: Inspect(file).size.
wxSize DeclaredSize(const wxString& file);

// The image in a file, when the file exists, declares no more than MaxPixels
// and holds an image the framework reads. An absurd size is reported in the
// log like a file the framework cannot read.
bool Load(const wxString& file, wxImage& image);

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
