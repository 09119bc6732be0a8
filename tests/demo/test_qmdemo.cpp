// qmdemo as a script writer uses it: rendered frames on the real renderer
// (headless), the demo written back, and what it says about bad command lines
// and bad scripts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "reride/Bitmap.h"
#include "reride/Xml.h"
#include "support/TempDir.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class QmDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        reride::Bitmap stripes(2, 1, reride::PixelFormat::ARGB8888());
        stripes.SetPixel(0, 0, 0xFFFF0000);
        stripes.SetPixel(1, 0, 0xFF00FF00);
        dir_.Write("pak/placeholder", std::string());
        stripes.SaveImage((dir_.Path() + "/pak/stripes.png").c_str());
    }

    // Runs qmdemo in the test's directory with the arguments (already quoted).
    Result Run(const std::string& args) const
    {
        const std::string command = "cd '" + dir_.Path() +
                                    "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                    "ASAN_OPTIONS=detect_leaks=0 '" QM_QMDEMO "' " +
                                    args + " >stdout.txt 2>stderr.txt";
        Result result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = qmtest::ReadFileText(dir_.Path() + "/stdout.txt");
        result.err = qmtest::ReadFileText(dir_.Path() + "/stderr.txt");
        return result;
    }

    std::string Script(const std::string& name, const std::string& text) const { return dir_.Write(name, text); }

    // A hum of red and green stripes, four pairs across, shown from 500 ms
    // up to 900 ms of its clock; the script's offset is 100 ms.
    std::string StripesScript() const
    {
        return Script("stripes.xml",
                      "<?xml version=\"1.0\"?>\n<DEMO>\n  <CONFIG endframe=\"2000\" offset=\"100\">\n"
                      "    <IMPORT><DLL name=\"qmtest_NoSuchPlugin\"/></IMPORT>\n  </CONFIG>\n"
                      "  <SCENEOBJECT type=\"hum\" name=\"stripes\">\n"
                      "    <TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"0\"/><KEY P=\"500\" val=\"1\"/>"
                      "<KEY P=\"900\" val=\"0\"/></TRACK>\n"
                      "    <CONFIG texture=\"res.pak/stripes.png\" xrep=\"4\" yrep=\"1\"/>\n  </SCENEOBJECT>\n"
                      "  <SCENEOBJECT type=\"nobodysType\" name=\"skipped\"/>\n</DEMO>\n");
    }

    qmtest::TempDir dir_;
};

TEST_F(QmDemo, HelpPrintsTheUsage)
{
    const Result r = Run("--help");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(r.out.find("usage: qmdemo"), std::string::npos);
}

TEST_F(QmDemo, BadCommandLinesPrintTheUsageAndExitWithTwo)
{
    for (const char* args : {"", "--bogus x.xml", "a.xml b.xml", "--frame 10 x.xml", "--out a.png x.xml",
                             "--frame abc --out a.png x.xml", "--frame 4294967296 --out a.png x.xml",
                             "--frame 10 --out a.png --save s.xml x.xml", "--pak", "--frame 1 --frame 2 --out a x"}) {
        const Result r = Run(args);
        EXPECT_EQ(2, r.status) << args;
        EXPECT_NE(r.err.find("usage: qmdemo"), std::string::npos) << args;
    }
}

TEST_F(QmDemo, FramesAreThePicturesTheObjectsDrawAtThoseTimesPlusTheOffset)
{
    const std::string script = StripesScript();
    const Result r = Run("--pak pak --frame 500 --out shown.png --frame 850 --out gone.png " + script);
    ASSERT_EQ(0, r.status) << r.err;

    reride::Bitmap shown((dir_.Path() + "/shown.png").c_str());
    ASSERT_EQ(640, shown.GetWidth());
    ASSERT_EQ(480, shown.GetHeight());
    // Eight stripes of 80 pixels, alternating pure red and pure green.
    std::vector<uint32_t> stripes;
    for (int i = 0; i < 8; ++i)
        stripes.push_back(shown.GetPixel(80 * i + 40, 240) & 0xFFFFFF);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(stripes[i] == 0xFF0000 || stripes[i] == 0x00FF00) << i << ": " << std::hex << stripes[i];
        if (i > 0) {
            EXPECT_NE(stripes[i], stripes[i - 1]) << i;
        }
        EXPECT_EQ(stripes[i], shown.GetPixel(80 * i + 40, 20) & 0xFFFFFF) << i; // the same from top to bottom
    }

    reride::Bitmap gone((dir_.Path() + "/gone.png").c_str());
    for (int y : {10, 240, 470})
        for (int x : {10, 320, 630})
            EXPECT_EQ(0u, gone.GetPixel(x, y) & 0xFFFFFF) << x << ", " << y;
}

