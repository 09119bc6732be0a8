// Private to the picture units: the codec objects the table in
// BitmapCodec.cpp lists, and the checks every decoder shares.
#pragma once

#include <string>

#include "BitmapCodec.h"

namespace reride {

class PngCodec : public BitmapCodec {
public:
    constexpr PngCodec() = default;
    const char* GetName() const override { return "png"; }
    bool HandlesExtension(const char* extension) const override;
    bool Recognizes(const uint8_t* data, size_t size) const override;
    void Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const override;
    bool CanEncode() const override { return true; }
    void Encode(const Surface& picture, Stream& out, const char* name) const override;
};

class JpegCodec : public BitmapCodec {
public:
    constexpr JpegCodec() = default;
    const char* GetName() const override { return "jpg"; }
    bool HandlesExtension(const char* extension) const override;
    bool Recognizes(const uint8_t* data, size_t size) const override;
    void Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const override;
    bool CanEncode() const override { return true; }
    void Encode(const Surface& picture, Stream& out, const char* name) const override;
};

class Jp2Codec : public BitmapCodec {
public:
    constexpr Jp2Codec() = default;
    const char* GetName() const override { return "jp2"; }
    bool HandlesExtension(const char* extension) const override;
    bool Recognizes(const uint8_t* data, size_t size) const override;
    void Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const override;
    bool CanEncode() const override { return false; }
    void Encode(const Surface& picture, Stream& out, const char* name) const override;
};

// Constant-initialised, so the table can point at them from before main.
extern const PngCodec kPngCodec;
extern const JpegCodec kJpegCodec;
extern const Jp2Codec kJp2Codec;

namespace codec {

// Whether `extension` (with or without its dot, any case) is one of the
// lower-case names in the null-terminated list.
bool ExtensionIn(const char* extension, const char* const* names);

// "name: message", the text every codec error carries.
std::string Describe(const char* name, const char* message);

// Throws the codec's error: where is the Bitmap operation, unit the codec.
[[noreturn]] void Fail(const char* where, const char* unit, const char* name, const char* message);

// Refuses pictures larger than kMaxImageSide / kMaxImagePixels (or empty
// ones) before anything is allocated for them.
void CheckSize(int64_t width, int64_t height, const char* where, const char* unit, const char* name);

} // namespace codec
} // namespace reride
