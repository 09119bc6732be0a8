// The sound library with the FMOD calls, through fmod.so: what it accepts
// before and after FSOUND_Init, what comes out of SDL's disk driver for a
// song and a stream under each mixer, what it refuses, and that it keeps an
// engine of its own beside bass.so's in one process.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Polling.h"
#include "XmWriter.h"
#include "bass/bass.h"
#include "fmod/fmod.h"
#include "support/TempDir.h"

namespace {

constexpr int kRate = 22050;

// A mono 16-bit WAV of a 441 Hz square wave at 22050 Hz.
std::vector<uint8_t> SquareWav(uint32_t frames)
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
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>((i / 25) % 2 ? 12000 : -12000));
    return out;
}

// Left-channel samples of the 16-bit stereo the disk driver wrote.
std::vector<int16_t> LeftSamples(const std::string& file)
{
    const std::string bytes = qmtest::ReadFileText(file);
    std::vector<int16_t> left;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        left.push_back(sample);
    }
    return left;
}

size_t FileSize(const std::string& file)
{
    return qmtest::ReadFileText(file).size();
}

int Peak(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

class FmodApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FSOUND_Close();
        ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
        ASSERT_TRUE(FSOUND_SetMixer(FSOUND_MIXER_AUTODETECT));
    }
    void TearDown() override
    {
        FSOUND_Close();
        BASS_Free();
    }

    // Sends everything to the disk driver, far faster than real time.
    std::string UseDisk()
    {
        const std::string file = dir_.Path() + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        return file;
    }

    qmtest::TempDir dir_;
};

TEST_F(FmodApi, OutputsDriversAndMixersAreChosenBeforeInit)
{
    EXPECT_STREQ(FSOUND_GetOutputName(FSOUND_OUTPUT_NOSOUND), "No sound");
    EXPECT_STREQ(FSOUND_GetOutputName(FSOUND_OUTPUT_DEFAULT), "Default output");
    int outputs = 0;
    while (FSOUND_GetOutputName(outputs) && outputs < 100)
        ++outputs;
    ASSERT_GT(outputs, 2) << "SDL lists its audio drivers after the two of the library";
    EXPECT_EQ(FSOUND_GetOutputName(-1), nullptr);

    struct Case {
        const char* what;
        FSOUND_BOOL (*set)(int);
        int (*get)();
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"no sound", FSOUND_SetOutput, FSOUND_GetOutput, FSOUND_OUTPUT_NOSOUND, true},
        {"last output", FSOUND_SetOutput, FSOUND_GetOutput, outputs - 1, true},
        {"past the outputs", FSOUND_SetOutput, FSOUND_GetOutput, outputs, false},
        {"negative output", FSOUND_SetOutput, FSOUND_GetOutput, -1, false},
        {"quality autodetect", FSOUND_SetMixer, FSOUND_GetMixer, FSOUND_MIXER_QUALITY_AUTODETECT, true},
        {"last mixer", FSOUND_SetMixer, FSOUND_GetMixer, FSOUND_MIXER_QUALITY_MMXP6, true},
        {"past the mixers", FSOUND_SetMixer, FSOUND_GetMixer, 8, false},
        {"negative mixer", FSOUND_SetMixer, FSOUND_GetMixer, -1, false},
    };
    for (const Case& c : cases) {
        const int before = c.get();
        EXPECT_EQ(c.set(c.value) != 0, c.accepted) << c.what;
        EXPECT_EQ(c.get(), c.accepted ? c.value : before) << c.what;
    }

    // The no-sound output has its one driver, and nothing past it.
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
    ASSERT_EQ(FSOUND_GetNumDrivers(), 1);
    EXPECT_STREQ(FSOUND_GetDriverName(0), "No sound");
    EXPECT_EQ(FSOUND_GetDriverName(1), nullptr);
    EXPECT_FALSE(FSOUND_SetDriver(1));
    EXPECT_FALSE(FSOUND_SetDriver(-1));
    EXPECT_TRUE(FSOUND_SetDriver(0));

    // SDL's own choice here is the dummy driver, with its one device.
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
    EXPECT_GE(FSOUND_GetNumDrivers(), 1);
    EXPECT_NE(FSOUND_GetDriverName(0), nullptr);

    EXPECT_EQ(FSOUND_GetOutputRate(), 0);
    ASSERT_TRUE(FSOUND_Init(32000, 32, 0));
    EXPECT_EQ(FSOUND_GetOutputRate(), 32000);
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND)) << "the output is open";
    EXPECT_FALSE(FSOUND_SetDriver(0));
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0)) << "already open";
    FSOUND_Close();
    EXPECT_EQ(FSOUND_GetOutputRate(), 0);
    EXPECT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
}

