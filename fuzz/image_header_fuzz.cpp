// The image header reader over the input bytes, and over a file of them: both
// agree, and a size is never negative on a side.
#include "FuzzSupport.h"
#include "app/ImageFit.h"

#include <cstdint>
#include <string>

namespace
{
std::string g_file;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Start();
    g_file = fuzz::TempFolder("image_header") + "/image";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ImageFit::Declared fromBytes = ImageFit::Inspect(data, size);
    FUZZ_CHECK(fromBytes.size == wxDefaultSize || (fromBytes.size.x >= 0 && fromBytes.size.y >= 0));
    fuzz::WriteFile(g_file, data, size);
    const ImageFit::Declared fromFile = ImageFit::Inspect(wxString(g_file));
    FUZZ_CHECK(fromFile.size == fromBytes.size && fromFile.excessive == fromBytes.excessive);
    return 0;
}
