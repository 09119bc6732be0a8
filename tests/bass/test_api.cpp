// The C calls through bass.so, on SDL's dummy driver and on the library's
// own no-sound output (device -2), which plays in real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Polling.h"
#include "XmWriter.h"
#include "bass/bass.h"
#include "support/TempDir.h"

using qmtest::WaitUntil;
using qmtest::XmSong;

namespace {

constexpr uint32_t kPlayerInit = 0x50;
constexpr uint32_t kPlayerMusic = 0x101;

// Packs a position as the library does: order in the low 16 bits, row in the high 16, so order 1,
// row 31 is 0x001F0001.
uint32_t Pos(int order, int row)
{
    return static_cast<uint32_t>(order) | static_cast<uint32_t>(row) << 16;
}

// Rows played since the start, for a song whose patterns all have `rows` rows.
int RowsIn(uint32_t position, int rows)
{
    // Packed positions don't sort in playing order (order 0, row 8 is larger than order 1, row 0),
    // so tests compare row counts: order 2, row 5 of 16-row patterns gives 2 * 16 + 5 = 37.
    return static_cast<int>(position & 0xFFFF) * rows + static_cast<int>(position >> 16);
}

// The module's bytes are freed when this returns, so tests that use it rely on the library keeping
// its own copy. It can be called before BASS_Init, since a module loads without an output.
HMUSIC Load(const XmSong& song, uint32_t flags = kPlayerMusic)
{
    const std::vector<uint8_t> bytes = qmtest::WriteXm(song);
    return BASS_MusicLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), flags);
}

// About eight seconds: longer than any test waits.
XmSong LongSong()
{
    // A row lasts 6 * 2.5 / 125 s = 120 ms, and 4 * 16 rows make 7.68 s.
    return qmtest::ToneSong(4, 16, 6, 125);
}

// Eight rows of 20 ms.
XmSong ShortSong()
{
    // The whole song takes 160 ms, so a test can wait for its end.
    return qmtest::ToneSong(2, 4, 2, 250);
}

void Wait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The library's output and handles outlive a test, so each one ends with BASS_Free, also after a
// failed ASSERT; otherwise the next BASS_Init would be refused with BASS_ERROR_ALREADY. The driver
// is set before the test can open SDL's audio.
class BassApi : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { BASS_Free(); }
};

TEST_F(BassApi, PlaysFromItsOwnCopyOfTheCallersBuffer)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    auto bytes = std::make_unique<std::vector<uint8_t>>(qmtest::WriteXm(LongSong()));
    const HMUSIC music = BASS_MusicLoad(1, bytes->data(), 0, static_cast<uint32_t>(bytes->size()), kPlayerMusic);
    ASSERT_NE(music, 0u);
    // Overwriting before freeing makes a library that kept the pointer read changed bytes, even
    // where freed memory would still hold its old content.
    std::fill(bytes->begin(), bytes->end(), 0xCD);
    bytes.reset();

    ASSERT_TRUE(BASS_MusicPlay(music));
    EXPECT_TRUE(WaitUntil([&] { return RowsIn(BASS_ChannelGetPosition(music), 16) >= 2; }));
    EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
}

