// What really comes out: through SDL's disk driver, which writes the device's
// samples to a file, the sound is there, at the configured rate, and half the
// volume halves it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Polling.h"
#include "XmWriter.h"
#include "bass/bass.h"
#include "support/TempDir.h"

namespace {

constexpr int kRate = 22050;
// The fixture's sine is 32 frames long: C-4 (8363 Hz) sounds at this pitch.
constexpr double kTone = 8363.0 / 32.0;

// The left channel of everything the device was given, as floats.
std::vector<float> Record(const std::string& file, uint32_t initFlags, uint32_t volume)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Milliseconds between buffers: far faster than real time.
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    // One note held for four seconds, without ramping or sinc, so the
    // output is the sine resampled as plainly as possible.
    const std::vector<uint8_t> song = qmtest::WriteXm(qmtest::ToneSong(1, 32, 6, 125));
    const HMUSIC music = BASS_MusicLoad(1, song.data(), 0, static_cast<uint32_t>(song.size()), 0);
    EXPECT_NE(music, 0u);
    EXPECT_TRUE(BASS_Init(-1, kRate, initFlags, nullptr));
    EXPECT_TRUE(BASS_SetVolume(volume));
    EXPECT_TRUE(BASS_MusicPlay(music));
    // Row 16 is two seconds in; the file holds at least that much then.
    EXPECT_TRUE(qmtest::WaitUntil([&] { return (BASS_ChannelGetPosition(music) >> 16) >= 16; }));
    BASS_Free();

    const std::string bytes = qmtest::ReadFileText(file);
    std::vector<float> left;
    if (initFlags & 0x10) {
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            int16_t sample;
            std::memcpy(&sample, bytes.data() + i, sizeof sample);
            left.push_back(sample / 32767.0f);
        }
    } else {
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            float sample;
            std::memcpy(&sample, bytes.data() + i, sizeof sample);
            left.push_back(sample);
        }
    }
    return left;
}

// One second of sound from the first sample that is not silence.
std::vector<float> Passage(const std::vector<float>& left)
{
    size_t start = 0;
    while (start < left.size() && left[start] == 0.0f)
        ++start;
    if (left.size() - start < kRate)
        return {};
    return std::vector<float>(left.begin() + static_cast<ptrdiff_t>(start),
                              left.begin() + static_cast<ptrdiff_t>(start + kRate));
}

double Rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

class DiskOutput : public ::testing::TestWithParam<uint32_t> {
protected:
    void TearDown() override { BASS_Free(); }
    qmtest::TempDir dir_;
};

TEST_P(DiskOutput, ToneComesOutAtTheConfiguredRate)
{
    const std::vector<float> passage = Passage(Record(dir_.Path() + "/out.raw", GetParam(), 100));
    ASSERT_FALSE(passage.empty());
    EXPECT_GT(Rms(passage), 0.01);

    // Rising zero crossings in one second of output are the tone's
    // frequency only if the output really runs at kRate.
    int rising = 0;
    for (size_t i = 1; i < passage.size(); ++i)
        if (passage[i - 1] < 0.0f && passage[i] >= 0.0f)
            ++rising;
    EXPECT_NEAR(rising, kTone, kTone * 0.01);
}

TEST_P(DiskOutput, HalfVolumeHalvesTheLevel)
{
    const std::vector<float> full = Passage(Record(dir_.Path() + "/full.raw", GetParam(), 100));
    const std::vector<float> half = Passage(Record(dir_.Path() + "/half.raw", GetParam(), 50));
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(half.empty());
    EXPECT_NEAR(Rms(half) / Rms(full), 0.5, 0.002);
}

// 16-bit with the short buffer (the player's setting) and float.
INSTANTIATE_TEST_SUITE_P(BassOutput, DiskOutput, ::testing::Values(0x50u, 0x00u),
                         [](const auto& info) { return info.param & 0x10 ? "int16" : "float"; });

} // namespace
