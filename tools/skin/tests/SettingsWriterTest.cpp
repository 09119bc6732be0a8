// Writing the skin description: what it takes from the songs, and what it
// keeps of the file it replaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "reride/Xml.h"
#include "skin/DescriptionFile.h"
#include "skin/FontStrips.h"
#include "skin/SettingsWriter.h"

namespace skin {
namespace {

// A small stand-in for the fonts: the writer only copies their settings.
std::vector<FontStrip> Fonts()
{
    return {{"font_text.png", "ab", 4, 1, {}}, {"font_time.png", "0123456789:", 6, 2, {}}};
}

// Keeps the text in a file for as long as the object lives. The object's address is part of the
// name, so two alive at once in one process do not share a file.
class TempFile {
public:
    explicit TempFile(const std::string& text)
        : path_((std::filesystem::temp_directory_path() /
                 ("qm_skin_writer_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".xml"))
                    .string())
    {
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before a reader opens the path.
        std::ofstream(path_) << text;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Passes the text through a temporary file, since the reader takes a path. A failed reading fails
// the test and shows the first problem, but the caller still gets whatever was filled in.
SkinDescription Read(const std::string& text)
{
    const TempFile file(text);
    SkinDescription d;
    std::vector<std::string> problems;
    EXPECT_TRUE(ReadSkinDescription(file.Path(), d, problems)) << (problems.empty() ? "" : problems[0]);
    return d;
}

TEST(SettingsWriterTest, TakesSongsTitlesAndAuthorsFromTheSongs)
{
    const TempFile section(R"(<music><info number="2"/>
        <file len="3" skip="9.5">res.pak/music/a.xm</file><file len="4" skip="2">res.pak/music/b.xm</file>
        <titles><title>Alpha &amp; Beta</title><title>Gamma</title></titles>
        <authors><author>One</author><author>Two</author></authors></music>)");
    const MusicSongs music = ReadMusicSection(section.Path());
    EXPECT_TRUE(music.filesFromSongs);
    EXPECT_TRUE(music.titlesFromSongs);

    const std::string text = WriteSettings(Fonts(), music, "");
    EXPECT_EQ(text.find("placeholder"), std::string::npos);
    const SkinDescription d = Read(text);
    EXPECT_EQ(d.music.number, 2);
    ASSERT_EQ(d.music.files.size(), 2u);
    EXPECT_EQ(d.music.files[0].name, "res.pak/music/a.xm");
    EXPECT_EQ(d.music.files[1].name, "res.pak/music/b.xm");
    EXPECT_EQ(d.music.files[1].len, 4);
    EXPECT_FLOAT_EQ(d.music.files[0].skip, 9.5f);
    ASSERT_EQ(d.Text("titles")->pages.size(), 2u);
    // The ampersand is unescaped when the section is read and must be escaped again in the
    // settings to come back like this.
    EXPECT_EQ(d.Text("titles")->pages[0][0].text, "Alpha & Beta");
    EXPECT_EQ(d.Text("authors")->pages[1][0].text, "Two");
    // The section holds no such texts: the writer numbers the pages itself, here the second of two
    // songs.
    EXPECT_EQ(d.Text("tracknums")->pages[1][0].text, "Track 2 of 2");
}

TEST(SettingsWriterTest, MarksPlaceholdersWhenThereAreNoSongsYet)
{
    // A file that does not exist is an accepted case: the writer still gets songs to work with,
    // five placeholders, and the number and the title pages must agree on that five.
    const MusicSongs music = ReadMusicSection("/nonexistent/music_section.xml");
    const std::string text = WriteSettings(Fonts(), music, "");
    EXPECT_NE(text.find("filled from tools/songs/music_section.xml"), std::string::npos);
    EXPECT_NE(text.find("placeholder titles"), std::string::npos);
    const SkinDescription d = Read(text);
    EXPECT_EQ(d.music.number, 5);
    EXPECT_EQ(d.Text("titles")->pages.size(), 5u);
}

TEST(SettingsWriterTest, KeepsTheSectionsOthersOwnAndReplacesItsOwn)
{
    // The old buttons section says 1 and the writer's own says 9, so the number tells which one
    // survived. The morph and liquid sections must carry over with their contents.
    const std::string previous = R"(<settings>
        <buttons><info number="1" colorkey="1"/></buttons>
        <morph><info number="2" speed="3"/><entry>res.pak/morph/shape1.3ds</entry></morph>
        <liquid><info amplitude="4"/></liquid></settings>)";
    const std::string text = WriteSettings(Fonts(), ReadMusicSection(""), previous);
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    int buttons = 0;
    // The old section copied in beside the new one would still parse without error, so the
    // sections are counted.
    for (const TiXmlElement* e = root->FirstChildElement("buttons"); e; e = e->NextSiblingElement("buttons"))
        ++buttons;
    EXPECT_EQ(buttons, 1);
    EXPECT_STREQ(root->FirstChildElement("buttons")->FirstChildElement("info")->Attribute("number"), "9");
    const TiXmlElement* morph = root->FirstChildElement("morph");
    ASSERT_NE(morph, nullptr);
    EXPECT_STREQ(morph->FirstChildElement("info")->Attribute("speed"), "3");
    EXPECT_STREQ(morph->FirstChildElement("entry")->GetText(), "res.pak/morph/shape1.3ds");
    EXPECT_NE(root->FirstChildElement("liquid"), nullptr);
}

TEST(SettingsWriterTest, EscapesTheCharsetSoItReadsBackWhole)
{
    std::vector<FontStrip> fonts = Fonts();
    // Written unescaped, the ampersand and the opening bracket would make the file malformed XML.
    fonts[0].charset = "a&<>b";
    const SkinDescription d = Read(WriteSettings(fonts, ReadMusicSection(""), ""));
    ASSERT_NE(d.Font(0), nullptr);
    EXPECT_EQ(d.Font(0)->charset, "a&<>b");
}

// A written file edited by hand: the reading names the file, the section or
// element and what it lost, as the player's log does.
TEST(SettingsWriterTest, AHandEditedFileSaysWhatItLost)
{
    std::string text = WriteSettings(Fonts(), ReadMusicSection(""), "");
    const size_t lamps = text.find("  <indicators>");
    ASSERT_NE(lamps, std::string::npos);
    // Fourteen is the length of the closing tag with its newline, so the whole section goes, from
    // its indent to its line end.
    text.erase(lamps, text.find("</indicators>\n") + 14 - lamps);
    const size_t glow = text.find("<glow>");
    ASSERT_NE(glow, std::string::npos);
    text.erase(glow, text.find("</glow>") + 7 - glow);
    const size_t spw = text.find(" spw=");
    ASSERT_NE(spw, std::string::npos);
    // Six steps over the space, the name, the equals sign and the opening quote, so the search
    // finds the closing quote. With a value of one digit that quote is at offset 7, and eight
    // characters go.
    text.erase(spw, text.find('"', spw + 6) + 1 - spw);

    const TempFile file(text);
    SkinDescription d;
    std::vector<std::string> problems;
    EXPECT_FALSE(ReadSkinDescription(file.Path(), d, problems));
    auto reported = [&](const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(reported("there is no <indicators> section"));
    EXPECT_TRUE(reported("lacks its <glow> or <pressed> picture"));
    EXPECT_TRUE(reported("<settings><fonts><entry> (line "));
    EXPECT_TRUE(reported("attribute \"spw\" is missing"));
    // Four phrases but three problems: the entry's place and its missing attribute share one
    // message, and no cut may cause a further report.
    EXPECT_EQ(3u, problems.size());
}

} // namespace
} // namespace skin