TEST_F(BassApi, PlayPauseResumeStopFollowTheirStates)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    const HMUSIC music = Load(LongSong());
    ASSERT_NE(music, 0u);

    struct Step {
        const char* name;
        std::function<BOOL32()> call;
        BOOL32 result;
        int error;
        uint32_t active;
    };
    const auto play = [&] { return BASS_MusicPlay(music); };
    const auto pause = [&] { return BASS_ChannelPause(music); };
    const auto resume = [&] { return BASS_ChannelResume(music); };
    const auto stop = [&] { return BASS_ChannelStop(music); };
    // The rows run in order and each starts from the state the one before it left, so none can be
    // moved or dropped alone. Resume is refused after a stop just as before the first play.
    const Step steps[] = {
        {"pause before play", pause, 0, BASS_ERROR_NOPLAY, BASS_ACTIVE_STOPPED},
        {"resume before play", resume, 0, BASS_ERROR_NOPLAY, BASS_ACTIVE_STOPPED},
        {"play", play, 1, BASS_OK, BASS_ACTIVE_PLAYING},
        {"play while playing", play, 1, BASS_OK, BASS_ACTIVE_PLAYING},
        {"pause", pause, 1, BASS_OK, BASS_ACTIVE_PAUSED},
        {"pause while paused", pause, 1, BASS_OK, BASS_ACTIVE_PAUSED},
        {"resume", resume, 1, BASS_OK, BASS_ACTIVE_PLAYING},
        {"stop", stop, 1, BASS_OK, BASS_ACTIVE_STOPPED},
        {"resume after stop", resume, 0, BASS_ERROR_NOPLAY, BASS_ACTIVE_STOPPED},
        {"stop while stopped", stop, 1, BASS_OK, BASS_ACTIVE_STOPPED},
        {"play after stop", play, 1, BASS_OK, BASS_ACTIVE_PLAYING},
        {"pause then play", pause, 1, BASS_OK, BASS_ACTIVE_PAUSED},
        {"play after pause", play, 1, BASS_OK, BASS_ACTIVE_PLAYING},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.call(), step.result) << step.name;
        // The error code is read before ChannelIsActive, which sets it as well.
        EXPECT_EQ(BASS_ErrorGetCode(), step.error) << step.name;
        EXPECT_EQ(BASS_ChannelIsActive(music), step.active) << step.name;
    }
}

TEST_F(BassApi, PauseAndStopHoldThePositionAndPlayGoesOnFromIt)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    const HMUSIC music = Load(LongSong());
    ASSERT_TRUE(BASS_MusicPlay(music));
    ASSERT_TRUE(WaitUntil([&] { return RowsIn(BASS_ChannelGetPosition(music), 16) >= 2; }));

    // Pause and stop are held to the same rule: both keep the place, and MusicPlay goes on from
    // there instead of starting over.
    for (auto halt : {BASS_ChannelPause, BASS_ChannelStop}) {
        ASSERT_TRUE(halt(music));
        const uint32_t held = BASS_ChannelGetPosition(music);
        Wait(300); // more than two rows, a dozen output buffers
        EXPECT_EQ(BASS_ChannelGetPosition(music), held);
        ASSERT_TRUE(BASS_MusicPlay(music));
        // The output runs on between the two calls, so the position may already be past held; the
        // wait below then asks for real progress.
        EXPECT_GE(RowsIn(BASS_ChannelGetPosition(music), 16), RowsIn(held, 16));
        EXPECT_TRUE(WaitUntil([&] { return RowsIn(BASS_ChannelGetPosition(music), 16) > RowsIn(held, 16); }));
    }
}

TEST_F(BassApi, PositionsSetBeforeInitAreReportedBack)
{
    XmSong song = qmtest::ToneSong(3, 8, 6, 125);
    // Only pattern 1 gets 32 rows, so the row limit has to come from the pattern at the given
    // order: row 31 is valid in order 1, while row 8 is already too far in order 0. WriteXm fills
    // the added rows with empty cells.
    song.patterns[1].rows = 32;
    const HMUSIC music = Load(song);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(BASS_ChannelGetPosition(music), Pos(0, 0));

    for (uint32_t target : {Pos(2, 7), Pos(1, 31), Pos(0, 0), Pos(1, 8)}) {
        EXPECT_TRUE(BASS_ChannelSetPosition(music, target));
        EXPECT_EQ(BASS_ChannelGetPosition(music), target);
    }
    // One order past the last, one row past the end of order 0 and of order 1, then both halves at
    // their maximum. Each must leave the last accepted target in place.
    for (uint32_t target : {Pos(3, 0), Pos(0, 8), Pos(1, 32), 0xFFFFFFFFu}) {
        EXPECT_FALSE(BASS_ChannelSetPosition(music, target));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        EXPECT_EQ(BASS_ChannelGetPosition(music), Pos(1, 8));
    }
    // Playing still needs the output.
    EXPECT_FALSE(BASS_MusicPlay(music));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

TEST_F(BassApi, SongAtItsEndIsStoppedAndPlayStartsItOver)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    const HMUSIC music = Load(ShortSong());
    ASSERT_TRUE(BASS_MusicPlay(music));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(music) == BASS_ACTIVE_STOPPED; }));
    // A finished song reports its last row, order 1, row 3, and doesn't return to the start by
    // itself.
    EXPECT_EQ(BASS_ChannelGetPosition(music), Pos(1, 3));
    Wait(100);
    EXPECT_EQ(BASS_ChannelGetPosition(music), Pos(1, 3));

    // With the output halted, nothing moves between the calls.
    ASSERT_TRUE(BASS_Stop());
    ASSERT_TRUE(BASS_MusicPlay(music));
    EXPECT_EQ(BASS_ChannelGetPosition(music), Pos(0, 0));
    EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(BASS_Start());
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(music) == BASS_ACTIVE_STOPPED; }));
}

