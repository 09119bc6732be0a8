// Every song the disk ships, compiled from its source and played through
// libopenmpt as the jukebox will: it loads, lasts a song's length, stops by
// itself on a quiet ending, never reaches full scale, and matches what the
// jukebox's music settings say about it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <tinyxml.h>

#include "songs/Render.h"
#include "songs/SongCompiler.h"
#include "songs/SongParser.h"
#include "songs/SongTiming.h"

namespace {

struct Entry {
    int index = 0;
    std::string path; // as the settings name it: res.pak/music/<name>.xm
    int len = 0;
    double skip = 0;
};

std::vector<Entry> SectionEntries()
{
    std::vector<Entry> entries;
    TiXmlDocument doc(QM_MUSIC_SECTION);
    if (!doc.LoadFile())
        return entries;
    const TiXmlElement* music = doc.FirstChildElement("music");
    for (const TiXmlElement* f = music ? music->FirstChildElement("file") : nullptr; f; f = f->NextSiblingElement("file")) {
        Entry e;
        e.index = static_cast<int>(entries.size());
        e.path = f->GetText() ? f->GetText() : "";
        f->QueryIntAttribute("len", &e.len);
        f->QueryDoubleAttribute("skip", &e.skip);
        entries.push_back(e);
    }
    return entries;
}

TEST(MusicSection, ListsFiveOrMoreSongsAndCountsThem)
{
    TiXmlDocument doc(QM_MUSIC_SECTION);
    ASSERT_TRUE(doc.LoadFile()) << doc.ErrorDesc();
    const TiXmlElement* info = doc.FirstChildElement("music")->FirstChildElement("info");
    ASSERT_NE(nullptr, info);
    int number = 0;
    info->QueryIntAttribute("number", &number);
    EXPECT_GE(number, 5);
    EXPECT_EQ(static_cast<size_t>(number), SectionEntries().size());
}

// Names the song in test output instead of dumping the struct's bytes.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << e.path;
}

class ShippedSong : public ::testing::TestWithParam<Entry> {};

TEST_P(ShippedSong, PlaysThroughOnceWithinLimits)
{
    const Entry& e = GetParam();
    const std::string prefix = "res.pak/music/";
    ASSERT_EQ(0u, e.path.rfind(prefix, 0));
    ASSERT_LT(e.path.size(), 64u);
    const std::string name = std::filesystem::path(e.path).stem().string();
    std::ifstream in(std::string(QM_SONG_SOURCE_DIR) + "/" + name + ".song");
    ASSERT_TRUE(in) << name;
    const songs::Song song = songs::ParseSong(std::string(std::istreambuf_iterator<char>(in), {}));
    const songs::CompiledSong compiled = songs::CompileSong(song);

    const openmpt::module mod(compiled.xm);
    const double duration = mod.get_duration_seconds();
    EXPECT_GE(duration, 90.0);
    EXPECT_LE(duration, 240.0);

    // The settings' numbers are the score's, and the score's timing is the player's.
    const songs::SongTiming timing = songs::TimeSong(song);
    EXPECT_EQ(mod.get_num_orders() - 1, e.len);
    EXPECT_EQ(timing.lastOrder, e.len);
    EXPECT_NEAR(timing.secondsPerOrder, e.skip, 0.006);
    EXPECT_NEAR(duration, timing.seconds, timing.seconds * 1e-3); // libopenmpt counts whole samples per tick

    if (e.index == 0) {
        // The intro demo hands over to the jukebox at order 6, row 127.
        ASSERT_GT(mod.get_num_orders(), 6);
        EXPECT_GE(mod.get_pattern_num_rows(mod.get_order_pattern(6)), 128);
    }

    for (int rate : {44100, 48000}) {
        const songs::RenderResult r = songs::RenderXm(compiled.xm, rate, 300.0, true);
        EXPECT_TRUE(r.ended) << rate;
        EXPECT_NEAR(duration, r.seconds, 0.2) << rate;
        EXPECT_LT(r.peak, 0.9) << rate;
        EXPECT_GT(r.peak, 0.3) << rate; // not so quiet that it stands out from the rest of the disk
        // The song closes on silence or the last of a decay, not a cut-off chord.
        float tail = 0;
        const size_t quarterSecond = static_cast<size_t>(rate / 4) * 2;
        for (size_t i = r.audio.size() - std::min(r.audio.size(), quarterSecond); i < r.audio.size(); ++i)
            tail = std::max(tail, std::fabs(r.audio[i]));
        EXPECT_LT(tail, 0.03) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Disk, ShippedSong, ::testing::ValuesIn(SectionEntries()),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             std::string name = std::filesystem::path(info.param.path).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return std::to_string(info.index + 1) + "_" + name;
                         });

} // namespace
