#include "app/Gui.h"
#include "app/ImageStore.h"
#include "app/ImageFit.h"
#include "records/InitialFile.h"

#include <sys/stat.h>

namespace
{
ImageDecoder::Fit LogoFit(const wxSize& display)
{
    return {true, ImageFit::LogoRoom(display)};
}

const ImageDecoder::Fit IconFit{false, wxSize(ImageFit::IconSide, ImageFit::IconSide)};

// Tells a file from another under the same name (a test writes one anew).
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long changed = 0;
    bool operator==(const FileId& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && changed == o.changed;
    }
};

FileId IdOf(const wxString& file)
{
    FileId id;
    struct stat st;
    if (!file.empty() && stat(file.fn_str(), &st) == 0)
        id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    return id;
}
} // namespace

struct ImageStore::Entry
{
    wxString file;
    ImageDecoder::Fit fit;
    FileId id;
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
    const FileId id = IdOf(file);
    for (Entry& e : m_entries)
        if (e.file == file && e.fit == fit && e.id == id)
            return e;
    m_entries.push_back({file, fit, id, std::make_unique<ImageDecoder::Job>(file, fit), wxImage()});
    return m_entries.back();
}

const wxImage& ImageStore::Get(const wxString& file, const ImageDecoder::Fit& fit)
{
    Entry& e = Request(file, fit);
    if (e.job)
    {
        e.job->Finish(e.image);
        e.job.reset();
    }
    return e.image;
}
