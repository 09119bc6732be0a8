// Feeds arbitrary bytes to whichever picture decoder claims them: a corrupt
// or hostile picture must end in an Exception, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const reride::BitmapCodec* codec = reride::FindBitmapDecoder(data, size);
    if (codec == nullptr)
        return 0;
    reride::Bitmap picture;
    try {
        codec->Decode(data, size, picture, "fuzz");
    } catch (const reride::Exception&) {
    }
    return 0;
}
