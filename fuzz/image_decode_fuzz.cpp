// Each input decoded as an image file the way the program decodes one, in a
// process of its own: that process may die on it, this one must not, and an
// image that comes back lies within its fit.
#include "FuzzSupport.h"
#include "app/ImageDecoder.h"

#include <cstdint>
#include <string>

namespace
{
std::string g_file;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ImageDecoder::StartDecodingProcess();
    fuzz::Start();
    g_file = fuzz::TempFolder("image_decode") + "/image";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile(g_file, data, size);
    // A logo's cut and an icon's shrink, in turn.
    const ImageDecoder::Fit fit = size % 2 ? ImageDecoder::Fit{true, wxSize(64, 16)}
                                           : ImageDecoder::Fit{false, wxSize(32, 32)};
    ImageDecoder::Job job(g_file, fit);
    wxImage image;
    if (job.Finish(image))
    {
        FUZZ_CHECK(image.IsOk());
        FUZZ_CHECK(image.GetWidth() >= 1 && image.GetWidth() <= fit.most.x);
        FUZZ_CHECK(image.GetHeight() >= 1 && image.GetHeight() <= fit.most.y);
    }
    return 0;
}
