/*
 * Keeps one decoding for each distinct pair of file and fit. Start launches jobs for the three
 * images the settings name, and Logo or Icon finds or launches the matching job. On first use it
 * waits for that job, then drops it, and from then on it serves the kept image.
 */
#include "app/Gui.h"
#include "app/ImageStore.h"
#include "app/ImageFit.h"
#include "records/InitialFile.h"

namespace
{
ImageDecoder::Fit LogoFit(const wxSize& display)
{
    return {true, ImageFit::LogoRoom(display)};
}

// Icons are shrunk, not cut, into a square of IconSide.
const ImageDecoder::Fit IconFit{false, wxSize(ImageFit::IconSide, ImageFit::IconSide)};

} // namespace

struct ImageStore::Entry
{
    wxString file;
    ImageDecoder::Fit fit;
    std::unique_ptr<ImageDecoder::Job> job;
    wxImage image;
};

ImageStore::ImageStore() = default;
ImageStore::~ImageStore() = default;

void ImageStore::Start(const InitialFile& settings, const wxSize& display)
{
    Request(settings.LogoFilename, LogoFit(display));
    Request(settings.IconFilename, IconFit);
    Request(settings.SearchLogoFilename, LogoFit(display));
}

const wxImage& ImageStore::Logo(const wxString& file, const wxSize& display)
{
    return Get(file, LogoFit(display));
}

const wxImage& ImageStore::Icon(const wxString& file)
{
    return Get(file, IconFit);
}

ImageStore::Entry& ImageStore::Request(const wxString& file, const ImageDecoder::Fit& fit)
{
    for (Entry& e : m_entries)
        if (e.file == file && e.fit == fit)
            return e;
    // A std::list keeps references to earlier entries valid while new ones are appended, so the
    // references this returns stay usable.
    m_entries.push_back({file, fit, std::make_unique<ImageDecoder::Job>(file, fit), wxImage()});
    return m_entries.back();
}

const wxImage& ImageStore::Get(const wxString& file, const ImageDecoder::Fit& fit)
{
    Entry& e = Request(file, fit);
    if (e.job)
    {
        e.job->Finish(e.image);
        // A null job marks the image as final: a later Get returns it without waiting, even when
        // Finish failed and left it empty.
        e.job.reset();
    }
    return e.image;
}
