// Picture files: the codec table, every PNG colour type, JPEG and JPEG 2000
// decoding, writing and reading back, and damaged files of each format.
// Fixture files are made here with libpng, libjpeg and openjpeg directly so
// that the readers are checked against the reference writers.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <jpeglib.h>
#include <openjpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "support/TempDir.h"

using namespace reride;

namespace {

using Bytes = std::vector<uint8_t>;

// Row by row from the top, in the ARGB form GetPixel gives whatever the format, so pictures of
// different formats can be compared directly.
std::vector<uint32_t> Pixels(const Surface& s)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            out.push_back(s.GetPixel(x, y));
    return out;
}

// The message of the Exception the action throws, or a note that none came.
std::string ErrorOf(const std::function<void()>& action)
{
    // Exceptions of other types pass through and fail the test. The note returned when nothing was
    // thrown holds neither a path nor a reason, so checks that search the message for one of them
    // fail as they should.
    try {
        action();
    } catch (const Exception& error) {
        return error.GetMessage();
    }
    return "(no exception)";
}

// ---- PNG fixtures made with libpng -----------------------------------------

struct PngFixture {
    // The cases fill these fields by position, so their order matters.
    int width;
    int height;
    // Bits per sample, not per pixel: 1, 4, 8 and 16 are used below.
    int depth;
    int colorType;
    bool interlaced;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS for palettes
    bool colourKey = false;             // tRNS for grey / RGB
    // In the sample depth of the file: a grey key uses the last field, an RGB key the three in the
    // middle.
    png_color_16 key{};
    std::vector<Bytes> rows; // packed as the file stores them
};

// Write callback for libpng. The io pointer is the Bytes that MakePng registered with
// png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Plain-data frame for setjmp; the test aborts on a libpng error.
bool WritePngRows(png_structp png, png_infop info, const PngFixture* fixture, png_bytepp rows)
{
    // A libpng error jumps back to this point and setjmp then yields nonzero. The vectors belong
    // to MakePng, so the jump skips no destructor, and MakePng still frees the libpng structs when
    // it gets false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The header has to be set before the palette and transparency, and all three before
    // png_write_info, which puts them in the file.
    png_set_IHDR(png, info, static_cast<png_uint_32>(fixture->width), static_cast<png_uint_32>(fixture->height),
                 fixture->depth, fixture->colorType, fixture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture->palette.empty())
        png_set_PLTE(png, info, fixture->palette.data(), static_cast<int>(fixture->palette.size()));
    // The list may be shorter than the palette; entries beyond its end count as opaque.
    if (!fixture->paletteAlpha.empty())
        png_set_tRNS(png, info, fixture->paletteAlpha.data(), static_cast<int>(fixture->paletteAlpha.size()), nullptr);
    if (fixture->colourKey)
        png_set_tRNS(png, info, nullptr, 0, &fixture->key);
    png_write_info(png, info);
    // Takes the whole picture at once, because an interlaced file goes over the rows several
    // times; libpng splits them into passes itself.
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

Bytes MakePng(const PngFixture& fixture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    // libpng wants pointers to non-const rows, so it gets a copy and the fixture stays const. The
    // copy must outlive the write, as pointers refers into it.
    std::vector<Bytes> rows = fixture.rows;
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    const bool ok = WritePngRows(png, info, &fixture, pointers.data());
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(ok) << "libpng could not write the fixture";
    return out;
}

// The CRC-32 that PNG chunks carry, bit by bit: it starts from all ones, takes each byte in at the
// low end and is inverted at the end. Announcing needs it to sign a changed header.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the bit about to be shifted out is 1, and zero
        // otherwise, so the polynomial is applied exactly in the first case without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// Offset of the first match, or bytes.size() when there is none. Callers therefore compare the
// offset plus the bytes they need with the size, which fails for a missing pattern as well as for
// one too near the end.
size_t Find(const Bytes& bytes, const Bytes& pattern)
{
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) - bytes.begin());
}

// Writes four bytes, highest first, as PNG and JPEG 2000 store their numbers: 1024 becomes 00 00
// 04 00. The caller makes sure that four bytes are there.
void PutBig32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// ---- JPEG fixtures made with libjpeg ----------------------------------------

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors. The standard handler ends the process on a fatal one.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates one itself and replaces it as the data grows. It
    // remains the caller's to free, and jpeg_destroy_compress leaves it alone.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    // Must come before jpeg_set_defaults, which chooses the file's colour space and sampling from
    // it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop and also selects the row.
    // Rows are packed, width * components bytes apart.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data()) +
                       static_cast<size_t>(cinfo.next_scanline) * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and size are final once jpeg_finish_compress has run, so the copy is taken after
    // it.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// ---- JPEG 2000 fixtures made with openjpeg's encoder -------------------------

