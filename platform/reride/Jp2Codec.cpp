// JPEG 2000 (the .jp2 container and bare J2K codestreams) through openjpeg,
// read from memory. Decoding only: the music disk ships such pictures but
// never writes them.
#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Codecs.h"
#include "PixelAccess.h"

namespace reride {

const Jp2Codec kJp2Codec{};

namespace {

const char kUnit[] = "Jp2Codec";
const char kLoad[] = "Bitmap::LoadImage";
const char kSave[] = "Bitmap::SaveImage";

// openjpeg sets up every tile a header announces before the caller can look
// at it (up to 65535, about 10 KB and some work each); 4096 tiles cover the
// largest picture allowed cut into tiles of 128 x 128.
constexpr uint64_t kMaxTiles = 4096;

const uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
const uint8_t kJ2kSignature[4] = {0xFF, 0x4F, 0xFF, 0x51}; // SOC then SIZ

struct MemoryInput {
    const uint8_t* data;
    OPJ_UINT64 size;
    OPJ_UINT64 offset;
};

// The first error openjpeg reports is the specific one; later ones only say
// that decoding failed.
struct Messages {
    char first[200];
};

OPJ_SIZE_T ReadInput(void* buffer, OPJ_SIZE_T count, void* user)
{
    MemoryInput* in = static_cast<MemoryInput*>(user);
    if (in->offset >= in->size)
        return static_cast<OPJ_SIZE_T>(-1); // openjpeg's end-of-stream
    const OPJ_UINT64 left = in->size - in->offset;
    const OPJ_SIZE_T n = count < left ? count : static_cast<OPJ_SIZE_T>(left);
    std::memcpy(buffer, in->data + in->offset, n);
    in->offset += n;
    return n;
}

OPJ_OFF_T SkipInput(OPJ_OFF_T count, void* user)
{
    MemoryInput* in = static_cast<MemoryInput*>(user);
    if (count < 0) {
        if (static_cast<OPJ_UINT64>(-count) > in->offset)
            return -1;
        in->offset -= static_cast<OPJ_UINT64>(-count);
        return count;
    }
    if (static_cast<OPJ_UINT64>(count) > in->size - in->offset) {
        in->offset = in->size;
        return -1;
    }
    in->offset += static_cast<OPJ_UINT64>(count);
    return count;
}

OPJ_BOOL SeekInput(OPJ_OFF_T position, void* user)
{
    MemoryInput* in = static_cast<MemoryInput*>(user);
    if (position < 0 || static_cast<OPJ_UINT64>(position) > in->size)
        return OPJ_FALSE;
    in->offset = static_cast<OPJ_UINT64>(position);
    return OPJ_TRUE;
}

void OnError(const char* message, void* user)
{
    Messages* messages = static_cast<Messages*>(user);
    if (messages->first[0] || !message)
        return;
    std::snprintf(messages->first, sizeof messages->first, "%s", message);
    // openjpeg ends its messages with a line break.
    size_t n = std::strlen(messages->first);
    while (n > 0 && (messages->first[n - 1] == '\n' || messages->first[n - 1] == '\r'))
        messages->first[--n] = 0;
}

void OnQuiet(const char*, void*)
{
}

// Owns the openjpeg objects of one decode.
struct OpjResources {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    OpjResources() = default;
    OpjResources(const OpjResources&) = delete;
    OpjResources& operator=(const OpjResources&) = delete;
    ~OpjResources()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

// One component's samples brought to 8 bits, with each picture column and
// row mapped to the component's sample (nearest, for subsampled components).
class Plane {
public:
    Plane(const opj_image_t& image, const opj_image_comp_t& comp, int width, int height)
        : comp_(comp)
    {
        const uint32_t prec = comp.prec;
        max_ = (int64_t{1} << prec) - 1;
        offset_ = comp.sgnd ? int64_t{1} << (prec - 1) : 0;
        columns_.resize(static_cast<size_t>(width));
        rows_.resize(static_cast<size_t>(height));
        for (int x = 0; x < width; ++x)
            columns_[static_cast<size_t>(x)] = Index(image.x0 + static_cast<uint32_t>(x), comp.dx, comp.x0, comp.w);
        for (int y = 0; y < height; ++y)
            rows_[static_cast<size_t>(y)] = Index(image.y0 + static_cast<uint32_t>(y), comp.dy, comp.y0, comp.h);
    }

