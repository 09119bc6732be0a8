// The skin description read once from settings.xml: what is missing is kept,
// marked incomplete and named with the file, the element's path and line and
// the attribute, so that both the player's log and the skin tools say where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinDescription.h"
#include "reride/Xml.h"

namespace {

// One fault per section, each on its own line.
const char* kFaulty = R"(<settings>
<buttons>
<entry bltx="1" blty="1" xs="1" ys="1" xe="2" ye="2"/>
</buttons>
<knob><info centerx="1" centery="1" radius="1" anglemin="1" anglemax="2" numimages="2" bltx="0" blty="0" colorkey="0"/>
<entry>res.pak/k0.png</entry>
</knob>
<fonts><info number="1"/>
<entry ord="0" spw="1" spc="1"><charset>ab</charset></entry>
</fonts>
<infos><info number="1" bltx="0" blty="0" w="1" h="1" fadeout="1.5" fadein="1" fontord="0"/>
<entry><line wrap="0" color="1"/></entry>
</infos>
<bubbles><info number="1" numback="1" numfront="1" maxx="1" maxy="1"/>
<entry/>
</bubbles>
</settings>)";

TEST(SkinDescription, FindingsNameTheFileTheElementAndWhatIsMissing)
{
    reride::TiXmlDocument doc;
    doc.Parse(kFaulty);
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    skinxml::SkinDescription skin;
    ASSERT_TRUE(skinxml::ReadSkin(doc, skin, "res/settings.xml"));

    const std::vector<std::string> expected = {
        "<settings><buttons> (line 2): element <info> is missing",
        "<settings><buttons><entry> (line 3): attribute \"map\" is missing",
        "<settings><knob> (line 5): numimages=\"2\" but 1 <entry> elements",
        "<settings><fonts><entry> (line 9): element <file> is missing",
        "<settings><infos><entry><line> (line 12): attribute \"text\" is missing",
        "<settings><bubbles><entry> (line 15): the element has no text",
    };
    EXPECT_EQ("res/settings.xml", skin.findings.file);
    EXPECT_EQ(expected, skin.findings.lines);

    // Each fault leaves its part incomplete and the rest whole.
    EXPECT_TRUE(skin.buttons.present);
    EXPECT_FALSE(skin.buttons.complete);
    EXPECT_EQ(nullptr, skinxml::Whole(skin.buttons.entries, 0));
    EXPECT_TRUE(skin.knob.complete);
    EXPECT_NE(nullptr, skinxml::Whole(skin.knob.images, 0));
    EXPECT_EQ(nullptr, skinxml::Whole(skin.knob.images, 1));
    EXPECT_EQ(nullptr, skinxml::Whole(skin.fonts.entries, 0));
    EXPECT_EQ("ab", skin.fonts.entries[0].charset);
    EXPECT_TRUE(skin.infos.complete);
    EXPECT_FLOAT_EQ(1.5f, skin.infos.fadeout); // the player fades by fractions
    ASSERT_EQ(1u, skin.infos.pages.size());
    EXPECT_FALSE(skin.infos.pages[0][0].complete);
    EXPECT_TRUE(skin.bubbles.complete);
    EXPECT_EQ(nullptr, skinxml::Whole(skin.bubbles.pictures, 0));

    // Sections that are not there are absent, not faults: each user decides.
    EXPECT_FALSE(skin.music.present);
    EXPECT_FALSE(skin.morph.present);
    EXPECT_FALSE(skin.indicators.present);
}

// A number that does not read whole is named with its attribute; the value
// kept is what its leading digits give, as the player always read it.
TEST(SkinDescription, NumbersThatDoNotReadWholeAreFindings)
{
    struct Case {
        const char* colorkey;
        const char* fadeout;
        uint32_t key;
        float fade;
        std::vector<std::string> findings;
    };
    const std::string knob = "<settings><knob><info> (line 1): ";
    const std::string infos = "<settings><infos><info> (line 1): ";
    const Case cases[] = {
        {"16711935", "1.5", 16711935u, 1.5f, {}},
        {" 255 ", "2", 255u, 2.0f, {}},
        {"0xFF00FF", "1", 0u, 1.0f, {knob + "attribute \"colorkey\" is not a whole number: \"0xFF00FF\""}},
        {"99999999999", "1", 2147483647u, 1.0f,
         {knob + "attribute \"colorkey\" is not a whole number: \"99999999999\""}},
        {"12px", "1,5", 12u, 1.0f,
         {knob + "attribute \"colorkey\" is not a whole number: \"12px\"",
          infos + "attribute \"fadeout\" is not a number: \"1,5\""}},
        {"7", "", 7u, 0.0f, {infos + "attribute \"fadeout\" is not a number: \"\""}},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("<settings><knob><info centerx=\"1\" centery=\"1\" radius=\"1\" anglemin=\"1\" "
                        "anglemax=\"2\" numimages=\"0\" bltx=\"0\" blty=\"0\" colorkey=\"") +
            c.colorkey +
            "\"/></knob><infos><info number=\"0\" bltx=\"0\" blty=\"0\" w=\"1\" h=\"1\" fadeout=\"" + c.fadeout +
            "\" fadein=\"1\" fontord=\"0\"/></infos></settings>";
        reride::TiXmlDocument doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
        skinxml::SkinDescription skin;
        ASSERT_TRUE(skinxml::ReadSkin(doc, skin, "settings.xml"));
        EXPECT_EQ(c.findings, skin.findings.lines) << c.colorkey << " " << c.fadeout;
        EXPECT_EQ(c.key, skin.knob.colorkey) << c.colorkey;
        EXPECT_FLOAT_EQ(c.fade, skin.infos.fadeout) << c.fadeout;
    }
}

TEST(SkinDescription, ADocumentWithoutSettingsIsNotASkin)
{
    for (const char* text : {"<other/>", "<!-- only a comment -->"}) {
        reride::TiXmlDocument doc;
        doc.Parse(text);
        skinxml::SkinDescription skin;
        EXPECT_FALSE(skinxml::ReadSkin(doc, skin)) << text;
        EXPECT_TRUE(skin.findings.lines.empty()) << text;
    }
}

} // namespace
