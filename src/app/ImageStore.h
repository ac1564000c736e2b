#pragma once
// The images the settings name, each decoded once (in a process of its own,
// see ImageDecoder) and kept: the windows take them from here and never read
// the files again.
#include "app/ImageDecoder.h"

#include <list>
#include <memory>

class InitialFile;

class ImageStore
{
public:
    ImageStore();
    ~ImageStore();

    // Starts decoding every image file the settings name, all at once, so that
    // the decoding runs beside the building of the windows.
    void Start(const InitialFile& settings, const wxSize& display);

    // A logo cut to the room it has on the display, and the icon's picture:
    // empty when the file is missing or holds no image the toolkit reads
    // (which the log tells, once).
    const wxImage& Logo(const wxString& file, const wxSize& display);
    const wxImage& Icon(const wxString& file);

private:
    struct Entry;
    Entry& Request(const wxString& file, const ImageDecoder::Fit& fit);
    const wxImage& Get(const wxString& file, const ImageDecoder::Fit& fit);

    std::list<Entry> m_entries;
};
