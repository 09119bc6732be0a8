// The play list the generator reads from the jukebox settings: the songs'
// files, titles and authors, and clear errors for settings it cannot use.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PlayList.h"
#include "support/TempDir.h"

namespace {

// The text goes into the attribute unescaped, so the caller must escape markup: "Song &amp; B" has
// to read back as "Song & B".
std::string Entry(const std::string& text)
{
    return "<entry><line wrap=\"0\" text=\"" + text + "\" color=\"1\"/></entry>";
}

TEST(PlayList, ReadsFilesTitlesAndAuthorsInOrder)
{
    qmtest::TempDir dir;
    // Titles and authors stand in lists apart from the files and are matched by position: the
    // second file, b.xm, gets the second title and the author Bo.
    const std::string path = dir.Write(
        "settings.xml", "<settings><music><info number=\"2\"/>"
                        "<file len=\"3\">res.pak/music/a_song.xm</file><file>res.pak/music/b.xm</file>"
                        "<titles>" + Entry("Song A") + Entry("Song &amp; B") + "</titles>"
                        "<authors>" + Entry("Ann") + Entry("Bo") + "</authors></music></settings>");
    const auto songs = introart::ReadPlayList(path);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].file, "res.pak/music/a_song.xm");
    EXPECT_EQ(songs[1].title, "Song & B");
    EXPECT_EQ(songs[1].author, "Bo");
    // Only the base name survives: the package directory is replaced by the given one and .xm by
    // .song.
    EXPECT_EQ(introart::SongSourceFor(songs[0].file, "/src/songs"), "/src/songs/a_song.song");
}

TEST(PlayList, UnusableSettingsNameTheFileAndPlace)
{
    struct Case {
        const char* what;
        std::string xml;
        const char* expected; // in the message, after the file name
    };
    const Case cases[] = {
        {"not XML", "<settings><music>", ":"},
        {"no music section", "<settings></settings>", "no music section"},
        {"no songs", "<settings>\n<music></music></settings>", ":2: the music section lists no song"},
        {"no author", "<settings><music>\n<file>res.pak/music/a.xm</file><titles>" + Entry("A") +
                          "</titles></music></settings>",
         ":2: song 1 needs a file, a title and an author"},
        {"empty file name", "<settings><music><file></file><titles>" + Entry("A") + "</titles><authors>" +
                                Entry("B") + "</authors></music></settings>",
         "song 1 needs"},
    };
    for (const Case& c : cases) {
        qmtest::TempDir dir;
        const std::string path = dir.Write("settings.xml", c.xml);
        // ADD_FAILURE records a missing exception without ending the test, so the remaining cases
        // still run.
        try {
            introart::ReadPlayList(path);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the path.
            EXPECT_EQ(message.rfind(path, 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
        }
    }
}

} // namespace