TEST_F(BassApi, PlayExStartsAtTheGivenPosition)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    // The output is halted so that the position read after each MusicPlayEx is the exact start,
    // not a row later.
    ASSERT_TRUE(BASS_Stop());
    const HMUSIC music = Load(LongSong());
    struct Case {
        uint32_t position;
        int flags;
        BOOL32 reset;
    };
    // The cases vary flags and reset, since the start position has to hold whatever they are. The
    // last one starts on the song's final row, which leaves about 120 ms for the wait at the end.
    for (const Case& c : {Case{Pos(2, 5), -1, 1}, Case{Pos(1, 0), 0, 0}, Case{Pos(0, 0), 0x101, 1},
                          Case{Pos(3, 15), -1, 0}}) {
        ASSERT_TRUE(BASS_MusicPlayEx(music, c.position, c.flags, c.reset));
        EXPECT_EQ(BASS_ChannelGetPosition(music), c.position);
        EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
    }
    EXPECT_FALSE(BASS_MusicPlayEx(music, Pos(4, 0), -1, 1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);

    ASSERT_TRUE(BASS_Start());
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(music) == BASS_ACTIVE_STOPPED; }));
}

TEST_F(BassApi, SeveralSongsPlayAtOnce)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 22050, 0x10, nullptr));
    const HMUSIC first = Load(LongSong());
    const HMUSIC second = Load(ShortSong(), 0);
    ASSERT_TRUE(BASS_MusicPlay(first));
    ASSERT_TRUE(BASS_MusicPlay(second));
    // The second song ends after 160 ms, when the first still has more than seven seconds; one
    // song's end must not stop the other.
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelIsActive(second) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(BASS_ChannelIsActive(first), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(WaitUntil([&] { return RowsIn(BASS_ChannelGetPosition(first), 16) >= 2; }));
}

TEST_F(BassApi, VolumeIsAPercentageOfTheOutput)
{
    // Without an output the result is -1 rather than 0, which is a valid volume.
    EXPECT_EQ(BASS_GetVolume(), -1);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_SetVolume(50));

    ASSERT_TRUE(BASS_Init(-1, 44100, kPlayerInit, nullptr));
    EXPECT_EQ(BASS_GetVolume(), 100);
    // Both bounds are tried, and 1 comes last so that the refused 101 below can be seen to leave
    // it, neither clamped to 100 nor reset.
    for (uint32_t volume : {50u, 0u, 100u, 1u}) {
        EXPECT_TRUE(BASS_SetVolume(volume));
        EXPECT_EQ(BASS_GetVolume(), static_cast<int>(volume));
    }
    EXPECT_FALSE(BASS_SetVolume(101));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_GetVolume(), 1);

    BASS_Free();
    ASSERT_TRUE(BASS_Init(-1, 44100, kPlayerInit, nullptr));
    // The volume belongs to the open output: the 1 is forgotten with BASS_Free.
    EXPECT_EQ(BASS_GetVolume(), 100);
}

