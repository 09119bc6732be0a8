// JPEG 2000 output read back through openjpeg's own decoder: lossless files
// must give back every byte, at awkward sizes too, and failures must throw.
#include <gtest/gtest.h>

#include <openjpeg.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/Jp2Writer.h"
#include "reride/Exception.h"

namespace art {
namespace {

// Round trips pixel arrays through WriteJp2 and Decode, so each file is judged by openjpeg rather
// than by the code that wrote it. Lossless cases start from Noise and must match byte for byte,
// while the lossy case starts from a smooth gradient and is held to an average error. TempFile
// names the files, and the tests remove those they write once their checks have run. The last test
// passes bad arguments and expects an exception with no file left behind.
struct Decoded {
    int width = 0, height = 0, channels = 0;
    bool lastIsAlpha = false;
    std::vector<uint8_t> pixels; // interleaved
};

// Any failed step leaves the result at its defaults, zero sizes and no pixels, so callers see a
// failed decode as a size mismatch.
Decoded Decode(const std::string& file)
{
    Decoded out;
    opj_stream_t* stream = opj_stream_create_default_file_stream(file.c_str(), OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    // The order matters: reading the header creates the image that decoding then fills, and &&
    // stops at the first failure so no later step runs on a missing object.
    if (stream && codec && opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
        opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
        out.width = static_cast<int>(image->x1 - image->x0);
        out.height = static_cast<int>(image->y1 - image->y0);
        out.channels = static_cast<int>(image->numcomps);
        out.lastIsAlpha = image->comps[image->numcomps - 1].alpha != 0;
        const size_t count = static_cast<size_t>(out.width) * out.height;
        out.pixels.resize(count * out.channels);
        // openjpeg keeps one plane of ints per component, so this interleaves them: with 3
        // channels, component 1 of pixel 2 lands at byte 2 * 3 + 1 = 7.
        for (int c = 0; c < out.channels; ++c)
            for (size_t i = 0; i < count; ++i)
                out.pixels[i * out.channels + c] = static_cast<uint8_t>(image->comps[c].data[i]);
    }
    // The chain above can stop anywhere, so each object is released only if it was created.
    if (image)
        opj_image_destroy(image);
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    return out;
}

// Noise is the hardest thing to keep exactly; a fixed generator keeps it repeatable.
std::vector<uint8_t> Noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        // Unsigned arithmetic wraps modulo 2^32, and the top byte is taken because the low bits of
        // such a generator repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

std::string TempFile(const char* name)
{
    return testing::TempDir() + "art_jp2_" + name + ".jp2";
}

TEST(Jp2Writer, LosslessFilesGiveBackEveryPixel)
{
    struct Case {
        const char* name;
        int width, height, channels;
    };
    const Case cases[] = {
        {"rgb_odd", 37, 23, 3},
        {"rgba_square", 64, 64, 4},
        {"rgba_tiny", 3, 2, 4},
        {"rgb_single", 1, 1, 3},
        {"rgba_strip", 200, 5, 4},
    };
    for (const Case& c : cases) {
        const std::string file = TempFile(c.name);
        const std::vector<uint8_t> pixels = Noise(static_cast<size_t>(c.width) * c.height * c.channels, c.width);
        WriteJp2(file.c_str(), c.width, c.height, c.channels, pixels.data());
        const Decoded d = Decode(file);
        EXPECT_EQ(d.width, c.width) << c.name;
        EXPECT_EQ(d.height, c.height) << c.name;
        ASSERT_EQ(d.channels, c.channels) << c.name;
        EXPECT_EQ(d.lastIsAlpha, c.channels == 4) << c.name;
        EXPECT_TRUE(d.pixels == pixels) << c.name;
        std::remove(file.c_str());
    }
}

TEST(Jp2Writer, LossyFilesStayClose)
{
    const int w = 96, h = 64;
    std::vector<uint8_t> pixels;
    // The largest values, 95 * 2 = 190 and 63 * 3 = 189, fit a byte, so the gradient has no
    // wrap-around edges.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 3), 128});
    const std::string file = TempFile("lossy");
    Jp2Options options;
    options.lossless = false;
    options.quality = 40;
    WriteJp2(file.c_str(), w, h, 3, pixels.data(), options);
    const Decoded d = Decode(file);
    // Guards the indexing below, since a failed decode returns no pixels.
    ASSERT_EQ(d.pixels.size(), pixels.size());
    double error = 0;
    // Bytes promote to int before subtracting, so negative differences survive until abs.
    for (size_t i = 0; i < pixels.size(); ++i)
        error += std::abs(d.pixels[i] - pixels[i]);
    EXPECT_LT(error / pixels.size(), 3.0);
    std::remove(file.c_str());
}

TEST(Jp2Writer, FailuresThrowAndLeaveNoFile)
{
    // Large enough for four channels, so the calls below differ from a valid one only in the path,
    // channel count or width.
    const std::vector<uint8_t> pixels(16 * 16 * 4, 7);
    EXPECT_THROW(WriteJp2("/nonexistent/directory/x.jp2", 16, 16, 4, pixels.data()), reride::Exception);
    const std::string file = TempFile("bad");
    EXPECT_THROW(WriteJp2(file.c_str(), 16, 16, 2, pixels.data()), reride::Exception);
    EXPECT_THROW(WriteJp2(file.c_str(), 0, 16, 4, pixels.data()), reride::Exception);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace art
