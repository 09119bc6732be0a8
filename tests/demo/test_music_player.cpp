// The demos' music: which files are streams, which players exist, and a
// player on the real sound library heard through SDL's disk audio driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MusicPlayer.h"
#include "MusicPlayerBass.h"
#include "MusicPlayerFmod.h"
#include "Polling.h"
#include "XmWriter.h"
#include "reride/Package.h"
#include "support/TempDir.h"

namespace {

TEST(IsStreamFile, LooksForTheStreamExtensionsAnywhereInAnyCase)
{
    // The extension needs its dot, so "mp3" alone is no stream. It may be followed by anything, so
    // "a.wav.xm" and "x.oggy" both count as streams. Null and empty names are answered with false.
    const std::vector<std::pair<const char*, bool>> cases{
        {"song.MP3", true},        {"song.mp3", true},        {"a.Mp2", true},   {"voice.wav", true},
        {"res.pak/x.ogg", true},   {"a.wav.xm", true},        {"song.xm", false}, {"song.mod", false},
        {"mp3", false},            {"", false},               {nullptr, false},   {"x.oggy", true},
    };
    for (const auto& [name, stream] : cases)
        EXPECT_EQ(stream, vantor::IsStreamFile(name)) << (name ? name : "null");
    // Only the first 255 characters count.
    EXPECT_TRUE(vantor::IsStreamFile((std::string(250, 'a') + ".wav").c_str()));
    // With 250 letters the name has 254 characters and ".wav" fits. With 252 it has 256, so the
    // final "v" is beyond the limit and only ".wa" is seen.
    EXPECT_FALSE(vantor::IsStreamFile((std::string(252, 'a') + ".wav").c_str()));
}

TEST(CreateMusicPlayer, KindsZeroAndMinusOneAreBassOneIsFmodOthersNone)
{
    for (int kind : {0, -1}) {
        std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(kind));
        // A dynamic_cast of null gives null, so this also catches a player that was not created at
        // all.
        EXPECT_NE(nullptr, dynamic_cast<vantor::MusicPlayer_BASS*>(player.get())) << kind;
    }
    std::unique_ptr<vantor::MusicPlayer> fmod(vantor::CreateMusicPlayer(1));
    EXPECT_NE(nullptr, dynamic_cast<vantor::MusicPlayer_FMOD*>(fmod.get()));
    for (int kind : {2, -2})
        EXPECT_EQ(nullptr, vantor::CreateMusicPlayer(kind)) << kind;
}

// A mono 16-bit WAV file holding a sine.
std::vector<uint8_t> SineWav(int rate, double seconds)
{
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    std::vector<uint8_t> out;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows these first 8 bytes: 36 more bytes of header and 2 bytes for
    // each frame. Two seconds at 22050 Hz are 44100 frames, so 88200 bytes of sound and a value of
    // 88236.
    put(36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    // Format 1 is plain PCM, and the next value is the one channel. With 2 bytes per frame, the
    // byte rate further down is twice the sample rate.
    put(1, 2);
    put(1, 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    // A 440 Hz tone with a peak of 12000. Going through int16_t first turns negative samples into
    // their two's complement bytes.
    for (uint32_t i = 0; i < frames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * 2 * M_PI * 440.0 / rate))), 2);
    return out;
}

// stream selects both the kind of music and its source: a WAV read through the package, or an XM
// module read from a plain file.
struct Music {
    const char* what;
    bool stream;
};

class BassPlayer : public ::testing::TestWithParam<Music> {};

// The music plays: what the output device received is not silence.
TEST_P(BassPlayer, PlaysTheMusicItLoaded)
{
    // Declared before the player, so the directory outlives it and the output file stays writable
    // as long as sound is running.
    qmtest::TempDir dir;
    const std::string sound = dir.Path() + "/out.raw";
    // SDL reads these variables when the audio device is opened, so they must be set before Init.
    // The disk driver writes the raw samples to the file, and the short delay lets it run faster
    // than real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    std::string name;
    if (GetParam().stream) {
        dir.Write("pak/tone.wav", SineWav(22050, 2.0));
        reride::Package::SetLocation(dir.Path() + "/pak");
        name = "res.pak/tone.wav";
    } else {
        name = dir.Write("tone.xm", qmtest::WriteXm(qmtest::ToneSong(2, 32, 6, 125)));
    }
    {
        // The player lives in this inner block, so its output is closed before the file is read
        // below.
        std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(-1));
        ASSERT_TRUE(player->Init(false));
        // A load that fails must leave the player usable, as the next line loads real music into
        // the same one.
        EXPECT_FALSE(player->Load(dir.Path() + "/missing.xm", false));
        ASSERT_TRUE(player->Load(name, false));
        // The output ran (silent) since Init; a second of 16-bit stereo at
        // 44100 Hz more after Play holds the music's beginning.
        std::error_code error;
        const uintmax_t before = std::filesystem::file_size(sound, error);
        ASSERT_TRUE(player->Play());
        // 44100 * 4 is 176400 bytes: 44100 frames of two channels with 2 bytes each.
        EXPECT_TRUE(qmtest::WaitUntil([&] { return std::filesystem::file_size(sound, error) > before + 44100 * 4; }));
    }
    // The package location is shared by the whole process, so it is reset for the tests that
    // follow.
    reride::Package::SetLocation("");

    const std::string bytes = qmtest::ReadFileText(sound);
    int peak = 0;
    // The condition skips an odd byte at the end, which the driver's last write could leave.
    for (size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // The limit is far below the tone's peak of 12000, which leaves room for volume scaling and
    // mixing but not for silence.
    EXPECT_GT(peak, 2000) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(MusicPlayer_BASS, BassPlayer,
                         ::testing::Values(Music{"module from a plain file", false},
                                           Music{"stream from the package", true}),
                         [](const ::testing::TestParamInfo<Music>& info) {
                             // The descriptions contain spaces, which are not allowed in test
                             // names.
                             return info.param.stream ? std::string("Stream") : std::string("Module");
                         });

TEST(MusicPlayer_BASS, InitWithTheDialogAskedForStillOpensTheOutput)
{
    // The dummy driver needs no sound hardware, and it replaces the disk driver that an earlier
    // test may have left in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Without a display no dialog can be shown, which counts as cancelled.
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    // display is a copy, since the pointer from getenv need not stay valid once the variable is
    // removed. Both variables have to go, or SDL could still reach a display through the other
    // one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(0));
    EXPECT_TRUE(player->Init(true));
    EXPECT_FALSE(player->Play()); // nothing loaded
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
}

} // namespace