    uint32_t At(int x, int y) const
    {
        const size_t i =
            static_cast<size_t>(rows_[static_cast<size_t>(y)]) * comp_.w + columns_[static_cast<size_t>(x)];
        int64_t v = static_cast<int64_t>(comp_.data[i]) + offset_;
        v = std::max<int64_t>(0, std::min(v, max_));
        if (max_ == 255)
            return static_cast<uint32_t>(v);
        return static_cast<uint32_t>((v * 255 + max_ / 2) / max_);
    }

private:
    static uint32_t Index(uint32_t position, uint32_t step, uint32_t first, uint32_t count)
    {
        const uint32_t sample = position / step;
        if (sample < first)
            return 0;
        return std::min(sample - first, count - 1);
    }

    const opj_image_comp_t& comp_;
    int64_t max_ = 255;
    int64_t offset_ = 0;
    std::vector<uint32_t> columns_;
    std::vector<uint32_t> rows_;
};

uint64_t Big(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Whether the file was cut off: a codestream ends with EOC, and in a
// container the boxes must fit the file and the codestream box must hold a
// whole codestream. openjpeg notices truncation in many ways and names it in
// none, and misses it altogether in one case (see Decode).
bool CutShort(const uint8_t* data, size_t size, bool container)
{
    auto endsWithEoc = [](const uint8_t* p, uint64_t n) {
        while (n > 0 && p[n - 1] == 0)
            --n; // some writers pad the end with zeros
        return n >= 2 && p[n - 2] == 0xFF && p[n - 1] == 0xD9;
    };
    if (!container)
        return !endsWithEoc(data, size);
    uint64_t pos = 0;
    while (pos < size) {
        const uint64_t left = size - pos;
        if (left < 8)
            return true;
        uint64_t length = Big(data + pos, 4);
        uint64_t header = 8;
        if (length == 1) {
            if (left < 16)
                return true;
            length = Big(data + pos + 8, 8);
            header = 16;
        } else if (length == 0) {
            length = left;
        }
        if (length < header)
            return false; // damaged, not short
        if (length > left)
            return true;
        if (std::memcmp(data + pos + 4, "jp2c", 4) == 0)
            return !endsWithEoc(data + pos + header, length - header);
        pos += length;
    }
    return true; // no codestream before the end
}

// What the codestream's size segment (SIZ, right after its start marker)
// announces: the picture's size and its number of tiles.
struct Announced {
    uint64_t width;
    uint64_t height;
    uint64_t tiles;
};

// Reads the size segment of the codestream (the data itself, or a
// container's codestream box). False when it is not where it must be or
// holds impossible values: openjpeg then reports the damage.
bool ReadAnnounced(const uint8_t* data, size_t size, bool container, Announced* out)
{
    const uint8_t* codestream = data;
    uint64_t left = size;
    if (container) {
        codestream = nullptr;
        uint64_t pos = 0;
        while (!codestream && size - pos >= 8) {
            uint64_t length = Big(data + pos, 4);
            uint64_t header = 8;
            if (length == 1) {
                if (size - pos < 16)
                    return false;
                length = Big(data + pos + 8, 8);
                header = 16;
            } else if (length == 0) {
                length = size - pos;
            }
            if (length < header || length > size - pos)
                return false;
            if (std::memcmp(data + pos + 4, "jp2c", 4) == 0) {
                codestream = data + pos + header;
                left = length - header;
            }
            pos += length;
        }
        if (!codestream)
            return false;
    }
    if (left < 42 || Big(codestream, 4) != 0xFF4FFF51u)
        return false;
    const uint64_t x1 = Big(codestream + 8, 4);
    const uint64_t y1 = Big(codestream + 12, 4);
    const uint64_t x0 = Big(codestream + 16, 4);
    const uint64_t y0 = Big(codestream + 20, 4);
    const uint64_t tileWidth = Big(codestream + 24, 4);
    const uint64_t tileHeight = Big(codestream + 28, 4);
    const uint64_t tileX0 = Big(codestream + 32, 4);
    const uint64_t tileY0 = Big(codestream + 36, 4);
    if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0)
        return false;
    out->width = x1 - x0;
    out->height = y1 - y0;
    out->tiles = ((x1 - tileX0 + tileWidth - 1) / tileWidth) * ((y1 - tileY0 + tileHeight - 1) / tileHeight);
    return true;
}

[[noreturn]] void FailWith(const char* name, const Messages& messages, const char* what)
{
    std::string message = what;
    if (messages.first[0])
        message = message + " (" + messages.first + ")";
    codec::Fail(kLoad, kUnit, name, message.c_str());
}

uint32_t ToByte(double v)
{
    return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<uint32_t>(v + 0.5);
}

} // namespace

bool Jp2Codec::HandlesExtension(const char* extension) const
{
    static const char* const kNames[] = {"jp2", "j2k", "j2c", "jpc", nullptr};
    return codec::ExtensionIn(extension, kNames);
}

bool Jp2Codec::Recognizes(const uint8_t* data, size_t size) const
{
    return (size >= sizeof kJp2Signature && std::memcmp(data, kJp2Signature, sizeof kJp2Signature) == 0) ||
           (size >= sizeof kJ2kSignature && std::memcmp(data, kJ2kSignature, sizeof kJ2kSignature) == 0);
}

void Jp2Codec::Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const
{
    const bool container = size >= sizeof kJp2Signature && std::memcmp(data, kJp2Signature, sizeof kJp2Signature) == 0;
    MemoryInput input{data, size, 0};
    Messages messages{};
    OpjResources opj;

    auto fail = [&](const char* what) { FailWith(name, messages, what); };

    // Refused before openjpeg allocates for it.
    Announced announced{};
    if (ReadAnnounced(data, size, container, &announced)) {
        codec::CheckSize(static_cast<int64_t>(announced.width), static_cast<int64_t>(announced.height), kLoad, kUnit,
                         name);
        if (announced.tiles > kMaxTiles)
            fail("JPEG 2000 picture has too many tiles");
    }

    opj.stream = opj_stream_create(64 * 1024, OPJ_TRUE);
    opj.codec = opj_create_decompress(container ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!opj.stream || !opj.codec)
        fail("out of memory for the JPEG 2000 reader");
    opj_stream_set_user_data(opj.stream, &input, nullptr);
    opj_stream_set_user_data_length(opj.stream, size);
    opj_stream_set_read_function(opj.stream, ReadInput);
    opj_stream_set_skip_function(opj.stream, SkipInput);
    opj_stream_set_seek_function(opj.stream, SeekInput);
    opj_set_error_handler(opj.codec, OnError, &messages);
    opj_set_warning_handler(opj.codec, OnQuiet, nullptr);
    opj_set_info_handler(opj.codec, OnQuiet, nullptr);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(opj.codec, &parameters))
        fail("cannot set up the JPEG 2000 reader");
    // Without strict mode a cut-off file decodes "successfully" as a blurred
    // picture; it is reported as broken like any other truncated file.
    opj_decoder_set_strict_mode(opj.codec, OPJ_TRUE);