struct Component {
    // Horizontal step between samples, in picture columns; with dx = 2 the component has one
    // sample for every two columns, and dy does the same for rows.
    uint32_t dx = 1;
    uint32_t dy = 1;
    // Bits per sample; the sample function returns values in that range, for example 0 to 4095 at
    // 12 bits.
    uint32_t prec = 8;
    bool sgnd = false;
    bool alpha = false;
    std::function<int(int x, int y)> sample; // at the component's own resolution
};

// A seekable file in memory for openjpeg's stream callbacks. The next write goes to offset, which
// may lie before the end when the encoder returns to fill in a length, so bytes grows but is not
// cut.
struct MemoryOutput {
    Bytes bytes;
    size_t offset = 0;
};

OPJ_SIZE_T WriteOut(void* buffer, OPJ_SIZE_T count, void* user)
{
    MemoryOutput* out = static_cast<MemoryOutput*>(user);
    // Grows just when the write passes the end. With 100 bytes held, 4 bytes written at offset 4
    // replace those there and keep the rest.
    if (out->bytes.size() < out->offset + count)
        out->bytes.resize(out->offset + count);
    std::memcpy(out->bytes.data() + out->offset, buffer, count);
    out->offset += count;
    return count;
}

OPJ_OFF_T SkipOut(OPJ_OFF_T count, void* user)
{
    MemoryOutput* out = static_cast<MemoryOutput*>(user);
    out->offset += static_cast<size_t>(count);
    // Bytes skipped past the end are filled with zeros, so the vector reaches at least to offset.
    if (out->bytes.size() < out->offset)
        out->bytes.resize(out->offset);
    return count;
}

OPJ_BOOL SeekOut(OPJ_OFF_T position, void* user)
{
    // Sets the absolute position without resizing; a later write or skip does that if needed.
    static_cast<MemoryOutput*>(user)->offset = static_cast<size_t>(position);
    return OPJ_TRUE;
}

// Width and height are those of the whole picture. Each component gets its own smaller grid from
// dx and dy, and its sample function is called with positions in that grid.
Bytes MakeJpeg2000(bool container, int width, int height, OPJ_COLOR_SPACE space, const std::vector<Component>& comps)
{
    std::vector<opj_image_cmptparm_t> params(comps.size());
    for (size_t i = 0; i < comps.size(); ++i) {
        opj_image_cmptparm_t& p = params[i];
        std::memset(&p, 0, sizeof p);
        p.dx = comps[i].dx;
        p.dy = comps[i].dy;
        // Rounded up, so that a last odd column still has a sample: 5 columns at dx 2 give (5 + 2
        // - 1) / 2 = 3 samples.
        p.w = (static_cast<uint32_t>(width) + p.dx - 1) / p.dx;
        p.h = (static_cast<uint32_t>(height) + p.dy - 1) / p.dy;
        p.prec = comps[i].prec;
        p.sgnd = comps[i].sgnd;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(comps.size()), params.data(), space);
    // opj_image_create sets up the components but not the area of the picture, which the encoder
    // reads from these four fields.
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    for (size_t i = 0; i < comps.size(); ++i) {
        opj_image_comp_t& c = image->comps[i];
        c.alpha = comps[i].alpha ? 1 : 0;
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x)
                c.data[y * c.w + x] = comps[i].sample(static_cast<int>(x), static_cast<int>(y));
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    // Each further resolution halves the picture, and the smallest component here is 3 x 2
    // samples, so two levels are enough.
    parameters.numresolution = 2;
    // With a container the codestream is wrapped in JP2 boxes; without one the file starts
    // directly with the codestream's markers.
    opj_codec_t* codec = opj_create_compress(container ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    MemoryOutput out;
    opj_stream_t* stream = opj_stream_create(4096, OPJ_FALSE);
    // No free function is given, since out lives on this stack frame and must last until the
    // stream is destroyed.
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, WriteOut);
    opj_stream_set_skip_function(stream, SkipOut);
    opj_stream_set_seek_function(stream, SeekOut);
    // The steps depend on one another, so the first failure stops the chain; the stream, codec and
    // image are destroyed either way before the result is checked.
    const bool ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(ok) << "openjpeg could not write the fixture";
    return out.bytes;
}

// ---- the codec table ---------------------------------------------------------

