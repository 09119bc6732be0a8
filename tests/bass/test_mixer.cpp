// The mixer on its own: summing, volume, clipping, both output formats, and
// sources that run out mid-buffer.
#include <gtest/gtest.h>

#include <vector>

#include "bass/Mixer.h"

using bass::Mixer;
using bass::SampleFormat;

namespace {

// A source of a constant value that lasts `frames` frames.
class Constant : public bass::Source {
public:
    // Without a frame count the source has SIZE_MAX frames, so it outlasts every buffer these
    // tests ask for.
    Constant(float value, size_t frames = SIZE_MAX) : value_(value), left_(frames) {}

    // Gives at most what is left: with 100 frames left and 300 asked for, it writes 200 floats,
    // returns 100 and leaves the rest of the buffer as it was. The short count is how the mixer
    // learns that the source has ended.
    size_t Read(float* stereo, size_t frames, int rate) override
    {
        lastRate = rate;
        const size_t count = std::min(frames, left_);
        for (size_t i = 0; i < count * 2; ++i)
            stereo[i] = value_;
        left_ -= count;
        return count;
    }

    int lastRate = 0;

private:
    float value_;
    size_t left_;
};

struct MixCase {
    const char* name;
    std::vector<float> sources;
    float gain;
    float expectFloat;
    int16_t expectInt16;
};

class MixTable : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixTable, SumsScalesAndClips)
{
    const MixCase& c = GetParam();
    for (SampleFormat format : {SampleFormat::Float32, SampleFormat::Int16}) {
        Mixer mixer(44100, format);
        std::vector<Constant> sources;
        // All sources are in place before the first Add below, since the mixer is given their
        // addresses and a growing vector would move them.
        sources.reserve(c.sources.size());
        for (float value : c.sources)
            sources.emplace_back(value);
        for (Constant& source : sources)
            mixer.Add(&source);
        mixer.SetGain(c.gain);

        // Longer than one internal chunk, so chunking shows if it is wrong.
        const size_t frames = Mixer::kChunkFrames * 2 + 37;
        // No case expects -7, so a sample that Mix leaves unwritten fails the comparison.
        std::vector<float> asFloat(frames * 2, -7.0f);
        std::vector<int16_t> asInt16(frames * 2, -7);
        void* out = format == SampleFormat::Float32 ? static_cast<void*>(asFloat.data()) : asInt16.data();
        mixer.Mix(out, frames);
        for (size_t i = 0; i < frames * 2; ++i) {
            if (format == SampleFormat::Float32)
                ASSERT_FLOAT_EQ(asFloat[i], c.expectFloat) << c.name << " sample " << i;
            else
                ASSERT_EQ(asInt16[i], c.expectInt16) << c.name << " sample " << i;
        }
    }
}

// The 16-bit values are the float results times 32767, rounded to nearest: 0.25 gives 8191.75, so
// 8192, and 0.75 gives 24575.25, so 24575. The low clip is therefore -32767, not -32768. In
// volume_before_clip the sum 1.5 is halved to 0.75; clipping first would give 0.5.
INSTANTIATE_TEST_SUITE_P(Mixer, MixTable,
                         ::testing::Values(MixCase{"silence", {}, 1.0f, 0.0f, 0},
                                           MixCase{"one", {0.25f}, 1.0f, 0.25f, 8192},
                                           MixCase{"two", {0.25f, 0.5f}, 1.0f, 0.75f, 24575},
                                           MixCase{"three", {0.25f, -0.5f, 0.125f}, 1.0f, -0.125f, -4096},
                                           MixCase{"clipped_high", {0.75f, 0.75f}, 1.0f, 1.0f, 32767},
                                           MixCase{"clipped_low", {-0.75f, -0.75f}, 1.0f, -1.0f, -32767},
                                           MixCase{"half_volume", {0.5f}, 0.5f, 0.25f, 8192},
                                           MixCase{"volume_before_clip", {0.75f, 0.75f}, 0.5f, 0.75f, 24575},
                                           MixCase{"muted", {0.75f}, 0.0f, 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, SourceEndingMidBufferIsSilentAfterwardsAndDropped)
{
    Mixer mixer(22050, SampleFormat::Float32);
    Constant ending(0.5f, 100);
    Constant lasting(0.25f);
    // The ending source first: it is the one rendered straight into the sum.
    mixer.Add(&ending);
    mixer.Add(&lasting);

    std::vector<float> out(300 * 2);
    mixer.Mix(out.data(), 300);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    // Samples are interleaved, so this is the right side of frame 99, the last frame with both
    // sources: 0.5 + 0.25. The next check is the left side of frame 100, where only the lasting
    // source remains.
    EXPECT_FLOAT_EQ(out[99 * 2 + 1], 0.75f);
    EXPECT_FLOAT_EQ(out[100 * 2], 0.25f);
    EXPECT_FLOAT_EQ(out[299 * 2 + 1], 0.25f);
    // One Mix call is enough to drop the source, because it came up short within that call.
    EXPECT_FALSE(mixer.Contains(&ending));
    EXPECT_TRUE(mixer.Contains(&lasting));
    EXPECT_EQ(lasting.lastRate, 22050);
    // How far each has played: what it gave, not what the buffer asked for.
    EXPECT_DOUBLE_EQ(100.0 / 22050, ending.PlayedSeconds());
    EXPECT_DOUBLE_EQ(300.0 / 22050, lasting.PlayedSeconds());
}

// Frame values tell the outcomes apart: a once gives 0.25, a twice would give 0.5, and b left in
// would add another 0.5.
TEST(Mixer, RemovedAndDuplicateSourcesAreNotMixed)
{
    Mixer mixer(44100, SampleFormat::Float32);
    Constant a(0.25f);
    Constant b(0.5f);
    mixer.Add(&a);
    mixer.Add(&a);
    mixer.Add(&b);
    mixer.Remove(&b);

    std::vector<float> out(16 * 2);
    mixer.Mix(out.data(), 16);
    EXPECT_FLOAT_EQ(out[5], 0.25f);
}

} // namespace
