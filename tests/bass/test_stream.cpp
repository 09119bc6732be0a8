// Streams: a small WAV made here is resampled to the output rate, plays to
// its end through the C calls on the no-sound output whether decoded as it
// plays or all at once, and positions count the file's own frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Polling.h"
#include "bass/StreamChannel.h"
#include "bass/bass.h"

namespace {

constexpr uint32_t kDecodeAll = 0x20000;

int16_t RampValue(uint32_t frame)
{
    return static_cast<int16_t>((frame % 200) * 100 - 10000);
}

// A mono 16-bit WAV of `frames` frames of a ramp.
std::vector<uint8_t> Wav(uint32_t rate, uint32_t frames)
{
    std::vector<uint8_t> out;
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + frames * 2);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(RampValue(i)));
    return out;
}

// A mono file at half the output rate: every frame twice, once as it is and
// once halfway to the next, on both sides.
TEST(StreamChannel, ResamplesLinearlyAndCountsTheFilesFrames)
{
    for (uint32_t flags : {0u, kDecodeAll}) {
        auto stream = bass::StreamChannel::Open(Wav(8000, 300), flags);
        ASSERT_NE(stream, nullptr);
        std::vector<float> out(1000 * 2);
        ASSERT_EQ(stream->Read(out.data(), 1000, 16000), 600u);
        EXPECT_EQ(stream->GetState(), bass::Channel::State::Ended);
        EXPECT_EQ(stream->Position(), 300u);
        for (uint32_t i = 0; i < 299; ++i) {
            const float here = RampValue(i) / 32768.0f;
            const float next = RampValue(i + 1) / 32768.0f;
            ASSERT_NEAR(out[i * 4], here, 1e-6) << i;
            ASSERT_NEAR(out[i * 4 + 1], here, 1e-6) << i;
            ASSERT_NEAR(out[i * 4 + 2], (here + next) / 2, 1e-6) << i;
            ASSERT_NEAR(out[i * 4 + 3], (here + next) / 2, 1e-6) << i;
        }
    }
}

class BassStream : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { BASS_Free(); }
};

TEST_P(BassStream, PlaysToItsEndAndAgain)
{
    // A fifth of a second at 8000 Hz, resampled to 44100.
    const std::vector<uint8_t> wav = Wav(8000, 1600);
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, 0x50, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(1, wav.data(), 0, static_cast<uint32_t>(wav.size()), GetParam());
    ASSERT_NE(stream, 0u);

    EXPECT_TRUE(BASS_ChannelSetPosition(stream, 1599));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 1599u);
    EXPECT_FALSE(BASS_ChannelSetPosition(stream, 1600));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(BASS_StreamPlay(stream, round == 0, 0));
        EXPECT_LT(BASS_ChannelGetPosition(stream), 1600u);
        EXPECT_TRUE(qmtest::WaitUntil([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }));
        EXPECT_EQ(BASS_ChannelGetPosition(stream), 1600u);
    }
}

TEST_P(BassStream, StopKeepsThePositionAndFlushStartsOver)
{
    const std::vector<uint8_t> wav = Wav(44100, 44100 * 10);
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, 0x50, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(1, wav.data(), 0, static_cast<uint32_t>(wav.size()), GetParam());
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    ASSERT_TRUE(qmtest::WaitUntil([&] { return BASS_ChannelGetPosition(stream) >= 4096; }));
    ASSERT_TRUE(BASS_ChannelStop(stream));
    const uint32_t held = BASS_ChannelGetPosition(stream);

    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    EXPECT_GE(BASS_ChannelGetPosition(stream), held);
    ASSERT_TRUE(BASS_StreamPlay(stream, 1, 0));
    EXPECT_LT(BASS_ChannelGetPosition(stream), held);
}

INSTANTIATE_TEST_SUITE_P(BassStream, BassStream, ::testing::Values(0u, kDecodeAll),
                         [](const auto& info) { return info.param ? "decoded_up_front" : "decoded_while_playing"; });

} // namespace