TEST_F(BassApi, DevicesAreSdlsPlaybackDevices)
{
    int count = 0;
    // The cap keeps the loop finite if no null ever comes; count ends as the first index without a
    // device.
    while (BASS_GetDeviceDescription(count) && count < 64)
        ++count;
    ASSERT_GE(count, 1) << "the dummy driver lists its one device";
    EXPECT_LT(count, 64);
    EXPECT_EQ(BASS_GetDeviceDescription(count), nullptr);
    EXPECT_EQ(BASS_GetDeviceDescription(-1), nullptr);

    struct Case {
        int device;
        uint32_t rate;
        BOOL32 result;
        int error;
    };
    // The device numbers go around the limits: -1 and -2 are accepted and -3 is not, count - 1 is
    // the last device and count one too many. The bad rates use a good device, so the error can
    // only come from the rate.
    for (const Case& c : {Case{-1, 44100, 1, BASS_OK}, Case{0, 22050, 1, BASS_OK},
                          Case{count - 1, 48000, 1, BASS_OK}, Case{-2, 11025, 1, BASS_OK},
                          Case{count, 44100, 0, BASS_ERROR_DEVICE}, Case{-3, 44100, 0, BASS_ERROR_DEVICE},
                          Case{-1, 0, 0, BASS_ERROR_ILLPARAM}, Case{-1, 1000000, 0, BASS_ERROR_ILLPARAM}}) {
        EXPECT_EQ(BASS_Init(c.device, c.rate, kPlayerInit, nullptr), c.result) << c.device << " " << c.rate;
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.device << " " << c.rate;
        if (c.result) {
            EXPECT_FALSE(BASS_Init(c.device, c.rate, kPlayerInit, nullptr));
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
        }
        BASS_Free();
    }
}

TEST_F(BassApi, BadInputIsRefused)
{
    const std::vector<uint8_t> song = qmtest::WriteXm(LongSong());
    std::vector<uint8_t> garbage(3000);
    uint32_t seed = 7;
    for (uint8_t& byte : garbage)
        byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::vector<uint8_t> signatureOnly(song.begin(), song.begin() + 17);
    // The signature, 20 + 1 + 20 more bytes and the two-byte version make 60, so 59 cuts the
    // version in half.
    const std::vector<uint8_t> cutHeader(song.begin(), song.begin() + 59);

    struct Case {
        const char* name;
        BOOL32 fromMemory;
        const void* file;
        uint32_t length;
        int error;
    };
    const Case cases[] = {
        {"garbage", 1, garbage.data(), static_cast<uint32_t>(garbage.size()), BASS_ERROR_FORMAT},
        {"one byte", 1, garbage.data(), 1, BASS_ERROR_FORMAT},
        {"signature only", 1, signatureOnly.data(), static_cast<uint32_t>(signatureOnly.size()), BASS_ERROR_FORMAT},
        {"cut in the header", 1, cutHeader.data(), static_cast<uint32_t>(cutHeader.size()), BASS_ERROR_FORMAT},
        {"length 0", 1, song.data(), 0, BASS_ERROR_ILLPARAM},
        {"null memory", 1, nullptr, 100, BASS_ERROR_ILLPARAM},
        {"null file name", 0, nullptr, 0, BASS_ERROR_ILLPARAM},
        {"missing file", 0, "/nonexistent/song.xm", 0, BASS_ERROR_FILEOPEN},
        {"directory", 0, "/", 0, BASS_ERROR_FILEOPEN},
    };
    // Both loaders must give the same error for the same input. No output is open here, so bad
    // input has to be reported ahead of BASS_ERROR_INIT.
    for (const Case& c : cases) {
        EXPECT_EQ(BASS_MusicLoad(c.fromMemory, c.file, 0, c.length, kPlayerMusic), 0u) << c.name;
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.name;
        EXPECT_EQ(BASS_StreamCreateFile(c.fromMemory, c.file, 0, c.length, 0), 0u) << c.name;
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.name;
    }
}

