// Picture file formats, one codec each, found in one table by file extension
// or by the file's leading bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace reride {

class Bitmap;
class Stream;
class Surface;

class BitmapCodec {
public:
    virtual ~BitmapCodec() = default;
    // Short name, also the preferred extension: "png", "jpg", "jp2".
    virtual const char* GetName() const = 0;
    virtual bool HandlesExtension(const char* extension) const = 0;
    // Whether the data begins like a file of this format.
    virtual bool Recognizes(const uint8_t* data, size_t size) const = 0;
    // Decodes into out (32-bit ARGB when the picture has alpha, else 24-bit
    // RGB). Throws an Exception naming `name` and the reason.
    virtual void Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const = 0;
    virtual bool CanEncode() const = 0;
    // Encodes the picture into the stream at its offset; throws on failure.
    virtual void Encode(const Surface& picture, Stream& out, const char* name) const = 0;
};

// The codec for an extension ("jpg", ".PNG"), or null.
const BitmapCodec* FindBitmapCodec(const char* extension);
// The codec whose signature the data carries, or null.
const BitmapCodec* FindBitmapDecoder(const uint8_t* data, size_t size);

} // namespace reride