TEST(CodecTable, FindsCodecsByExtensionAndSignature)
{
    // Case and one leading dot make no difference, but the rest must match in full: neither "pngx"
    // nor "pn" is taken for png. A null name means that no codec may be found.
    const std::pair<const char*, const char*> extensions[] = {
        {"png", "png"}, {".PNG", "png"}, {"jpg", "jpg"}, {"JPEG", "jpg"}, {".jpeg", "jpg"},
        {"jp2", "jp2"}, {".J2K", "jp2"}, {"gif", nullptr}, {"", nullptr}, {".", nullptr},
        {"pngx", nullptr}, {"pn", nullptr},
    };
    for (auto [extension, name] : extensions) {
        const BitmapCodec* codec = FindBitmapCodec(extension);
        // Both sides replace null by "(none)", so a missing codec compares as text and shows up in
        // the message.
        EXPECT_STREQ(codec ? codec->GetName() : "(none)", name ? name : "(none)") << extension;
    }
    EXPECT_EQ(FindBitmapCodec(nullptr), nullptr);
    EXPECT_TRUE(FindBitmapCodec("png")->CanEncode());
    EXPECT_TRUE(FindBitmapCodec("jpg")->CanEncode());
    // JPEG 2000 can be read but not written, which CodecSave relies on for picture.jp2.
    EXPECT_FALSE(FindBitmapCodec("jp2")->CanEncode());

    // Decoders are found from the first bytes alone. JPEG 2000 has two beginnings, the signature
    // box of a JP2 file and the markers of a bare codestream, and both lead to the one codec.
    const std::pair<Bytes, const char*> signatures[] = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, "png"},
        {{0xFF, 0xD8, 0xFF, 0xE0}, "jpg"},
        {{0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}, "jp2"},
        {{0xFF, 0x4F, 0xFF, 0x51, 0}, "jp2"},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, nullptr}, // too short to tell
        {{'G', 'I', 'F', '8', '9', 'a'}, nullptr},
        {{}, nullptr},
    };
    for (const auto& [bytes, name] : signatures) {
        const BitmapCodec* codec = FindBitmapDecoder(bytes.data(), bytes.size());
        EXPECT_STREQ(codec ? codec->GetName() : "(none)", name ? name : "(none)") << bytes.size() << " bytes";
    }
}

// ---- PNG ---------------------------------------------------------------------

struct PngCase {
    const char* label;
    PngFixture fixture;
    // The format the loaded picture must have: ARGB8888 where the file carries any transparency,
    // RGB888 otherwise.
    PixelFormat format;
    // In the order Pixels returns them, so the count also checks the height.
    std::vector<uint32_t> expected;
};

std::vector<PngCase> PngCases()
{
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<PngCase> cases;
    // Two palette indexes share a byte, the left pixel in the high half: 0x01 is index 0 then 1,
    // 0x23 is 2 then 3.
    cases.push_back({"palette_4bit",
                     {2, 2, 4, PNG_COLOR_TYPE_PALETTE, false, palette, {}, false, {}, {{0x01}, {0x23}}},
                     PixelFormat::RGB888(),
                     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}});
    // Two alpha values for four colours: indexes 0 and 1 get 0x00 and 0x80, while 2 and 3 are
    // opaque.
    cases.push_back({"palette_trns",
                     {2, 2, 8, PNG_COLOR_TYPE_PALETTE, false, palette, {0x00, 0x80}, false, {}, {{0, 1}, {2, 3}}},
                     PixelFormat::ARGB8888(),
                     {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF}});
    cases.push_back({"grey_8bit",
                     {2, 2, 8, PNG_COLOR_TYPE_GRAY, false, {}, {}, false, {}, {{0x00, 0x40}, {0x80, 0xFF}}},
                     PixelFormat::RGB888(),
                     {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF}});
    // One bit a pixel from the top bit down, so 0x80 is white then black and 0x40 black then
    // white; a 1 must widen to 0xFF.
    cases.push_back({"grey_1bit",
                     {2, 2, 1, PNG_COLOR_TYPE_GRAY, false, {}, {}, false, {}, {{0x80}, {0x40}}},
                     PixelFormat::RGB888(),
                     {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}});
    // Bytes alternate grey and alpha. The second pixel is fully clear yet must keep its white.
    cases.push_back({"grey_alpha",
                     {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {}, {}, false, {}, {{0x40, 0x80, 0xFF, 0x00}}},
                     PixelFormat::ARGB8888(),
                     {0x80404040, 0x00FFFFFF}});
    // The key is matched at 16 bits: 0x1234 is the key and becomes clear, then its grey is reduced
    // to 0x12. 0xABAB differs from the key and stays opaque.
    cases.push_back({"grey_16bit_key",
                     {2, 1, 16, PNG_COLOR_TYPE_GRAY, false, {}, {}, true, {0, 0, 0, 0, 0x1234},
                      {{0x12, 0x34, 0xAB, 0xAB}}},
                     PixelFormat::ARGB8888(),
                     {0x00121212, 0xFFABABAB}});
    // Both bytes of each sample are equal, so taking the high byte and scaling by 255/65535 give
    // the same 8-bit value.
    cases.push_back({"rgb_16bit",
                     {2, 1, 16, PNG_COLOR_TYPE_RGB, false, {}, {}, false, {},
                      {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56}}},
                     PixelFormat::RGB888(),
                     {0xFFFF8000, 0xFF123456}});
    cases.push_back({"rgba_16bit",
                     {1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, false, {}, {}, false, {},
                      {{0x12, 0x12, 0x34, 0x34, 0x56, 0x56, 0x80, 0x80}}},
                     PixelFormat::ARGB8888(),
                     {0x80123456}});
    // The second pixel misses the key by one step of blue and must stay opaque; the first keeps
    // its colour under an alpha of 0.
    cases.push_back({"rgb_colour_key",
                     {2, 1, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, true, {0, 0x10, 0x20, 0x30, 0},
                      {{0x10, 0x20, 0x30, 0x10, 0x20, 0x31}}},
                     PixelFormat::ARGB8888(),
                     {0x00102030, 0xFF102031}});
    // Adam7 on a 3x3 picture: every pass but the last two is tiny or empty.
    PngFixture interlaced{3, 3, 8, PNG_COLOR_TYPE_RGB, true, {}, {}, false, {}, {}};
    std::vector<uint32_t> expected;
    for (int y = 0; y < 3; ++y) {
        Bytes row;
        for (int x = 0; x < 3; ++x) {
            // Red follows the column and green the row, 0, 100 or 200, so each pixel is different
            // and one put in the wrong place by a pass shows.
            const uint8_t r = static_cast<uint8_t>(x * 100), g = static_cast<uint8_t>(y * 100), b = 7;
            row.insert(row.end(), {r, g, b});
            expected.push_back(0xFF000000u | r << 16 | g << 8 | b);
        }
        interlaced.rows.push_back(row);
    }
    cases.push_back({"interlaced", interlaced, PixelFormat::RGB888(), expected});
    return cases;
}