TEST_F(FmodApi, RefusesWhatItCannotPlay)
{
    const std::vector<uint8_t> song = qmtest::WriteXm(qmtest::ToneSong(1, 16, 6, 125));
    std::vector<uint8_t> garbage(600, 0x5A);
    const std::string missing = dir_.Path() + "/missing.wav";
    const std::string text = dir_.Write("text.wav", std::string("not a wave file at all"));

    EXPECT_FALSE(FSOUND_Init(7999, 32, 0));
    EXPECT_FALSE(FSOUND_Init(192001, 32, 0));
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0));

    // Loading works before the output is open; playing does not.
    FMUSIC_MODULE* early = FMUSIC_LoadSongMemory(const_cast<uint8_t*>(song.data()), static_cast<int>(song.size()));
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(FMUSIC_PlaySong(early));

    struct Load {
        const char* what;
        void* data;
        int length;
    };
    for (const Load& c : {Load{"null data", nullptr, 100}, Load{"no length", garbage.data(), 0},
                          Load{"negative length", garbage.data(), -5}, Load{"not a module", garbage.data(), 600}})
        EXPECT_EQ(FMUSIC_LoadSongMemory(c.data, c.length), nullptr) << c.what;

    struct Open {
        const char* what;
        const char* name;
        unsigned mode;
        int size;
    };
    for (const Open& c : {Open{"missing file", missing.c_str(), FSOUND_DECODEALL, 0},
                          Open{"not a stream", text.c_str(), 0, 0}, Open{"null name", nullptr, 0, 0},
                          Open{"memory without size", reinterpret_cast<const char*>(garbage.data()),
                               FSOUND_LOADMEMORY, 0},
                          Open{"memory of garbage", reinterpret_cast<const char*>(garbage.data()),
                               FSOUND_LOADMEMORY, 600}})
        EXPECT_EQ(FSOUND_Stream_OpenFile(c.name, c.mode, c.size), nullptr) << c.what;

    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    EXPECT_TRUE(FMUSIC_PlaySong(early));
    EXPECT_FALSE(FMUSIC_PlaySong(nullptr));
    EXPECT_FALSE(FMUSIC_StopSong(nullptr));
    EXPECT_FALSE(FMUSIC_FreeSong(nullptr));
    EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1);
    EXPECT_FALSE(FSOUND_Stream_Stop(nullptr));
    // A song is not a stream.
    EXPECT_EQ(FSOUND_Stream_Play(0, reinterpret_cast<FSOUND_STREAM*>(early)), -1);
    EXPECT_TRUE(FMUSIC_FreeSong(early));
    EXPECT_FALSE(FMUSIC_FreeSong(early)) << "freed already";
    EXPECT_FALSE(FMUSIC_PlaySong(early));
}

TEST_F(FmodApi, SongIsHeardUntilStopped)
{
    const std::string file = UseDisk();
    const std::vector<uint8_t> bytes = qmtest::WriteXm(qmtest::ToneSong(1, 64, 6, 125));
    ASSERT_TRUE(FSOUND_Init(kRate, 32, 0));
    FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(const_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(FMUSIC_PlaySong(song));
    // The output ran before the song started: wait for the sound, then let
    // half a second more of it come out.
    ASSERT_TRUE(qmtest::WaitUntil([&] { return Peak(LeftSamples(file), 0, SIZE_MAX) > 0; }));
    const size_t heardAt = FileSize(file);
    ASSERT_TRUE(qmtest::WaitUntil([&] { return FileSize(file) > heardAt + kRate * 4 / 2; }));
    ASSERT_TRUE(FMUSIC_StopSong(song));
    const size_t stoppedAt = FileSize(file) / 4;
    ASSERT_TRUE(qmtest::WaitUntil([&] { return FileSize(file) / 4 > stoppedAt + kRate / 2; }));
    ASSERT_TRUE(FMUSIC_FreeSong(song));
    FSOUND_Close();

    const std::vector<int16_t> left = LeftSamples(file);
    EXPECT_GT(Peak(left, 0, stoppedAt), 2000) << "the tone is heard";
    // The buffer under way when it stopped may still hold some of it.
    EXPECT_EQ(Peak(left, stoppedAt + 4096, left.size()), 0) << "nothing once stopped";
}

TEST_F(FmodApi, StreamIsHeardFromFileAndFromMemory)
{
    const std::string file = UseDisk();
    const std::vector<uint8_t> wav = SquareWav(kRate * 4);
    const std::string path = dir_.Write("square.wav", wav);
    struct Case {
        const char* what;
        const char* name;
        unsigned mode;
        int size;
    };
    for (const Case& c : {Case{"file, decoded whole", path.c_str(), FSOUND_DECODEALL, 0},
                          Case{"file, decoded as it plays", path.c_str(), 0, 0},
                          Case{"memory", reinterpret_cast<const char*>(wav.data()), FSOUND_LOADMEMORY | FSOUND_DECODEALL,
                               static_cast<int>(wav.size())}}) {
        ASSERT_TRUE(FSOUND_Init(kRate, 32, 0)) << c.what;
        FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(c.name, c.mode, c.size);
        ASSERT_NE(stream, nullptr) << c.what;
        EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0) << c.what;
        EXPECT_EQ(FSOUND_Stream_Play(3, stream), 3) << c.what;
        // The output ran before the stream started: the square wave's two
        // levels come out as they are once it plays.
        EXPECT_TRUE(qmtest::WaitUntil([&] { return Peak(LeftSamples(file), 0, SIZE_MAX) > 10000; })) << c.what;
        EXPECT_TRUE(FSOUND_Stream_Stop(stream)) << c.what;
        FSOUND_Close();
    }
}