    if (!opj_read_header(opj.stream, opj.codec, &opj.image) || !opj.image)
        fail(CutShort(data, size, container) ? "JPEG 2000 data is truncated" : "corrupt JPEG 2000 header");
    const opj_image_t& header = *opj.image;
    if (header.x1 <= header.x0 || header.y1 <= header.y0)
        fail("JPEG 2000 picture has no area");
    codec::CheckSize(int64_t{header.x1} - header.x0, int64_t{header.y1} - header.y0, kLoad, kUnit, name);
    if (header.numcomps < 1 || header.numcomps > 4)
        fail("unsupported number of JPEG 2000 components");
    for (uint32_t c = 0; c < header.numcomps; ++c)
        if (header.comps[c].prec < 1 || header.comps[c].prec > 31 || header.comps[c].dx == 0 ||
            header.comps[c].dy == 0)
            fail("unsupported JPEG 2000 component layout");

    if (!opj_decode(opj.codec, opj.stream, opj.image) || !opj_end_decompress(opj.codec, opj.stream))
        fail(CutShort(data, size, container) ? "JPEG 2000 data is truncated" : "corrupt JPEG 2000 data");

    // openjpeg decodes what there is of a tile whose length runs to the end
    // of the stream (Psot 0), even in strict mode.
    if (CutShort(data, size, container))
        fail("JPEG 2000 data is truncated");