TEST(PngCodec, ReadsEveryColourType)
{
    qmtest::TempDir dir;
    for (const PngCase& c : PngCases()) {
        const std::string path = dir.Write(std::string(c.label) + ".png", MakePng(c.fixture));
        Bitmap b;
        // Stops here when a load throws, as the checks below would then compare an empty picture.
        ASSERT_NO_THROW(b.LoadImage(path.c_str())) << c.label;
        EXPECT_EQ(b.GetFormat(), c.format) << c.label;
        EXPECT_EQ(b.GetWidth(), c.fixture.width) << c.label;
        EXPECT_EQ(Pixels(b), c.expected) << c.label;
    }
}

TEST(PngCodec, WritesAndReadsBackExactly)
{
    qmtest::TempDir dir;
    struct Case {
        const char* label;
        PixelFormat format;
        // The format the written file loads as. It differs from format where PNG is given
        // something else to store: RGB565 comes back as RGB888, and a palette with alpha as
        // ARGB8888.
        PixelFormat readAs;
    };
    const Case cases[] = {
        {"argb", PixelFormat::ARGB8888(), PixelFormat::ARGB8888()},
        {"rgb888", PixelFormat::RGB888(), PixelFormat::RGB888()},
        {"rgb565", PixelFormat::RGB565(), PixelFormat::RGB888()},
        {"indexed_with_alpha", PixelFormat::Indexed8({0x00000000, 0xFF102030, 0x80FFFFFF}), PixelFormat::ARGB8888()},
    };
    for (const Case& c : cases) {
        Bitmap original(5, 3, c.format); // odd width: padded rows
        // An indexed picture takes its colours from its own palette, the only ones it can hold
        // exactly. For the others the factor y * 40 + x is at most 84, so blue reaches 84 * 3 =
        // 252 and no channel carries into the next; alpha runs from 0 to 240.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                original.SetPixel(x, y, c.format.IsIndexed() ? c.format.palette[static_cast<size_t>(x + y) % 3]
                                                             : 0x01000000u * static_cast<uint32_t>(x * 60) +
                                                                   0x00010203u * static_cast<uint32_t>(y * 40 + x));
        const std::string path = dir.Path() + "/" + c.label + ".PNG"; // the extension in any case
        original.SaveImage(path.c_str());
        Bitmap loaded(path.c_str());
        EXPECT_EQ(loaded.GetFormat(), c.readAs) << c.label;
        // Compared with what the original reads back, not with the values set, so the bits RGB565
        // dropped in SetPixel do not count as a loss of the file.
        EXPECT_EQ(Pixels(loaded), Pixels(original)) << c.label;
    }
}

// ---- JPEG --------------------------------------------------------------------

TEST(JpegCodec, WritesAndReadsBackWithinTolerance)
{
    qmtest::TempDir dir;
    // 33 x 17 is no multiple of JPEG's 8 x 8 blocks, so the right and bottom edges fall in partly
    // filled ones.
    Bitmap original(33, 17, PixelFormat::ARGB8888());
    // Each channel is a gentle ramp that stays within a byte, which JPEG keeps closely. The alpha
    // of 0x80 has no place in the file and must come back as 0xFF.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            original.SetPixel(x, y, 0x80000000u | static_cast<uint32_t>(x * 7) << 16 |
                                        static_cast<uint32_t>(y * 15) << 8 | static_cast<uint32_t>(200 - x * 3));
    const std::string path = dir.Path() + "/smooth.jpeg";
    original.SaveImage(path.c_str());
    Bitmap loaded(path.c_str());
    ASSERT_EQ(loaded.GetFormat(), PixelFormat::RGB888());
    ASSERT_EQ(loaded.GetWidth(), 33);
    ASSERT_EQ(loaded.GetHeight(), 17);
    int worst = 0;
    long total = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            const uint32_t a = original.GetPixel(x, y);
            const uint32_t b = loaded.GetPixel(x, y);
            EXPECT_EQ(b >> 24, 0xFFu);
            // Shifts 0, 8 and 16 visit blue, green and red; alpha is checked exactly above and
            // left out of the error.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                worst = std::max(worst, d);
                total += d;
            }
        }
    // A single sample may be off by 16, but the mean over all 33 * 17 * 3 = 1683 samples must stay
    // below 3, so a slight shift of the whole picture fails as well.
    EXPECT_LE(worst, 16);
    EXPECT_LT(static_cast<double>(total) / (33 * 17 * 3), 3.0);
}