// The mixer picks the interpolation: without it a song's output holds only
// the sample's own values; with it, the values in between as well.
TEST_F(FmodApi, MixerChoosesTheInterpolation)
{
    const std::string file = UseDisk();
    const std::vector<uint8_t> bytes = qmtest::WriteXm(qmtest::ToneSong(1, 64, 6, 125));
    struct Case {
        int mixer;
        bool interpolated;
    };
    for (const Case& c : {Case{FSOUND_MIXER_BLENDMODE, false}, Case{FSOUND_MIXER_MMXP6, false},
                          Case{FSOUND_MIXER_QUALITY_FPU, true}, Case{FSOUND_MIXER_AUTODETECT, true},
                          Case{FSOUND_MIXER_QUALITY_AUTODETECT, true}}) {
        ASSERT_TRUE(FSOUND_SetMixer(c.mixer));
        ASSERT_TRUE(FSOUND_Init(kRate, 32, 0));
        FMUSIC_MODULE* song =
            FMUSIC_LoadSongMemory(const_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(FMUSIC_PlaySong(song));
        ASSERT_TRUE(qmtest::WaitUntil([&] { return Peak(LeftSamples(file), 0, SIZE_MAX) > 0; }));
        const size_t heardAt = FileSize(file);
        ASSERT_TRUE(qmtest::WaitUntil([&] { return FileSize(file) > heardAt + kRate * 4; }));
        FSOUND_Close();
        const std::vector<int16_t> left = LeftSamples(file);
        // The output ran before the song started: half a second from a
        // quarter second after the first sound, clear of the note's start.
        size_t start = 0;
        while (start < left.size() && left[start] == 0)
            ++start;
        start += kRate / 4;
        ASSERT_GE(left.size(), start + kRate / 2) << "mixer " << c.mixer;
        ASSERT_GT(Peak(left, start, start + kRate / 2), 2000) << "mixer " << c.mixer;
        const std::set<int16_t> values(left.begin() + static_cast<ptrdiff_t>(start),
                                       left.begin() + static_cast<ptrdiff_t>(start + kRate / 2));
        if (c.interpolated)
            EXPECT_GT(values.size(), 200u) << "mixer " << c.mixer;
        else
            EXPECT_LE(values.size(), 64u) << "mixer " << c.mixer;
    }
}

// Each library has its own engine; bass.so lists "No sound" as device 0.
TEST_F(FmodApi, KeepsItsOwnEngineBesideBass)
{
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
    ASSERT_TRUE(FSOUND_Init(48000, 32, 0));
    EXPECT_STREQ(BASS_GetDeviceDescription(0), "No sound");
    ASSERT_TRUE(BASS_Init(0, 11025, 0x10, nullptr)) << "device 0 is no sound";
    EXPECT_EQ(FSOUND_GetOutputRate(), 48000);
    BASS_Free();
    EXPECT_EQ(FSOUND_GetOutputRate(), 48000) << "freeing BASS leaves FMOD's output open";
    const std::vector<uint8_t> bytes = qmtest::WriteXm(qmtest::ToneSong(1, 16, 6, 125));
    const HMUSIC bassSong = BASS_MusicLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), 0);
    ASSERT_NE(bassSong, 0u);
    // A BASS handle means nothing to FMOD, even with the same number.
    EXPECT_FALSE(FMUSIC_PlaySong(reinterpret_cast<FMUSIC_MODULE*>(static_cast<uintptr_t>(bassSong))));
}

} // namespace