    const opj_image_t& image = *opj.image;
    const int width = static_cast<int>(image.x1 - image.x0);
    const int height = static_cast<int>(image.y1 - image.y0);
    const int count = static_cast<int>(image.numcomps);

    // The alpha component is the one the file marks as such, else the last
    // of two (grey + alpha) or four (RGB + alpha).
    int alpha = -1;
    for (int c = 0; c < count; ++c)
        if (image.comps[c].alpha && alpha < 0)
            alpha = c;
    const bool cmyk = image.color_space == OPJ_CLRSPC_CMYK && count == 4 && alpha < 0;
    if (alpha < 0 && !cmyk && (count == 2 || count == 4))
        alpha = count - 1;
    std::vector<int> colour;
    for (int c = 0; c < count; ++c)
        if (c != alpha)
            colour.push_back(c);
    if (colour.empty())
        fail("JPEG 2000 picture has no colour component");
    for (int c = 0; c < count; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31 || comp.dx == 0 ||
            comp.dy == 0)
            fail("JPEG 2000 component without samples");
    }

    std::vector<Plane> planes;
    planes.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c)
        planes.emplace_back(image, image.comps[c], width, height);

    const bool ycc = (image.color_space == OPJ_CLRSPC_SYCC || image.color_space == OPJ_CLRSPC_EYCC) &&
                     colour.size() >= 3;
    out.SetImage(width, height, alpha >= 0 ? PixelFormat::ARGB8888() : PixelFormat::RGB888());
    const PixelFormat& format = out.GetFormat();
    uint8_t* pixels = out.GetImage();
    const int bytes = format.BytesPerPixel();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * out.GetPitch();
        for (int x = 0; x < width; ++x) {
            uint32_t r;
            uint32_t g;
            uint32_t b;
            if (cmyk) {
                const uint32_t k = 255 - planes[3].At(x, y);
                r = ((255 - planes[0].At(x, y)) * k + 127) / 255;
                g = ((255 - planes[1].At(x, y)) * k + 127) / 255;
                b = ((255 - planes[2].At(x, y)) * k + 127) / 255;
            } else if (colour.size() >= 3) {
                r = planes[static_cast<size_t>(colour[0])].At(x, y);
                g = planes[static_cast<size_t>(colour[1])].At(x, y);
                b = planes[static_cast<size_t>(colour[2])].At(x, y);
                if (ycc) {
                    // Full-range YCbCr with the chroma centred on 128.
                    const double luma = r;
                    const double cb = static_cast<double>(g) - 128;
                    const double cr = static_cast<double>(b) - 128;
                    r = ToByte(luma + 1.402 * cr);
                    g = ToByte(luma - 0.344136 * cb - 0.714136 * cr);
                    b = ToByte(luma + 1.772 * cb);
                }
            } else {
                r = g = b = planes[static_cast<size_t>(colour[0])].At(x, y); // grey
            }
            const uint32_t a = alpha >= 0 ? planes[static_cast<size_t>(alpha)].At(x, y) : 255;
            pixel::Store(row + x * bytes, bytes, a << 24 | r << 16 | g << 8 | b);
        }
    }
}

void Jp2Codec::Encode(const Surface&, Stream&, const char* name) const
{
    codec::Fail(kSave, kUnit, name, "JPEG 2000 pictures cannot be written");
}

} // namespace reride
