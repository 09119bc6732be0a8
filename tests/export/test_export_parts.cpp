// The export's names and progress lines, and the song list's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ExportProgress.h"
#include "ExportSongList.h"
#include "SongExport.h"
#include "reride/Exception.h"
#include "reride/Xml.h"
#include "support/SkinSection.h"

namespace {

// The number is padded to at least two digits and a longer one is not cut. Replacement is one for
// one, so the two slashes ending "Day/Night//" become two underscores. The title with a zero byte
// is built with an explicit length, since a plain literal would stop at "a". The title ".." needs
// no replacing behind its number: "100 - " + ".." + ".flac".
TEST(ExportNames, FileNamesNumberTheSongAndReplaceWhatNamesCannotHold)
{
    const struct {
        int number;
        std::string title;
        ExportFormat format;
        std::string expected;
    } cases[] = {
        {1, "First Light", ExportFormat::Flac, "01 - First Light.flac"},
        {12, "Day/Night//", ExportFormat::Wav, "12 - Day_Night__.wav"},
        {3, std::string("a\0b", 3), ExportFormat::Ogg, "03 - a_b.ogg"},
        {100, "..", ExportFormat::Flac, "100 - ...flac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ExportFileName(c.number, c.title, c.format));
}

TEST(ExportNames, FormatsByName)
{
    ExportFormat format = ExportFormat::Wav;
    EXPECT_TRUE(ParseExportFormat("ogg", format));
    EXPECT_EQ(ExportFormat::Ogg, format);
    EXPECT_TRUE(ParseExportFormat("flac", format));
    EXPECT_EQ(ExportFormat::Flac, format);
    EXPECT_FALSE(ParseExportFormat("mp3", format));
    EXPECT_FALSE(ParseExportFormat("", format));
    // Neither refused name touched the output argument, so it still holds the format from the last
    // success.
    EXPECT_EQ(ExportFormat::Flac, format);
}

// The bar has 20 cells, so 0.45 fills 0.45 * 20 = 9 of them. The song number is padded to the
// width of the total, " 3" of 12 but "1" of 5, and the percentage to three places, which keeps the
// line from shifting as it is redrawn.
TEST(ExportProgressLine, CounterBarAndPercent)
{
    const struct {
        int number, total;
        double fraction;
        std::string expected;
    } cases[] = {
        {3, 12, 0.45, "[ 3/12] x.flac  [#########...........]  45%"},
        {1, 5, 0.0, "[1/5] x.flac  [....................]   0%"},
        {5, 5, 1.0, "[5/5] x.flac  [####################] 100%"},
        // An estimate the song outruns, or none at all, stays inside the bar.
        {2, 5, 1.7, "[2/5] x.flac  [####################] 100%"},
        {2, 5, std::nan(""), "[2/5] x.flac  [....................]   0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ProgressLine(c.number, c.total, "x.flac", c.fraction));
}

class ExportSongTexts : public ::testing::Test {
protected:
    static ExportSongList Read(const char* xml)
    {
        return ExportSongsOf(qmtest::SkinSection(xml, skinxml::ReadMusic), "res.pak/settings.xml");
    }
};

// Three songs meet two title entries and one author entry. The lines of an entry are joined by a
// space. A title of blanks and a title that is absent both fall back to the file's name without
// directory and extension, while an absent author stays empty.
TEST_F(ExportSongTexts, PagesGiveTitleAndArtistAndMissingTitlesFallBackToTheModule)
{
    const ExportSongList list = Read(R"(<music><info number="3"/>
      <file len="1" skip="1">res.pak/music/one.xm</file>
      <file len="1" skip="1">res.pak/music/two.xm</file>
      <file len="1" skip="1">res.pak/three</file>
      <titles><info number="2"/>
        <entry><line wrap="3" text="Two" color="1"/><line wrap="0" text="Lines" color="1"/></entry>
        <entry><line wrap="0" text="  " color="1"/></entry>
      </titles>
      <authors><info number="1"/><entry><line wrap="0" text="Someone" color="1"/></entry></authors>
    </music>)");
    ASSERT_EQ(3u, list.songs.size());
    EXPECT_EQ("Quillomere", list.album);
    EXPECT_EQ("res.pak/music/one.xm", list.songs[0].file);
    EXPECT_EQ("Two Lines", list.songs[0].title);
    EXPECT_EQ("Someone", list.songs[0].artist);
    EXPECT_EQ("two", list.songs[1].title);
    EXPECT_EQ("", list.songs[1].artist);
    EXPECT_EQ("three", list.songs[2].title);
}

TEST_F(ExportSongTexts, MalformedListsAreRefused)
{
    // In turn: no song count, a count above the number of files, a file element without a path,
    // and a path of 64 characters.
    const char* cases[] = {
        "<music/>",
        R"(<music><info number="2"/><file>res.pak/a.xm</file></music>)",
        R"(<music><info number="1"/><file/></music>)",
        R"(<music><info number="1"/><file>res.pak/a_name_of_sixty_four_characters_which_is_one_too_long.xm</file></music>)",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        EXPECT_THROW(Read(xml), reride::Exception);
    }
    // A section that was not read from any XML is refused like a malformed one.
    EXPECT_THROW(ExportSongsOf(skinxml::MusicSection(), "res.pak/settings.xml"), reride::Exception);
}

} // namespace