TEST_F(QmDemo, SavedDemoCarriesItsRendererAndRendersAgain)
{
    const std::string script = StripesScript();
    const Result saved = Run("--pak pak --save saved.xml " + script);
    ASSERT_EQ(0, saved.status) << saved.err;
    reride::TiXmlDocument doc;
    reride::LoadXmlDocument(doc, (dir_.Path() + "/saved.xml").c_str());
    const reride::TiXmlElement* config = doc.FirstChildElement("DEMO")->FirstChildElement("CONFIG");
    ASSERT_NE(nullptr, config);
    EXPECT_STREQ("2000", config->Attribute("endframe"));
    EXPECT_STREQ("voDuzOR7", config->Attribute("renderer"));
    ASSERT_NE(nullptr, config->FirstChildElement("RENDERER"));
    EXPECT_STREQ("640", config->FirstChildElement("RENDERER")->Attribute("width"));
    const reride::TiXmlElement* hum = doc.FirstChildElement("DEMO")->FirstChildElement("SCENEOBJECT");
    ASSERT_NE(nullptr, hum);
    EXPECT_STREQ("hum", hum->Attribute("type"));
    EXPECT_EQ(nullptr, hum->NextSiblingElement("SCENEOBJECT")); // the unknown type is gone

    // Texture and repeats are not saved, so the stripes become a plain white quad.
    const Result again = Run("--frame 600 --out again.png saved.xml");
    ASSERT_EQ(0, again.status) << again.err;
    reride::Bitmap frame((dir_.Path() + "/again.png").c_str());
    EXPECT_EQ(0xFFFFFFu, frame.GetPixel(320, 240) & 0xFFFFFF);
}

struct BadScript {
    const char* what;
    const char* text;  // null: the file does not exist
    const char* error; // on stderr
};

class BadScripts : public QmDemo, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScripts, ExitWithOneAndSayWhy)
{
    const BadScript& c = GetParam();
    const std::string name = c.text ? Script("bad.xml", c.text) : dir_.Path() + "/absent.xml";
    const Result r = Run("--frame 0 --out x.png '" + name + "'");
    EXPECT_EQ(1, r.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    QmDemo, BadScripts,
    ::testing::Values(
        BadScript{"missing file", nullptr, "absent.xml: file not found"},
        BadScript{"not XML", "<DEMO>\n  <CONFIG endframe=\"1\">\n</DEMO>\n", "bad.xml: Error reading end tag. (line 3"},
        BadScript{"not XML: the place", "<DEMO>\n <CONFIG endframe=\"1\"\n</DEMO>\n",
                  "bad.xml: Error reading Attributes. (line 3, column 1)"},
        BadScript{"no DEMO", "<SHOW/>", "bad.xml: no DEMO element"},
        BadScript{"no CONFIG", "<DEMO/>", "bad.xml: the demo could not be loaded"},
        BadScript{"no endframe", "<DEMO><CONFIG/></DEMO>",
                  "DemoBase::Load: Fatal error- no \"endframe\" tag found"},
        BadScript{"giant window", "<DEMO><CONFIG endframe=\"1\"><RENDERER width=\"2000000000\"/></CONFIG></DEMO>",
                  "Window size 2000000000x480 is outside"},
        BadScript{"missing texture",
                  "<DEMO><CONFIG endframe=\"1\"/><SCENEOBJECT type=\"hum\"><CONFIG texture=\"nope.png\"/>"
                  "</SCENEOBJECT></DEMO>",
                  "nope.png"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return "Case" + std::to_string(info.index); });

// Scene objects from plug-ins that throw while the demo loads: the message
// reaches the terminal and qmdemo exits with 1, although the demo (and with it
// the library that threw) is gone by the time the program ends.
struct PluginFailure {
    const char* what;
    const char* plugin;
    const char* object; // the SCENEOBJECT element's type and CONFIG
    const char* error;  // on stderr
};

class PluginFailures : public QmDemo, public ::testing::WithParamInterface<PluginFailure> {};

TEST_P(PluginFailures, ExitWithOneAndTheMessage)
{
    const PluginFailure& c = GetParam();
    dir_.Write("damaged.sc", std::string("sc  \x01\x00\x00\x00 and then nothing of a scene"));
    const std::string script =
        Script("plugin.xml", std::string("<DEMO><CONFIG endframe=\"1000\"><IMPORT><DLL name=\"") + c.plugin +
                                 "\"/></IMPORT></CONFIG>"
                                 "<SCENEOBJECT type=\"BackgroundCleaner\" name=\"bg\"/>"
                                 "<SCENEOBJECT name=\"failing\" " +
                                 c.object + "</SCENEOBJECT></DEMO>");
    const Result r = Run("--frame 0 --out x.png '" + script + "'");
    EXPECT_EQ(1, r.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    QmDemo, PluginFailures,
    ::testing::Values(
        PluginFailure{"damaged scene", "Plenor", "type=\"3DScene\"><CONFIG scene=\"damaged.sc\"/>",
                      "qmdemo: SO_3DScene::Initialize - Could not load scene: damaged.sc (SO_3DScene)"},
        PluginFailure{"missing scene", "Plenor", "type=\"3DScene\"><CONFIG scene=\"missing.sc\"/>",
                      "qmdemo: SO_3DScene::Initialize - Could not load scene: missing.sc (SO_3DScene)"},
        PluginFailure{"object that throws", "qmtest_DemoThrower", "type=\"thrower\">",
                      "qmdemo: Thrower::Initialize: object \"failing\" refused to start, as it always does "
                      "(DemoThrower)"}),
    [](const ::testing::TestParamInfo<PluginFailure>& info) { return "Case" + std::to_string(info.index); });

} // namespace