TEST_F(BassApi, HandlesThatDoNotExistAreRefused)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    const HMUSIC freed = Load(ShortSong());
    BASS_MusicFree(freed);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    const HMUSIC live = Load(ShortSong());
    // The loop below also tries freed, which would be valid again if live had received the same
    // number.
    ASSERT_NE(live, freed) << "a freed handle is not handed out again at once";

    // Each entry turns a call's own failure value into true. MusicFree and StreamFree return
    // nothing, and ChannelIsActive fails with the value of a stopped song, so for these only the
    // error code tells.
    const std::pair<const char*, std::function<bool(uint32_t)>> calls[] = {
        {"MusicPlay", [](uint32_t h) { return BASS_MusicPlay(h) == 0; }},
        {"MusicPlayEx", [](uint32_t h) { return BASS_MusicPlayEx(h, 0, -1, 1) == 0; }},
        {"StreamPlay", [](uint32_t h) { return BASS_StreamPlay(h, 0, 0) == 0; }},
        {"ChannelStop", [](uint32_t h) { return BASS_ChannelStop(h) == 0; }},
        {"ChannelPause", [](uint32_t h) { return BASS_ChannelPause(h) == 0; }},
        {"ChannelResume", [](uint32_t h) { return BASS_ChannelResume(h) == 0; }},
        {"ChannelIsActive", [](uint32_t h) { return BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED; }},
        {"ChannelGetPosition", [](uint32_t h) { return BASS_ChannelGetPosition(h) == 0xFFFFFFFFu; }},
        {"ChannelSetPosition", [](uint32_t h) { return BASS_ChannelSetPosition(h, 0) == 0; }},
        {"MusicFree", [](uint32_t h) { BASS_MusicFree(h); return true; }},
        {"StreamFree", [](uint32_t h) { BASS_StreamFree(h); return true; }},
    };
    for (uint32_t handle : {0u, freed, live + 1000, 0xFFFFFFFFu}) {
        for (const auto& call : calls) {
            EXPECT_TRUE(call.second(handle)) << call.first << " " << handle;
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE) << call.first << " " << handle;
        }
    }
    // A module is not a stream, nor the other way round.
    EXPECT_FALSE(BASS_StreamPlay(live, 0, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // The refused stream call must leave the module usable, and this successful call sets the code
    // back to BASS_OK.
    EXPECT_EQ(BASS_ChannelIsActive(live), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

TEST_F(BassApi, FreeClosesTheOutputAndEveryHandle)
{
    // Loaded before the output exists, so BASS_Free also has to drop handles that were made
    // without one.
    const HMUSIC beforeInit = Load(ShortSong());
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    const HMUSIC playing = Load(LongSong());
    ASSERT_TRUE(BASS_MusicPlay(playing));
    BASS_Free();

    for (uint32_t handle : {beforeInit, playing}) {
        EXPECT_EQ(BASS_ChannelGetPosition(handle), 0xFFFFFFFFu);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
    EXPECT_FALSE(BASS_Start());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // Succeeds only if BASS_Free closed the output; an open one would give BASS_ERROR_ALREADY.
    EXPECT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
}

TEST_F(BassApi, StopAndStartHaltTheWholeOutput)
{
    ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, 44100, kPlayerInit, nullptr));
    const HMUSIC music = Load(LongSong());
    ASSERT_TRUE(BASS_MusicPlay(music));
    ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(music) != 0; }));
    ASSERT_TRUE(BASS_Stop());
    const uint32_t held = BASS_ChannelGetPosition(music);
    Wait(300);
    EXPECT_EQ(BASS_ChannelGetPosition(music), held);
    ASSERT_TRUE(BASS_Start());
    // The song moves on without a new MusicPlay, since BASS_Stop halts the output and not the
    // channel.
    EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(music) != held; }));
}

TEST_F(BassApi, ModulesLoadFromFilesAtAnOffset)
{
    qmtest::TempDir dir;
    const std::vector<uint8_t> song = qmtest::WriteXm(ShortSong());
    // Filler surrounds the module, so it loads only if reading begins at byte 100.
    std::string packed(100, '\xEE');
    packed.append(song.begin(), song.end());
    packed.append(50, '\xEE');
    const std::string path = dir.Write("packed.bin", packed);

    const HMUSIC music = BASS_MusicLoad(0, path.c_str(), 100, static_cast<uint32_t>(song.size()), 0);
    EXPECT_NE(music, 0u);
    // An offset equal to the file size leaves nothing to read and fails like a file that can't be
    // opened.
    EXPECT_EQ(BASS_MusicLoad(0, path.c_str(), static_cast<uint32_t>(packed.size()), 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

} // namespace
