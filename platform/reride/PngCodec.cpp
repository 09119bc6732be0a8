// PNG through libpng. libpng reports errors by longjmp, so every call into it
// that may fail runs in a small function whose frame holds only plain data,
// with its own setjmp; the C++ objects live in the caller, which turns a
// failure into an Exception once the jump has landed.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Bitmap.h"
#include "Codecs.h"
#include "PixelAccess.h"
#include "Stream.h"

namespace reride {

const PngCodec kPngCodec{};

namespace {

const char kUnit[] = "PngCodec";
const char kLoad[] = "Bitmap::LoadImage";
const char kSave[] = "Bitmap::SaveImage";

struct PngContext {
    std::jmp_buf jump;
    char message[200];
    bool truncated;
};

struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

struct PngOutput {
    Stream* stream;
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int channels;
};

// What WritePixels needs for each row, all plain pointers.
struct PngRows {
    const Surface* picture;
    uint32_t* argb;
    uint8_t* bytes;
    bool alpha;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    PngContext* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", message ? message : "unknown error");
    std::longjmp(ctx->jump, 1);
}

void OnWarning(png_structp, png_const_charp)
{
    // Warnings are about ancillary chunks libpng has already dropped.
}

void ReadData(png_structp png, png_bytep out, png_size_t length)
{
    PngInput* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > in->size - in->offset) {
        static_cast<PngContext*>(png_get_error_ptr(png))->truncated = true;
        png_error(png, "PNG data is truncated");
    }
    std::memcpy(out, in->data + in->offset, length);
    in->offset += length;
}

void WriteData(png_structp png, png_bytep data, png_size_t length)
{
    PngOutput* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool written = false;
    try {
        written = length <= UINT32_MAX &&
                  out->stream->Write(data, static_cast<uint32_t>(length)) == static_cast<uint32_t>(length);
    } catch (...) {
        // An exception must not travel through libpng's C frames.
        written = false;
    }
    if (!written)
        png_error(png, "could not write the PNG data");
}

void FlushData(png_structp)
{
}

bool ReadHeader(png_structp png, png_infop info, PngContext* ctx, PngHeader* header)
{
    if (setjmp(ctx->jump))
        return false;
    // Size limits are checked by the caller with a clearer message.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    return true;
}

// Only for a size the caller has accepted: libpng allocates its row buffers
// for the announced width here.
bool PrepareRows(png_structp png, png_infop info, PngContext* ctx, PngHeader* header)
{
    if (setjmp(ctx->jump))
        return false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Everything becomes 8-bit RGB or RGBA, in the byte order of RGB888 and
    // ARGB8888 (B, G, R[, A]) so rows land straight in the bitmap.
    png_set_expand(png); // palette, grey below 8 bits, tRNS as alpha
    if (depth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->channels = png_get_channels(png, info);
    return true;
}

bool ReadPixels(png_structp png, png_infop info, PngContext* ctx, png_bytepp rows)
{
    if (setjmp(ctx->jump))
        return false;
    png_read_image(png, rows);
    // The end is read too, so that a file cut short after its pixels is
    // still reported as truncated.
    png_read_end(png, info);
    return true;
}

void FillRow(const PngRows* rows, int y)
{
    const Surface& picture = *rows->picture;
    const int width = picture.GetWidth();
    pixel::ToARGBRow(picture.GetImage() + static_cast<ptrdiff_t>(y) * picture.GetPitch(), picture.GetFormat(), width,
                     rows->argb);
    uint8_t* out = rows->bytes;
    for (int x = 0; x < width; ++x) {
        const uint32_t v = rows->argb[x];
        *out++ = static_cast<uint8_t>(v);
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v >> 16);
        if (rows->alpha)
            *out++ = static_cast<uint8_t>(v >> 24);
    }
}

bool WritePixels(png_structp png, png_infop info, PngContext* ctx, const PngRows* rows)
{
    if (setjmp(ctx->jump))
        return false;
    const int width = rows->picture->GetWidth();
    const int height = rows->picture->GetHeight();
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 rows->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < height; ++y) {
        FillRow(rows, y);
        png_write_row(png, rows->bytes);
    }
    png_write_end(png, info);
    return true;
}

