// The codec table and the helpers the codecs share.
#include "BitmapCodec.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "Bitmap.h"
#include "Codecs.h"
#include "Exception.h"

namespace reride {

namespace {

// Order matters only for FindBitmapDecoder, and the signatures do not overlap.
const BitmapCodec* const kCodecs[] = {
    &kPngCodec,
    &kJpegCodec,
    &kJp2Codec,
};

} // namespace

const BitmapCodec* FindBitmapCodec(const char* extension)
{
    // A null extension matches no codec, so callers can pass on a missing one unchecked.
    if (extension == nullptr)
        return nullptr;
    for (const BitmapCodec* codec : kCodecs)
        if (codec->HandlesExtension(extension))
            return codec;
    return nullptr;
}

const BitmapCodec* FindBitmapDecoder(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return nullptr;
    // The first codec in table order that accepts the bytes is returned. The size goes along with
    // the data so that each codec can judge short input itself.
    for (const BitmapCodec* codec : kCodecs)
        if (codec->Recognizes(data, size))
            return codec;
    return nullptr;
}

namespace codec {

bool ExtensionIn(const char* extension, const char* const* names)
{
    if (extension == nullptr)
        return false;
    // One leading dot is skipped, so ".PNG" and "png" compare alike.
    if (*extension == '.')
        ++extension;
    for (; *names; ++names) {
        const char* a = extension;
        const char* b = *names;
        // Only the extension's side is lowered, so the names in the list must already be lower
        // case. The cast matters because tolower is undefined for negative char values.
        while (*a && *b && std::tolower(static_cast<unsigned char>(*a)) == *b) {
            ++a;
            ++b;
        }
        // Both strings must end together: "jp" against "jpg" stops with "g" left over and is no
        // match.
        if (*a == 0 && *b == 0)
            return true;
    }
    return false;
}

std::string Describe(const char* name, const char* message)
{
    std::string text = name ? name : "(unnamed picture)";
    text += ": ";
    text += message;
    return text;
}

void Fail(const char* where, const char* unit, const char* name, const char* message)
{
    throw Exception(where, Describe(name, message).c_str(), unit);
}

void CheckSize(int64_t width, int64_t height, const char* where, const char* unit, const char* name)
{
    char message[128];
    if (width <= 0 || height <= 0) {
        std::snprintf(message, sizeof message, "picture size %" PRId64 "x%" PRId64 " is empty", width, height);
        Fail(where, unit, name, message);
    }
    // The sides are tested before the product, so the multiplication cannot overflow. 8192x8192 is
    // exactly 67108864 pixels and passes; 16384x16384 has allowed sides but four times too many
    // pixels.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        std::snprintf(message, sizeof message, "picture size %" PRId64 "x%" PRId64 " is too large", width, height);
        Fail(where, unit, name, message);
    }
}

} // namespace codec
} // namespace reride