TEST(JpegCodec, ExpandsGreyToRgb)
{
    qmtest::TempDir dir;
    Bytes samples(16 * 8);
    // Every row is the same ramp from 0 to 240 in steps of 16, one step a column.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>((i % 16) * 16);
    const std::string path = dir.Write("grey.jpg", MakeJpeg(16, 8, 1, samples));
    Bitmap b(path.c_str());
    ASSERT_EQ(b.GetFormat(), PixelFormat::RGB888());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t p = b.GetPixel(x, y);
            const int grey = static_cast<int>(p & 0xFF);
            // Rebuilds the pixel from its blue byte, so the three channels must be equal and alpha
            // 0xFF; the grey itself may differ by 6 because of the lossy coding.
            EXPECT_EQ(p, 0xFF000000u | 0x010101u * static_cast<uint32_t>(grey));
            EXPECT_NEAR(grey, x * 16, 6);
        }
}

// ---- JPEG 2000 ------------------------------------------------------------------

struct Jp2Case {
    const char* label;
    // Chooses JP2 boxes or a bare codestream, and with it the extension of the file.
    bool container;
    OPJ_COLOR_SPACE space;
    std::vector<Component> comps;
    PixelFormat format;
    // The pixel wanted at (x, y) of the full picture, even where a component has fewer samples.
    std::function<uint32_t(int x, int y)> expected;
};

// A value that changes along both axes, wrapped to a byte: (7, 0) gives 259 & 0xFF = 3. The
// factors differ, so Ramp(y, x) is another pattern and swapped axes or channels are noticed.
int Ramp(int x, int y)
{
    return (x * 37 + y * 11) & 0xFF;
}

std::vector<Jp2Case> Jp2Cases()
{
    // A component with the defaults, 8 bits unsigned at full resolution; the special cases change
    // single fields afterwards.
    auto plain = [](std::function<int(int, int)> f) {
        Component c;
        c.sample = std::move(f);
        return c;
    };
    auto grey = [](int v) { return 0xFF000000u | 0x010101u * static_cast<uint32_t>(v); };
    std::vector<Jp2Case> cases;
    const std::vector<Component> rgb = {plain(Ramp), plain([](int x, int y) { return Ramp(y, x); }),
                                        plain([](int x, int) { return x * 30; })};
    auto rgbExpected = [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(Ramp(x, y)) << 16 | static_cast<uint32_t>(Ramp(y, x)) << 8 |
               static_cast<uint32_t>(x * 30);
    };
    cases.push_back({"rgb", true, OPJ_CLRSPC_SRGB, rgb, PixelFormat::RGB888(), rgbExpected});
    cases.push_back({"codestream_rgb", false, OPJ_CLRSPC_SRGB, rgb, PixelFormat::RGB888(), rgbExpected});

    std::vector<Component> rgba = rgb;
    rgba.push_back(plain([](int x, int y) { return (x + y) * 20; }));
    rgba.back().alpha = true;
    // Captures by value, because the function is called after the locals of Jp2Cases are gone. The
    // alpha peaks at (4 + 3) * 20 = 140 in the 5 x 4 picture.
    cases.push_back({"rgba", true, OPJ_CLRSPC_SRGB, rgba, PixelFormat::ARGB8888(), [=](int x, int y) {
                         return (rgbExpected(x, y) & 0x00FFFFFF) | static_cast<uint32_t>((x + y) * 20) << 24;
                     }});
    cases.push_back({"grey", true, OPJ_CLRSPC_GRAY, {plain(Ramp)}, PixelFormat::RGB888(),
                     [=](int x, int y) { return grey(Ramp(x, y)); }});

    // 12 bits: 0, 2048 and 4095 become 0, 128 and 255.
    Component twelve = plain([](int x, int) { return x == 0 ? 0 : x == 1 ? 2048 : 4095; });
    twelve.prec = 12;
    cases.push_back({"twelve_bit", true, OPJ_CLRSPC_GRAY, {twelve}, PixelFormat::RGB888(), [=](int x, int) {
                         return grey(x == 0 ? 0 : x == 1 ? 128 : 255);
                     }});

    // Signed samples are centred: -128, 0 and 127 become 0, 128 and 255.
    Component sgnd = plain([](int x, int) { return x == 0 ? -128 : x == 1 ? 0 : 127; });
    sgnd.sgnd = true;
    cases.push_back({"signed", true, OPJ_CLRSPC_GRAY, {sgnd}, PixelFormat::RGB888(), [=](int x, int) {
                         return grey(x == 0 ? 0 : x == 1 ? 128 : 255);
                     }});

    // Green and blue at half resolution each way: each sample covers 2x2.
    std::vector<Component> half = {plain(Ramp), plain([](int x, int y) { return 40 + x * 50 + y; }),
                                   plain([](int x, int y) { return 200 - x - y * 30; })};
    // Starts at 1 to leave red at full resolution. In the 5 x 4 picture green and blue then have 3
    // x 2 samples.
    for (int i = 1; i < 3; ++i)
        half[static_cast<size_t>(i)].dx = half[static_cast<size_t>(i)].dy = 2;
    // Integer division finds the sample that covers a pixel, without smoothing between samples:
    // (4, 3) uses sample (2, 1), so green is 40 + 100 + 1 = 141 and blue 200 - 2 - 30 = 168.
    cases.push_back({"subsampled", true, OPJ_CLRSPC_SRGB, half, PixelFormat::RGB888(), [](int x, int y) {
                         return 0xFF000000u | static_cast<uint32_t>(Ramp(x, y)) << 16 |
                                static_cast<uint32_t>(40 + (x / 2) * 50 + y / 2) << 8 |
                                static_cast<uint32_t>(200 - x / 2 - (y / 2) * 30);
                     }});
    return cases;
}