// Owns the libpng structures for one read or write.
class PngHandle {
public:
    PngHandle(bool write, PngContext* ctx) : write_(write)
    {
        png_ = write ? png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx, OnError, OnWarning)
                     : png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngHandle()
    {
        if (write_)
            png_destroy_write_struct(&png_, &info_);
        else
            png_destroy_read_struct(&png_, &info_, nullptr);
    }
    PngHandle(const PngHandle&) = delete;
    PngHandle& operator=(const PngHandle&) = delete;

    bool Ok() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    bool write_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

[[noreturn]] void FailRead(const PngContext& ctx, const char* name)
{
    if (ctx.truncated)
        codec::Fail(kLoad, kUnit, name, "PNG data is truncated");
    const std::string message = std::string("corrupt PNG data (") + ctx.message + ")";
    codec::Fail(kLoad, kUnit, name, message.c_str());
}

} // namespace

bool PngCodec::HandlesExtension(const char* extension) const
{
    static const char* const kNames[] = {"png", nullptr};
    return codec::ExtensionIn(extension, kNames);
}

bool PngCodec::Recognizes(const uint8_t* data, size_t size) const
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

void PngCodec::Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const
{
    PngContext ctx{};
    PngHandle handle(false, &ctx);
    if (!handle.Ok())
        codec::Fail(kLoad, kUnit, name, "out of memory for the PNG reader");
    PngInput input{data, size, 0};
    png_set_read_fn(handle.png(), &input, ReadData);

    PngHeader header{};
    if (!ReadHeader(handle.png(), handle.info(), &ctx, &header))
        FailRead(ctx, name);
    codec::CheckSize(header.width, header.height, kLoad, kUnit, name);
    if (!PrepareRows(handle.png(), handle.info(), &ctx, &header))
        FailRead(ctx, name);
    if (header.channels != 3 && header.channels != 4)
        codec::Fail(kLoad, kUnit, name, "unsupported PNG colour layout");

    out.SetImage(static_cast<int>(header.width), static_cast<int>(header.height),
                 header.channels == 4 ? PixelFormat::ARGB8888() : PixelFormat::RGB888());
    uint8_t* pixels = out.GetImage();
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = pixels + static_cast<size_t>(y) * out.GetPitch();
    if (!ReadPixels(handle.png(), handle.info(), &ctx, rows.data()))
        FailRead(ctx, name);
}

void PngCodec::Encode(const Surface& picture, Stream& out, const char* name) const
{
    if (picture.IsEmpty())
        codec::Fail(kSave, kUnit, name, "the picture is empty");
    const PixelFormat& format = picture.GetFormat();
    bool alpha = format.alphaMask != 0;
    if (format.IsIndexed())
        for (uint32_t entry : format.palette)
            alpha = alpha || (entry >> 24) != 0xFF;

    PngContext ctx{};
    PngHandle handle(true, &ctx);
    if (!handle.Ok())
        codec::Fail(kSave, kUnit, name, "out of memory for the PNG writer");
    PngOutput output{&out};
    png_set_write_fn(handle.png(), &output, WriteData, FlushData);

    std::vector<uint32_t> argb(static_cast<size_t>(picture.GetWidth()));
    std::vector<uint8_t> bytes(static_cast<size_t>(picture.GetWidth()) * 4);
    const PngRows rows{&picture, argb.data(), bytes.data(), alpha};
    if (!WritePixels(handle.png(), handle.info(), &ctx, &rows)) {
        const std::string message = std::string("could not encode the PNG (") + ctx.message + ")";
        codec::Fail(kSave, kUnit, name, message.c_str());
    }
}

} // namespace reride
