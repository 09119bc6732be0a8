// XM files from the writer, read back by libopenmpt: the structure it sees,
// the cells it unpacks, the pitch and loop of the samples it plays, and the
// modules the writer refuses.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include "songs/Render.h"
#include "songs/XmWriter.h"

namespace {

using songs::XmCell;
using songs::XmModule;

constexpr double kPi = 3.14159265358979323846;

// One instrument per sample: a sine of `cycles` periods in `frames`,
// looped over its whole length when `looped`.
songs::XmInstrument Sine(const char* name, size_t frames, int cycles, bool looped)
{
    songs::XmInstrument ins;
    ins.name = name;
    songs::XmSample s;
    for (size_t i = 0; i < frames; ++i)
        s.data.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(2 * kPi * cycles * i / frames))));
    if (looped)
        s.loopLength = static_cast<uint32_t>(frames);
    ins.samples.push_back(s);
    return ins;
}

XmModule SmallModule()
{
    XmModule m;
    m.name = "writer test";
    m.channels = 6;
    m.speed = 4;
    m.bpm = 150;
    m.patterns.resize(2);
    m.patterns[0].rows = 16;
    m.patterns[1].rows = 128;
    for (auto& p : m.patterns)
        p.cells.assign(static_cast<size_t>(p.rows) * m.channels, XmCell{});
    // A cell of every packing shape: all five fields, note only, effect parameter without note.
    m.patterns[0].cells[0] = {49, 1, 0x50, 0xA, 0x04};
    m.patterns[0].cells[1 * 6 + 5] = {61, 0, 0, 0, 0};
    m.patterns[0].cells[2 * 6 + 2] = {0, 0, 0, 0, 0x37};
    m.patterns[0].cells[3 * 6 + 1] = {97, 0, 0, 0, 0};
    m.order = {0, 1, 0};
    m.instruments.push_back(Sine("looped", 8363, 100, true)); // 100 Hz at C-4 when untuned
    m.instruments.push_back(Sine("single", 4000, 40, false));
    m.instruments[1].volume.points = {{0, 64}, {10, 32}, {40, 0}};
    m.instruments[1].volume.sustain = 1;
    return m;
}

openmpt::module Load(const XmModule& m)
{
    return openmpt::module(songs::WriteXm(m));
}

TEST(XmWriter, LayoutReadsBackThroughLibopenmpt)
{
    const openmpt::module mod = Load(SmallModule());
    EXPECT_EQ(3, mod.get_num_orders());
    EXPECT_EQ(2, mod.get_num_patterns());
    EXPECT_EQ(6, mod.get_num_channels());
    EXPECT_EQ(2, mod.get_num_instruments());
    EXPECT_EQ(2, mod.get_num_samples());
    EXPECT_EQ(16, mod.get_pattern_num_rows(0));
    EXPECT_EQ(128, mod.get_pattern_num_rows(1));
    EXPECT_EQ(1, mod.get_order_pattern(1));
    EXPECT_EQ("writer test", mod.get_metadata("title"));
    EXPECT_EQ((std::vector<std::string>{"looped", "single"}), mod.get_instrument_names());
    EXPECT_EQ(4, mod.get_current_speed());
    EXPECT_EQ(150, mod.get_current_tempo());
}

TEST(XmWriter, PackedCellsUnpackToWhatWasWritten)
{
    const openmpt::module mod = Load(SmallModule());
    const auto cell = [&](int row, int ch, int command) { return mod.get_pattern_row_channel_command(0, row, ch, command); };
    // libopenmpt counts notes an octave above XM's numbering and shows effects by letter.
    EXPECT_EQ(49 + 12, cell(0, 0, openmpt::module::command_note));
    EXPECT_EQ(1, cell(0, 0, openmpt::module::command_instrument));
    EXPECT_EQ(64, cell(0, 0, openmpt::module::command_volume));
    EXPECT_EQ(0x04, cell(0, 0, openmpt::module::command_parameter));
    EXPECT_EQ("A", mod.format_pattern_row_channel_command(0, 0, 0, openmpt::module::command_effect));
    EXPECT_EQ(61 + 12, cell(1, 5, openmpt::module::command_note));
    EXPECT_EQ(0, cell(1, 5, openmpt::module::command_instrument));
    EXPECT_EQ(0x37, cell(2, 2, openmpt::module::command_parameter));
    EXPECT_EQ("==", mod.format_pattern_row_channel_command(0, 3, 1, openmpt::module::command_note).substr(0, 2));
    for (int ch = 0; ch < 6; ++ch)
        EXPECT_EQ(0, cell(15, ch, openmpt::module::command_note));
}

// A note's pitch from the rising zero crossings of the left channel.
double Frequency(const std::vector<float>& stereo, int rate, double from, double to)
{
    int crossings = 0;
    double first = -1, last = -1;
    for (size_t i = static_cast<size_t>(from * rate); i + 1 < static_cast<size_t>(to * rate); ++i)
        if (stereo[2 * i] <= 0 && stereo[2 * i + 2] > 0) {
            const double at = i + stereo[2 * i] / (stereo[2 * i] - stereo[2 * i + 2]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

TEST(XmWriter, TunedLoopedSamplePlaysInTuneAndSustains)
{
    XmModule m = SmallModule();
    m.order = {1};
    // 100 Hz at 8363 Hz: one octave up by relative note, with finetune making it a quarter tone higher still.
    m.instruments[0].samples[0].relativeNote = 12;
    m.instruments[0].samples[0].finetune = 64;
    m.patterns[1].cells[0] = {49, 1, 0, 0, 0};
    const songs::RenderResult r = songs::RenderXm(songs::WriteXm(m), 48000, 10.0, true);
    ASSERT_TRUE(r.ended);
    // Unlooped, the sample would stop after half a second; the loop keeps it going for the pattern's 8.5 s.
    EXPECT_NEAR(200.0 * std::pow(2.0, 0.5 / 12), Frequency(r.audio, 48000, 0.1, 0.4), 0.5);
    EXPECT_NEAR(200.0 * std::pow(2.0, 0.5 / 12), Frequency(r.audio, 48000, 7.0, 8.0), 0.5);
}

TEST(XmWriter, RefusesModulesTheFormatCannotHold)
{
    const std::vector<std::pair<const char*, std::function<void(XmModule&)>>> cases = {
        {"33 channels", [](XmModule& m) { m.channels = 33; }},
        {"no order", [](XmModule& m) { m.order.clear(); }},
        {"order names a missing pattern", [](XmModule& m) { m.order.push_back(2); }},
        {"257 rows", [](XmModule& m) { m.patterns[1].rows = 257; m.patterns[1].cells.resize(257 * 6); }},
        {"cells short of rows x channels", [](XmModule& m) { m.patterns[0].cells.pop_back(); }},
        {"loop past the end", [](XmModule& m) { m.instruments[0].samples[0].loopStart = 10; }},
        {"keymap names a missing sample", [](XmModule& m) { m.instruments[1].keymap[40] = 1; }},
        {"13 envelope points", [](XmModule& m) { m.instruments[1].volume.points.resize(13); }},
    };
    for (const auto& [name, breakIt] : cases) {
        XmModule m = SmallModule();
        breakIt(m);
        EXPECT_THROW(songs::WriteXm(m), std::invalid_argument) << name;
    }
}

} // namespace
