// A module channel rendered by hand, frame-exact: where it ends and what it
// reports there, jumps, and what a reset restores.
#include <gtest/gtest.h>

#include <vector>

#include "XmWriter.h"
#include "bass/ModuleChannel.h"

using bass::Channel;
using bass::ModuleChannel;
using qmtest::XmSong;

namespace {

// At 44100 Hz and tempo 125 a tick lasts exactly 882 frames.
constexpr int kRate = 44100;
constexpr size_t kTick = 882;

uint32_t Pos(int order, int row)
{
    return static_cast<uint32_t>(order) | static_cast<uint32_t>(row) << 16;
}

std::unique_ptr<ModuleChannel> Load(const XmSong& song, uint32_t flags = 0x101)
{
    auto module = ModuleChannel::Load(qmtest::WriteXm(song), flags);
    EXPECT_NE(module, nullptr);
    return module;
}

// Renders `frames` frames; returns how many came out.
size_t Render(ModuleChannel& module, size_t frames, std::vector<float>* keep = nullptr)
{
    std::vector<float> buffer(kTick * 2);
    size_t total = 0;
    while (total < frames) {
        const size_t want = std::min(kTick, frames - total);
        const size_t got = module.Read(buffer.data(), want, kRate);
        if (keep)
            keep->insert(keep->end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(got * 2));
        total += got;
        if (got < want)
            break;
    }
    return total;
}

TEST(ModuleChannel, EndsAfterTheSongAndKeepsItsLastPosition)
{
    // A restart point of 1: libopenmpt's own position jumps back there at the end.
    XmSong song = qmtest::ToneSong(3, 8, 6, 125);
    song.restart = 1;
    auto module = Load(song);

    const size_t expected = 3 * 8 * 6 * kTick;
    EXPECT_EQ(Render(*module, expected + 10 * kTick), expected);
    EXPECT_EQ(module->GetState(), Channel::State::Ended);
    EXPECT_EQ(module->Position(), Pos(2, 7));

    std::vector<float> buffer(64);
    EXPECT_EQ(module->Read(buffer.data(), 32, kRate), 0u);
    EXPECT_EQ(module->Position(), Pos(2, 7));
}

TEST(ModuleChannel, JumpsToValidPositionsOnly)
{
    XmSong song = qmtest::ToneSong(3, 8, 6, 125);
    song.patterns[2].rows = 4;
    auto module = Load(song);

    for (uint32_t target : {Pos(0, 0), Pos(1, 6), Pos(2, 2), Pos(0, 5)}) {
        ASSERT_TRUE(module->SetPosition(target));
        EXPECT_EQ(module->Position(), target);
        // One row later the module is one row further on.
        Render(*module, 6 * kTick + kTick / 2);
        EXPECT_EQ(module->Position(), target + Pos(0, 1)) << std::hex << target;
    }

    const uint32_t before = module->Position();
    for (uint32_t target : {Pos(3, 0), Pos(2, 4), Pos(0, 8), Pos(0xFFFF, 0xFFFF)}) {
        EXPECT_FALSE(module->SetPosition(target)) << std::hex << target;
        EXPECT_EQ(module->Position(), before);
    }
}

TEST(ModuleChannel, JumpAfterTheEndPlaysAgain)
{
    auto module = Load(qmtest::ToneSong(2, 4, 6, 125));
    Render(*module, 100 * kTick);
    ASSERT_EQ(module->GetState(), Channel::State::Ended);

    ASSERT_TRUE(module->SetPosition(Pos(1, 0)));
    EXPECT_EQ(module->GetState(), Channel::State::Stopped);
    EXPECT_EQ(Render(*module, 100 * kTick), 4 * 6 * kTick);
}

struct JumpCase {
    const char* name;
    bool reset;
    uint32_t target;
    uint32_t afterTwentyFiveTicks; // four rows and a bit at speed 6, eight at speed 3
};

class ResetTable : public ::testing::TestWithParam<JumpCase> {};

// The song starts at speed 6 and order 1 switches to speed 3. Jumping away
// from order 1 with reset brings speed 6 back; without, speed 3 stays.
TEST_P(ResetTable, RestoresInitialSpeedOnlyWithReset)
{
    const JumpCase& c = GetParam();
    XmSong song = qmtest::ToneSong(2, 16, 6, 125);
    qmtest::XmCell& speed = song.patterns[1].At(0, 1, song.channels);
    speed.effect = 0x0F;
    speed.param = 3;
    auto module = Load(song);

    // Into order 1, four rows at speed 3.
    Render(*module, 16 * 6 * kTick + 4 * 3 * kTick + kTick / 2);
    ASSERT_EQ(module->Position(), Pos(1, 4));

    if (c.reset) {
        ModuleChannel::ModulePtr fresh = module->Fresh(c.target);
        ASSERT_NE(fresh, nullptr);
        module->Adopt(std::move(fresh), c.target);
    } else {
        ASSERT_TRUE(module->SetPosition(c.target));
    }
    EXPECT_EQ(module->Position(), c.target);
    Render(*module, 25 * kTick + kTick / 2);
    EXPECT_EQ(module->Position(), c.afterTwentyFiveTicks);
}

INSTANTIATE_TEST_SUITE_P(ModuleChannel, ResetTable,
                         ::testing::Values(JumpCase{"reset_to_start", true, Pos(0, 0), Pos(0, 4)},
                                           JumpCase{"keep_to_start", false, Pos(0, 0), Pos(0, 8)},
                                           JumpCase{"reset_within_fast_order", true, Pos(1, 2), Pos(1, 6)},
                                           JumpCase{"keep_within_fast_order", false, Pos(1, 2), Pos(1, 10)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleChannel, ResetReplaysTheSameSoundWithTheModulesFlags)
{
    const XmSong song = qmtest::ToneSong(1, 8, 6, 125);
    for (uint32_t flags : {0x000u, 0x101u}) {
        auto module = Load(song, flags);
        std::vector<float> first;
        Render(*module, 4000, &first);
        Render(*module, 20 * kTick);
        module->Adopt(module->Fresh(0), 0);
        std::vector<float> again;
        Render(*module, 4000, &again);
        EXPECT_EQ(first, again) << "flags " << flags;
    }
}

} // namespace

namespace {

// Cut anywhere, a song is refused or plays to an end, never on and on.
TEST(ModuleChannel, TruncatedSongsAreRefusedOrEnd)
{
    const std::vector<uint8_t> whole = qmtest::WriteXm(qmtest::ToneSong(2, 16, 6, 125));
    const size_t songFrames = 2 * 16 * 6 * kTick;
    for (size_t cut = 1; cut < whole.size(); cut += 37) {
        auto module = ModuleChannel::Load(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)), 0x101);
        if (!module)
            continue;
        Render(*module, 40 * songFrames);
        EXPECT_EQ(module->GetState(), Channel::State::Ended) << "cut at " << cut;
    }
}

} // namespace