TEST(Jp2Codec, ReadsComponentLayouts)
{
    qmtest::TempDir dir;
    for (const Jp2Case& c : Jp2Cases()) {
        const int width = 5;
        const int height = 4;
        const Bytes file = MakeJpeg2000(c.container, width, height, c.space, c.comps);
        const std::string path = dir.Write(std::string(c.label) + (c.container ? ".jp2" : ".j2k"), file);
        Bitmap b;
        // The second load runs just when the first has thrown, to put the reason in the failure
        // message.
        ASSERT_NO_THROW(b.LoadImage(path.c_str())) << c.label << ": " << ErrorOf([&] { b.LoadImage(path.c_str()); });
        EXPECT_EQ(b.GetFormat(), c.format) << c.label;
        ASSERT_EQ(b.GetWidth(), width) << c.label;
        ASSERT_EQ(b.GetHeight(), height) << c.label;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(b.GetPixel(x, y), c.expected(x, y)) << c.label << " at " << x << "," << y;
    }
}

// ---- damaged files -------------------------------------------------------------

struct Sample {
    // Also the file extension, and the key by which Announcing and the corrupt-file test choose
    // the format.
    const char* label;
    Bytes bytes;
};

// One valid file of each format, large enough to be cut in several places.
std::vector<Sample> ValidSamples(const qmtest::TempDir& dir)
{
    Bitmap picture(24, 16, PixelFormat::ARGB8888());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(Ramp(x, y)) << 16 |
                                       static_cast<uint32_t>(Ramp(y, x)) << 8 | static_cast<uint32_t>(x * 10));
    // The order png, jpg, jp2, j2k is relied on: some tests take entry 0 as the PNG and entry 3 as
    // the bare codestream.
    std::vector<Sample> samples;
    for (const char* extension : {"png", "jpg"}) {
        const std::string path = dir.Path() + "/valid." + extension;
        picture.SaveImage(path.c_str());
        samples.push_back({extension, ReadWholeFile(path.c_str())});
    }
    Component c;
    c.sample = Ramp;
    samples.push_back({"jp2", MakeJpeg2000(true, 24, 16, OPJ_CLRSPC_SRGB, {c, c, c})});
    samples.push_back({"j2k", MakeJpeg2000(false, 24, 16, OPJ_CLRSPC_SRGB, {c, c, c})});
    return samples;
}

// Writes the bytes under the label as file name, loads them and expects an exception that names
// both the file and the reason.
void ExpectLoadFails(const qmtest::TempDir& dir, const std::string& label, const Bytes& bytes,
                     const std::string& reason)
{
    const std::string path = dir.Write(label, bytes);
    // Starts from a known picture, so a reader that resizes or fills the target before it fails is
    // caught.
    Bitmap b(3, 1, PixelFormat::RGB888());
    b.Clear(0xFF123456);
    const std::string message = ErrorOf([&] { b.LoadImage(path.c_str()); });
    EXPECT_NE(message.find(path), std::string::npos) << label << ": " << message;
    EXPECT_NE(message.find(reason), std::string::npos) << label << ": " << message;
    // A failed load leaves the picture as it was.
    EXPECT_EQ(b.GetWidth(), 3) << label;
    EXPECT_EQ(Pixels(b), std::vector<uint32_t>(3, 0xFF123456)) << label;
}

