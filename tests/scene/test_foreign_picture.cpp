// TGA and BMP textures of models made elsewhere: each variant those programs
// write decodes to the same 2 x 2 picture (red above green, top row first),
// and damaged or oversized files are refused with their reason, before
// anything is allocated for a size no picture may have.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ForeignPicture.h"
#include "reride/Bitmap.h"

using qmscene::ForeignFormat;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
constexpr uint32_t kMaxSide = 16384;

void Put16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(Bytes& bytes, uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A TGA header: kind (1, 2, 9, 10...), an optional colour map of `mapLength`
// 24-bit entries, the sides, the depth and the descriptor (0x20: top row
// first; 0: bottom row first).
Bytes TgaHeader(int kind, int mapLength, uint32_t width, uint32_t height, int depth, int descriptor)
{
    Bytes header = {0, static_cast<unsigned char>(mapLength ? 1 : 0), static_cast<unsigned char>(kind)};
    Put16(header, 0);
    Put16(header, static_cast<uint32_t>(mapLength));
    header.push_back(mapLength ? 24 : 0);
    Put16(header, 0);
    Put16(header, 0);
    Put16(header, width);
    Put16(header, height);
    header.push_back(static_cast<unsigned char>(depth));
    header.push_back(static_cast<unsigned char>(descriptor));
    return header;
}

const Bytes kBgrRed = {0, 0, 0xFF}, kBgrGreen = {0, 0xFF, 0};

// The BMP file and info headers of a 24-bit picture; a negative height keeps
// the top row first.
Bytes BmpHeader(int32_t width, int32_t height, uint32_t pixelBytes)
{
    Bytes header = {'B', 'M'};
    Put32(header, 54 + pixelBytes);
    Put32(header, 0);
    Put32(header, 54);
    Put32(header, 40);
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    Put16(header, 1);
    Put16(header, 24);
    for (int i = 0; i < 6; ++i)
        Put32(header, i == 1 ? pixelBytes : 0);
    return header;
}

// A BMP row of two 24-bit pixels, padded to four bytes.
Bytes BmpRow(const Bytes& pixel)
{
    return Cat({pixel, pixel, {0, 0}});
}

std::vector<uint32_t> Pixels(const reride::Bitmap& picture)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            pixels.push_back(picture.GetPixel(x, y));
    return pixels;
}

struct Readable {
    const char* what;
    const char* hint;
    Bytes file;
    ForeignFormat format;
};

TEST(ForeignPicture, EveryCommonVariantGivesTheSamePicture)
{
    const Bytes red2 = Cat({kBgrRed, kBgrRed}), green2 = Cat({kBgrGreen, kBgrGreen});
    const Readable cases[] = {
        {"TGA true colour, bottom row first", "wood.tga", Cat({TgaHeader(2, 0, 2, 2, 24, 0), green2, red2}),
         ForeignFormat::Tga},
        {"TGA true colour with alpha, top row first", "maps/Wood.TGA",
         Cat({TgaHeader(2, 0, 2, 2, 32, 0x28), {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF}}),
         ForeignFormat::Tga},
        // Run-length encoded: one run of two red, one run of two green.
        {"TGA run-length encoded, top row first", "tga", Cat({TgaHeader(10, 0, 2, 2, 24, 0x20), {0x81}, kBgrRed,
                                                             {0x81}, kBgrGreen}),
         ForeignFormat::Tga},
        {"TGA colour-mapped, top row first", "x.tga",
         Cat({TgaHeader(1, 2, 2, 2, 8, 0x20), kBgrRed, kBgrGreen, {0, 0, 1, 1}}), ForeignFormat::Tga},
        {"BMP bottom row first, rows padded", "wood.bmp",
         Cat({BmpHeader(2, 2, 16), BmpRow(kBgrGreen), BmpRow(kBgrRed)}), ForeignFormat::Bmp},
        {"BMP top row first, named otherwise", "wood.dat", Cat({BmpHeader(2, -2, 16), BmpRow(kBgrRed),
                                                               BmpRow(kBgrGreen)}),
         ForeignFormat::Bmp},
    };
    for (const Readable& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.format, qmscene::SniffForeignPicture(c.file.data(), c.file.size(), c.hint));
        reride::Bitmap picture;
        std::string problem;
        ASSERT_TRUE(qmscene::DecodeForeignPicture(c.file.data(), c.file.size(), c.format, kMaxSide, picture, problem))
            << problem;
        EXPECT_EQ((std::vector<uint32_t>{kRed, kRed, kGreen, kGreen}), Pixels(picture));
    }
}

// TGA has no signature: only a name or hint that says TGA, over a header TGA
// can have, makes bytes one.
TEST(ForeignPicture, TgaIsTakenOnlyWhereTheNameSaysSo)
{
    const Bytes tga = Cat({TgaHeader(2, 0, 1, 1, 24, 0), kBgrRed});
    Bytes badKind = tga;
    badKind[2] = 4;
    Bytes badDepth = tga;
    badDepth[16] = 12;
    const struct {
        const char* hint;
        const Bytes& file;
        ForeignFormat expected;
    } cases[] = {
        {"a.tga", tga, ForeignFormat::Tga},   {"TGA", tga, ForeignFormat::Tga},
        {"a.png", tga, ForeignFormat::None},  {"", tga, ForeignFormat::None},
        {"a.tga", badKind, ForeignFormat::None}, {"a.tga", badDepth, ForeignFormat::None},
        {"a.tga", Bytes(17, 0), ForeignFormat::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, qmscene::SniffForeignPicture(c.file.data(), c.file.size(), c.hint)) << c.hint;
}

TEST(ForeignPicture, DamagedFilesAreRefusedWithTheirReason)
{
    const Bytes red2 = Cat({kBgrRed, kBgrRed});
    const struct {
        const char* what;
        Bytes file;
        ForeignFormat format;
        const char* problem;
    } cases[] = {
        {"pixels cut short", Cat({TgaHeader(2, 0, 2, 2, 24, 0), red2}), ForeignFormat::Tga,
         "its TGA pixels cannot be read"},
        {"65535 a side, with no pixels", TgaHeader(2, 0, 65535, 65535, 32, 0), ForeignFormat::Tga,
         "its TGA size 65535 x 65535 is outside what a picture may have"},
        {"no width", Cat({TgaHeader(2, 0, 0, 2, 24, 0), red2}), ForeignFormat::Tga,
         "its TGA size 0 x 2 is outside"},
        {"BMP headers cut short", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, ForeignFormat::Bmp,
         "its BMP header ends after 10 bytes"},
        {"BMP taller than any picture", BmpHeader(2, -20000, 0), ForeignFormat::Bmp,
         "its BMP size 2 x 20000 is outside"},
        {"BMP of 8192 x 8193: within the sides, over the pixels a picture may have", BmpHeader(8192, 8193, 0),
         ForeignFormat::Bmp, "its BMP size 8192 x 8193 is outside"},
        {"BMP with no pixels", BmpHeader(2, 2, 16), ForeignFormat::Bmp, "its BMP pixels end before the picture does"},
        {"BMP with its last row missing", Cat({BmpHeader(2, 2, 16), BmpRow(kBgrGreen)}), ForeignFormat::Bmp,
         "its BMP pixels end before the picture does"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reride::Bitmap picture;
        std::string problem;
        EXPECT_FALSE(qmscene::DecodeForeignPicture(c.file.data(), c.file.size(), c.format, kMaxSide, picture, problem));
        EXPECT_EQ(0u, problem.find(c.problem)) << problem;
        EXPECT_EQ(0, picture.GetWidth());
    }
}

} // namespace
