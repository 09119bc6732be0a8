// Scripts as the generator writes them must read back, through the demo
// library's own track loader, as the values the generator meant.
#include <gtest/gtest.h>

#include <string>

#include "AnimationTrack.h"
#include "ScriptWriter.h"
#include "reride/Xml.h"

namespace {

// Parses the script and loads the named track of the named object.
vantor::AnimationTrack ReadTrack(const std::string& xml, const char* object, const char* track)
{
    reride::TiXmlDocument doc;
    doc.Parse(xml.c_str());
    EXPECT_FALSE(doc.Error()) << doc.ErrorDesc() << "\n" << xml;
    vantor::AnimationTrack result;
    const reride::TiXmlElement* demo = doc.FirstChildElement("DEMO");
    for (const reride::TiXmlElement* o = demo ? demo->FirstChildElement("SCENEOBJECT") : nullptr; o;
         o = o->NextSiblingElement("SCENEOBJECT"))
        if (std::string(o->Attribute("name")) == object)
            result.LoadNamed(o, track);
    return result;
}

TEST(ScriptWriter, TextsSurviveMarkupAndLineFeeds)
{
    const char* texts[] = {"plain", "a & b", "<tag>", "say \"hi\"", "two\nlines", "100% & 'more'"};
    for (const char* text : texts) {
        introart::ScriptWriter script(1000, "");
        script.Object("3DText", "line", 1).Track("text", "n").Text(0, text);
        vantor::AnimationTrack track = ReadTrack(script.ToXml(), "line", "text");
        track.Evaluate(0);
        EXPECT_STREQ(track.current.text.c_str(), text);

        // Names are written through the same escaping as texts.
        introart::ScriptWriter named(1000, "");
        named.Object("3DText", text, 1).Track("text", "n").Text(0, "x");
        vantor::AnimationTrack byName = ReadTrack(named.ToXml(), text, "text");
        byName.Evaluate(0);
        EXPECT_STREQ("x", byName.current.text.c_str()) << text;
    }
}

TEST(ScriptWriter, NumbersKeepTheirPrecision)
{
    // Screen units per pixel and the like: small values must not round to a
    // visibly different size or place.
    const float values[] = {0.003125f, -0.64648438f, 0.0f, -0.0f, 1.0f, 123.5f, 0.000001f};
    for (float v : values) {
        introart::ScriptWriter script(1000, "");
        script.Object("3DText", "o", 1).Track("scale", "v3").Vec3(0, v, -v, 1);
        vantor::AnimationTrack track = ReadTrack(script.ToXml(), "o", "scale");
        track.Evaluate(0);
        EXPECT_NEAR(track.current.value.x, v, 1e-6f) << introart::Number(v);
        EXPECT_NEAR(track.current.value.y, -v, 1e-6f) << introart::Number(v);
    }
    EXPECT_EQ(introart::Number(-0.0f), "0");
    EXPECT_EQ(introart::Number(2.5f), "2.5");
}

// Keys given out of time order are written in time order, and a track
// reached twice by name is the same track.
TEST(ScriptWriter, KeysInTimeOrderOneTrackPerName)
{
    introart::ScriptWriter script(5000, "");
    introart::ObjectWriter& object = script.Object("3DImage", "o", 1);
    object.Track("active", "i").Int(3000, 0).Int(0, 0);
    object.Track("active", "i").Int(1000, 1);
    const std::string xml = script.ToXml();
    EXPECT_EQ(xml.find("name=\"active\""), xml.rfind("name=\"active\""));
    const size_t k0 = xml.find("P=\"0\""), k1 = xml.find("P=\"1000\""), k3 = xml.find("P=\"3000\"");
    ASSERT_NE(k0, std::string::npos);
    EXPECT_LT(k0, k1);
    EXPECT_LT(k1, k3);
    vantor::AnimationTrack active = ReadTrack(xml, "o", "active");
    const std::pair<uint32_t, int> expected[] = {{0, 0}, {999, 0}, {1000, 1}, {2999, 1}, {3000, 0}};
    for (const auto& e : expected) {
        active.Evaluate(e.first);
        EXPECT_EQ(active.current.intValue, e.second) << "at " << e.first;
    }
}

// The demo player reads CONFIG's endframe and IMPORT; a comment must never
// break the document (a double hyphen is not allowed inside one).
TEST(ScriptWriter, DocumentFrame)
{
    introart::ScriptWriter script(38900, "  written by a test");
    script.Import("Plenor");
    introart::ObjectWriter& o = script.Object("hum", "tiles", 1, "a comment");
    o.Config("texture", "res.pak/intro/tile.png");
    reride::TiXmlDocument doc;
    doc.Parse(script.ToXml().c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const reride::TiXmlElement* config = doc.FirstChildElement("DEMO")->FirstChildElement("CONFIG");
    ASSERT_NE(config, nullptr);
    EXPECT_STREQ(config->Attribute("endframe"), "38900");
    EXPECT_STREQ(config->FirstChildElement("IMPORT")->FirstChildElement("DLL")->Attribute("name"), "Plenor");
    const reride::TiXmlElement* object = doc.FirstChildElement("DEMO")->FirstChildElement("SCENEOBJECT");
    EXPECT_STREQ(object->FirstChildElement("CONFIG")->Attribute("texture"), "res.pak/intro/tile.png");
}

} // namespace