TEST(CodecErrors, TruncatedFilesAreRefused)
{
    qmtest::TempDir dir;
    for (const Sample& s : ValidSamples(dir)) {
        const size_t size = s.bytes.size();
        // 16 bytes is past every signature, so the codec is still recognised and must itself
        // notice the missing rest. At the other end a single lost byte is enough: the last of the
        // closing PNG chunk or of the JPEG end marker.
        for (size_t keep : {size_t{16}, size / 3, size / 2, size * 3 / 4, size - 2, size - 1}) {
            const Bytes cut(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
            ExpectLoadFails(dir, std::string("cut_") + std::to_string(keep) + "." + s.label, cut, "truncated");
        }
    }

    // A tile whose length is given as "to the end of the stream" (Psot 0):
    // openjpeg decodes what is left of it without complaint.
    Bytes open = ValidSamples(dir)[3].bytes;
    // FF 90 starts the tile-part header. The marker, its length and the tile index take two bytes
    // each, so the 32-bit tile length lies at offset 6.
    const size_t sot = Find(open, {0xFF, 0x90});
    ASSERT_LT(sot + 10, open.size());
    PutBig32(&open[sot + 6], 0);
    // Keeps two thirds, which cuts the tile data short. With the length at 0 no number in the
    // header contradicts that, so the reader has to notice the missing end by itself.
    open.resize(open.size() * 2 / 3);
    ExpectLoadFails(dir, "open_tile.j2k", open, "truncated");
}

TEST(CodecErrors, CorruptFilesAreRefused)
{
    qmtest::TempDir dir;
    const std::vector<Sample> samples = ValidSamples(dir);
    // Returns a copy, so each case damages its own bytes, or an empty vector for an unknown label.
    auto find = [&](const char* label) {
        for (const Sample& s : samples)
            if (std::string(s.label) == label)
                return s.bytes;
        return Bytes();
    };

    struct Case {
        std::string label;
        Bytes bytes;
        std::string reason;
    };
    std::vector<Case> cases;

    Bytes png = find("png");
    png[png.size() / 2] ^= 0x55; // inside IDAT: the chunk's CRC no longer matches
    cases.push_back({"crc.png", png, "corrupt PNG"});

    Bytes jpeg = find("jpg");
    // The baseline frame header: marker and length take two bytes each, and the sample precision
    // follows at offset 4.
    const size_t sof = Find(jpeg, {0xFF, 0xC0});
    ASSERT_LT(sof + 4, jpeg.size());
    jpeg[sof + 4] = 7; // sample precision 7 does not exist
    cases.push_back({"precision.jpg", jpeg, "corrupt JPEG"});

    Bytes j2k = find("j2k");
    // The count is stored high byte first and three components leave byte 40 at 0, so clearing
    // byte 41 is enough. Before it come two markers, two 16-bit fields and eight 32-bit ones: 2 *
    // 2 + 2 * 2 + 8 * 4 = 40 bytes.
    j2k[41] = 0; // Csiz, the component count (bytes 40-41), becomes 0
    cases.push_back({"components.j2k", j2k, "JPEG 2000"});

    Bytes jp2 = find("jp2");
    // Searched for, because the JP2 boxes come first and push the codestream back.
    const size_t codestream = Find(jp2, {0xFF, 0x4F, 0xFF, 0x51});
    ASSERT_LT(codestream + 200, jp2.size());
    // With three components the size header ends 51 bytes into the codestream, so starting at 60
    // leaves it whole and the failure must come from what follows it.
    for (size_t i = codestream + 60; i < codestream + 200; ++i)
        jp2[i] = 0xFF; // headers and tile data replaced by marker bytes
    cases.push_back({"garbage.jp2", jp2, "JPEG 2000"});

    // The extension says png, but the contents decide, so this is an unknown format and not a
    // corrupt PNG; the same goes for the empty file.
    cases.push_back({"text.png", Bytes{'h', 'e', 'l', 'l', 'o'}, "Unknown picture format"});
    cases.push_back({"empty.jpg", Bytes{}, "Unknown picture format"});

    for (const Case& c : cases)
        ExpectLoadFails(dir, c.label, c.bytes, c.reason);

    const std::string missing = dir.Path() + "/missing.png";
    Bitmap b;
    EXPECT_NE(ErrorOf([&] { b.LoadImage(missing.c_str()); }).find(missing), std::string::npos);
}

// The sample's file with its header announcing another size (and, for JPEG
// 2000, one tile of that size: openjpeg itself refuses more than 65535 tiles).
Bytes Announcing(const Sample& sample, uint32_t width, uint32_t height)
{
    Bytes b = sample.bytes;
    const std::string format = sample.label;
    if (format == "png") {
        // In a PNG the first chunk's type stands at byte 12, followed by width at 16 and height at
        // 20. Its CRC at 29 covers the type and 13 data bytes, 17 in all, and must be redone or
        // the file would be refused as corrupt before its size counts.
        PutBig32(&b[16], width);
        PutBig32(&b[20], height);
        PutBig32(&b[29], Crc32(&b[12], 17));
    } else if (format == "jpg") {
        const size_t sof = Find(b, {0xFF, 0xC0});
        // EXPECT and not ASSERT, as gtest's ASSERT can be used only in functions that return void.
        EXPECT_LT(sof + 9, b.size());
        // JPEG stores the height before the width, 16 bits each, so sizes up to 65535 fit.
        b[sof + 5] = static_cast<uint8_t>(height >> 8);
        b[sof + 6] = static_cast<uint8_t>(height);
        b[sof + 7] = static_cast<uint8_t>(width >> 8);
        b[sof + 8] = static_cast<uint8_t>(width);
    } else {
        const size_t siz = Find(b, {0xFF, 0x4F, 0xFF, 0x51});
        EXPECT_LT(siz + 32, b.size());
        // Offsets 8 and 12 hold the picture's width and height, 24 and 28 those of a tile; making
        // them equal gives one tile over the whole picture.
        for (size_t offset : {size_t{8}, size_t{24}})
            PutBig32(&b[siz + offset], width);
        for (size_t offset : {size_t{12}, size_t{28}})
            PutBig32(&b[siz + offset], height);
        if (format == "jp2") {
            // The JP2 header box repeats the size, height first, and is changed too so that it
            // agrees with the codestream.
            const size_t ihdr = Find(b, {'i', 'h', 'd', 'r'});
            EXPECT_LT(ihdr + 12, b.size());
            PutBig32(&b[ihdr + 4], height);
            PutBig32(&b[ihdr + 8], width);
        }
    }
    return b;
}

TEST(CodecErrors, AbsurdSizesAreRefusedBeforeDecoding)
{
    static_assert(kMaxImageSide == 16384 && kMaxImagePixels == 64 * 1024 * 1024, "the cases below sit on these");
    struct Case {
        uint32_t width;
        uint32_t height;
        bool refused;
    };
    // A few hundred bytes announcing more than the limit is refused from its
    // header ("too large"); anything the data went on to decode would fail
    // later with another reason.
    const Case cases[] = {
        {16385, 16, true},   // one column too wide
        {16, 16385, true},   // one row too high
        {8193, 8193, true},  // each side allowed, 64 Mpixel exceeded
        {65000, 65000, true},
        {16384, 16, false},  // at the limit: decoding is attempted
    };
    qmtest::TempDir dir;
    for (const Sample& sample : ValidSamples(dir)) {
        for (const Case& c : cases) {
            const std::string label =
                "huge_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "." + sample.label;
            if (c.refused) {
                ExpectLoadFails(dir, label, Announcing(sample, c.width, c.height), "too large");
                continue;
            }
            const std::string path = dir.Write(label, Announcing(sample, c.width, c.height));
            Bitmap b;
            // The load may still fail for lack of data, or not at all; it just must not be refused
            // for its size.
            EXPECT_EQ(ErrorOf([&] { b.LoadImage(path.c_str()); }).find("too large"), std::string::npos) << label;
        }
    }
    // JPEG 2000 of an allowed size, cut into 128 x 128 tiles of 8 x 8 pixels:
    // openjpeg would set every tile up before decoding.
    for (const Sample& sample : ValidSamples(dir)) {
        if (std::string(sample.label) != "jp2" && std::string(sample.label) != "j2k")
            continue;
        // 1024 / 8 = 128 tiles a side makes 16384 tiles, fewer than the 65535 openjpeg allows, so
        // the refusal has to come from the reader's own limit.
        Bytes tiny = Announcing(sample, 1024, 1024);
        const size_t siz = Find(tiny, {0xFF, 0x4F, 0xFF, 0x51});
        // Replaces the tile size that Announcing had set to the whole picture.
        PutBig32(&tiny[siz + 24], 8);
        PutBig32(&tiny[siz + 28], 8);
        ExpectLoadFails(dir, std::string("tiles.") + sample.label, tiny, "too many tiles");
    }
    // PNG stores 31 bits per side: the largest it can say. libpng would
    // allocate a row of that width (8 GB) if asked to prepare its rows.
    ExpectLoadFails(dir, "huge_max.png", Announcing(ValidSamples(dir)[0], 0x7FFFFFFF, 0x7FFFFFFF), "too large");
}

TEST(CodecSave, RefusesWhatItCannotWrite)
{
    qmtest::TempDir dir;
    Bitmap b(2, 2, PixelFormat::ARGB8888());
    // In turn: an extension no codec has, a codec that cannot encode, no extension at all, and a
    // dot that belongs to a directory and not to the file name.
    for (const char* name : {"/picture.gif", "/picture.jp2", "/picture", "/dir.png/picture"}) {
        const std::string path = dir.Path() + name;
        const std::string message = ErrorOf([&] { b.SaveImage(path.c_str()); });
        EXPECT_NE(message.find(path), std::string::npos) << name << ": " << message;
    }
    // A picture without pixels is refused even under an extension that can be written, and the
    // message must still name the file.
    Bitmap empty;
    const std::string path = dir.Path() + "/empty.png";
    EXPECT_NE(ErrorOf([&] { empty.SaveImage(path.c_str()); }).find(path), std::string::npos);
}

} // namespace
