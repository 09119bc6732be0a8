// Feeds arbitrary bytes to the TGA and BMP reading of the scene import, as a
// texture named "fuzz.tga" (a BMP is known by its signature whatever its
// name): a corrupt or hostile picture must be refused with a reason, never
// crash, hang or be taken with rows it did not fill.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ForeignPicture.h"
#include "reride/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qmscene::ForeignFormat format = qmscene::SniffForeignPicture(data, size, "fuzz.tga");
    if (format == qmscene::ForeignFormat::None)
        return 0;
    reride::Bitmap picture;
    std::string problem;
    qmscene::DecodeForeignPicture(data, size, format, 16384, picture, problem);
    return 0;
}
