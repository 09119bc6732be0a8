// The intro and outro as qm_art_intro makes them: every file the scripts
// name is made and staged, the texts fit their fonts, the scenes are sound
// and long enough, the intro keeps to song 1, and the frames show what they
// should where they should.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "IntroScript.h"
#include "OutroScript.h"
#include "PlayList.h"
#include "QmDemoRun.h"
#include "SC_Scene.h"
#include "SongClock.h"
#include "reride/Xml.h"

namespace {

namespace fs = std::filesystem;

const char* const kDemos[] = {"intro", "outro"};

class GeneratedDemos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        staging_ = new qmtest::TempDir();
        const std::string command = "'" QM_ART_INTRO "' '" + staging_->Path() + "' --settings '" QM_SETTINGS
                                    "' --songs '" QM_SONG_DIR "' >'" + staging_->Path() + "/make.log' 2>&1";
        const int raw = std::system(command.c_str());
        made_ = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
    }
    static void TearDownTestSuite()
    {
        delete staging_;
        staging_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made_) << qmtest::ReadFileText(staging_->Path() + "/make.log"); }

    static std::string Staged(const std::string& relative) { return staging_->Path() + "/" + relative; }

    // The package member's file in the staging directory.
    static std::string FileOf(const std::string& member)
    {
        EXPECT_EQ(member.rfind("res.pak/", 0), 0u) << member;
        return Staged(member.substr(8));
    }

    static void LoadScript(const char* demo, reride::TiXmlDocument& doc)
    {
        const std::string path = Staged(std::string(demo) + "/demo.xml");
        ASSERT_TRUE(doc.LoadFile(path.c_str())) << path << ": " << doc.ErrorDesc();
        ASSERT_NE(doc.FirstChildElement("DEMO"), nullptr);
    }

    // Calls f on every SCENEOBJECT of the script.
    static void ForEachObject(const reride::TiXmlDocument& doc,
                              const std::function<void(const reride::TiXmlElement&)>& f)
    {
        for (const reride::TiXmlElement* o = doc.FirstChildElement("DEMO")->FirstChildElement("SCENEOBJECT"); o;
             o = o->NextSiblingElement("SCENEOBJECT"))
            f(*o);
    }

    // The name keys of an object's track.
    static std::vector<std::string> KeyTexts(const reride::TiXmlElement& object, const char* track)
    {
        std::vector<std::string> texts;
        for (const reride::TiXmlElement* t = object.FirstChildElement("TRACK"); t; t = t->NextSiblingElement("TRACK"))
            if (t->Attribute("name") && std::string(t->Attribute("name")) == track)
                for (const reride::TiXmlElement* k = t->FirstChildElement("KEY"); k; k = k->NextSiblingElement("KEY"))
                    texts.push_back(k->Attribute("name") ? k->Attribute("name") : "");
        return texts;
    }

    static uint32_t EndFrame(const reride::TiXmlDocument& doc)
    {
        return static_cast<uint32_t>(
            reride::LeadingInt(doc.FirstChildElement("DEMO")->FirstChildElement("CONFIG")->Attribute("endframe")));
    }

    static introart::SongClock FirstSongClock()
    {
        const auto songs = introart::ReadPlayList(QM_SETTINGS);
        return introart::SongClock::FromSource(introart::SongSourceFor(songs.front().file, QM_SONG_DIR));
    }

    // A rendered frame of a generated demo.
    static void Frame(const char* demo, uint32_t ms, reride::Bitmap& frame)
    {
        const std::string out = Staged(std::string(demo) + "-" + std::to_string(ms) + ".png");
        ASSERT_TRUE(democontent::RenderFrame(staging_->Path(), std::string("res.pak/") + demo + "/demo.xml", ms, out))
            << qmtest::ReadFileText(out + ".log");
        frame.LoadImage(out.c_str());
        ASSERT_EQ(frame.GetWidth(), 640);
    }

    // Gold pixels in rows [top, bottom) and columns [left, right) of the frame.
    static int GoldIn(const reride::Bitmap& frame, int top, int bottom, int left = 0, int right = 640)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += democontent::IsGold(democontent::PixelAt(frame, x, y));
        return count;
    }

    static qmtest::TempDir* staging_;
    static bool made_;
};

qmtest::TempDir* GeneratedDemos::staging_ = nullptr;
bool GeneratedDemos::made_ = false;

// Every file a script names is made, and the build stages exactly the files
// the generator makes: one left out of the list would be missing from
// res.pak and break the demo only in the installed program.
TEST_F(GeneratedDemos, NamedFilesAreMadeAndStaged)
{
    std::set<std::string> staged;
    std::stringstream list(QM_INTRO_FILES);
    for (std::string file; std::getline(list, file, ',');)
        staged.insert(file);
    for (const char* demo : kDemos) {
        for (const auto& entry : fs::directory_iterator(Staged(demo)))
            EXPECT_EQ(staged.count(std::string(demo) + "/" + entry.path().filename().string()), 1u)
                << entry.path() << " is made but not staged";
        reride::TiXmlDocument doc;
        LoadScript(demo, doc);
        std::set<std::string> named;
        ForEachObject(doc, [&](const reride::TiXmlElement& o) {
            if (const reride::TiXmlElement* config = o.FirstChildElement("CONFIG"))
                for (const char* attribute : {"fontfile", "texture", "scene"})
                    if (config->Attribute(attribute))
                        named.insert(config->Attribute(attribute));
            for (const std::string& image : KeyTexts(o, "image"))
                named.insert(image);
        });
        for (const std::string& name : named) {
            EXPECT_EQ(name.rfind(std::string("res.pak/") + demo + "/", 0), 0u) << name << " lies outside " << demo;
            EXPECT_TRUE(fs::is_regular_file(FileOf(name))) << name;
            EXPECT_EQ(staged.count(name.substr(8)), 1u) << name << " is not staged";
        }
    }
    for (const std::string& file : staged)
        EXPECT_TRUE(fs::is_regular_file(Staged(file))) << file << " is staged but not made";
}

// Both demos use every object type the disk has, through the plug-in.
TEST_F(GeneratedDemos, EveryObjectType)
{
    for (const char* demo : kDemos) {
        reride::TiXmlDocument doc;
        LoadScript(demo, doc);
        std::set<std::string> types;
        ForEachObject(doc, [&](const reride::TiXmlElement& o) { types.insert(o.Attribute("type")); });
        for (const char* type : {"hum", "BackgroundCleaner", "3DImage", "3DText", "3DScene"})
            EXPECT_EQ(types.count(type), 1u) << demo << " has no " << type;
        const reride::TiXmlElement* dll =
            doc.FirstChildElement("DEMO")->FirstChildElement("CONFIG")->FirstChildElement("IMPORT");
        ASSERT_NE(dll, nullptr) << demo;
        EXPECT_STREQ(dll->FirstChildElement("DLL")->Attribute("name"), "Plenor");
    }
}

// A character missing from a font is silently not drawn by the text object;
// the generator must have put every character of every text in its font.
TEST_F(GeneratedDemos, TextsFitTheirFonts)
{
    for (const char* demo : kDemos) {
        reride::TiXmlDocument doc;
        LoadScript(demo, doc);
        int texts = 0;
        ForEachObject(doc, [&](const reride::TiXmlElement& o) {
            if (std::string(o.Attribute("type")) != "3DText")
                return;
            const reride::TiXmlElement* config = o.FirstChildElement("CONFIG");
            ASSERT_NE(config, nullptr);
            const std::string chars = config->Attribute("chars") ? config->Attribute("chars") : "";
            for (const std::string& text : KeyTexts(o, "text")) {
                ++texts;
                for (char c : text)
                    EXPECT_TRUE(c == ' ' || c == '\n' || chars.find(c) != std::string::npos)
                        << demo << ": '" << c << "' of \"" << text << "\" is not in " << config->Attribute("fontfile");
            }
        });
        EXPECT_GT(texts, 0) << demo;
    }
}

// The outro credits every song of the play list with its author.
TEST_F(GeneratedDemos, OutroCreditsThePlayList)
{
    reride::TiXmlDocument doc;
    LoadScript("outro", doc);
    std::set<std::string> shown;
    ForEachObject(doc, [&](const reride::TiXmlElement& o) {
        for (const std::string& text : KeyTexts(o, "text"))
            shown.insert(text);
    });
    for (const introart::SongCredit& song : introart::ReadPlayList(QM_SETTINGS)) {
        EXPECT_EQ(shown.count(song.title), 1u) << song.title;
        EXPECT_EQ(shown.count("by " + song.author), 1u) << song.author;
    }
    EXPECT_GE(EndFrame(doc), 15000u);
}

// The intro keeps to song 1: the scene cuts in at order 1, the flash at the
// theme (order 6), and the script outlasts the hand-over at row 127.
TEST_F(GeneratedDemos, IntroKeepsToTheFirstSong)
{
    const introart::SongClock clock = FirstSongClock();
    reride::TiXmlDocument doc;
    LoadScript("intro", doc);
    EXPECT_GT(EndFrame(doc), clock.RowStart(6, 127));
    std::map<std::string, uint32_t> firstOn;
    ForEachObject(doc, [&](const reride::TiXmlElement& o) {
        for (const reride::TiXmlElement* t = o.FirstChildElement("TRACK"); t; t = t->NextSiblingElement("TRACK"))
            if (std::string(t->Attribute("name")) == "active")
                for (const reride::TiXmlElement* k = t->FirstChildElement("KEY"); k; k = k->NextSiblingElement("KEY"))
                    if (reride::LeadingInt(k->Attribute("val")) != 0 && !firstOn.count(o.Attribute("name")))
                        firstOn[o.Attribute("name")] = static_cast<uint32_t>(reride::LeadingInt(k->Attribute("P")));
    });
    EXPECT_EQ(firstOn["disc scene"], clock.OrderStart(1));
    EXPECT_EQ(firstOn["name"], clock.OrderStart(2));
    EXPECT_EQ(firstOn["flash"], clock.OrderStart(6));
}

// The scenes load as the 3D scene object loads them, hold only content the
// player accepts, move, and last as long as they are shown (past its length
// a scene falls back to its time 0).
TEST_F(GeneratedDemos, ScenesAreSoundAndLongEnough)
{
    const introart::SongClock clock = FirstSongClock();
    const introart::IntroPlan plan = introart::PlanIntro(clock);
    const std::map<std::string, uint32_t> shownFor = {{"intro", plan.endFrame - plan.sceneStart},
                                                      {"outro", introart::kOutroEnd}};
    for (const char* demo : kDemos) {
        plenor::SC_Scene scene;
        ASSERT_TRUE(scene.Load(Staged(std::string(demo) + "/scene.sc").c_str(), true)) << demo;
        EXPECT_GE(scene.length, shownFor.at(demo)) << demo;
        ASSERT_FALSE(scene.cameras.empty()) << demo;
        EXPECT_LE(scene.lights.size(), 8u);
        EXPECT_GE(scene.lights.size(), 1u);
        EXPECT_TRUE(scene.fog.active) << demo;
        ASSERT_EQ(scene.materials.size(), scene.shaders.size());
        for (int i = 0; i < scene.cameraTrack.track.GetKeyCount(); ++i)
            EXPECT_LT(static_cast<size_t>(scene.cameraTrack.track.GetKey(i)->intValue), scene.cameras.size());
        std::map<int32_t, int32_t> parents;
        int moving = 0;
        for (const auto& object : scene.objects) {
            parents[object->id] = object->parentId;
            EXPECT_LT(static_cast<size_t>(object->materialIndex), scene.materials.size()) << object->TrimmedName();
            for (uint16_t index : object->indices)
                ASSERT_LT(index, scene.vertexPool.vertexCount) << object->TrimmedName();
            moving += object->position.GetKeyCount() > 1 || object->rotation.GetKeyCount() > 1;
        }
        int depth = 0;
        for (const auto& entry : parents) {
            int d = 0;
            for (int32_t p = entry.second; p >= 0 && d < 100; p = parents.count(p) ? parents[p] : -1)
                ++d;
            EXPECT_LT(d, 100) << "a loop in the hierarchy";
            depth = std::max(depth, d);
        }
        EXPECT_GE(depth, 2) << demo << ": three levels of moving parts";
        EXPECT_GE(moving, 3) << demo;
        for (const auto& shader : scene.shaders) {
            const std::string texture = shader->stages[0].textureName;
            EXPECT_TRUE(texture.empty() || fs::is_regular_file(FileOf(texture))) << texture;
        }
    }
}

// Frames of the intro: it rises out of the night, the scene fills the
// screen, the name stands in the middle in gold, and at the theme it sits
// at the top.
TEST_F(GeneratedDemos, IntroFramesShowTheNameWhereExpected)
{
    const introart::SongClock clock = FirstSongClock();
    reride::Bitmap frame;

    Frame("intro", 0, frame);
    int brightest = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4) {
            const democontent::Rgb c = democontent::PixelAt(frame, x, y);
            brightest = std::max({brightest, c.r, c.g, c.b});
        }
    EXPECT_LT(brightest, 40) << "the intro starts in the night";

    Frame("intro", clock.OrderStart(1) + 1000, frame);
    std::set<uint32_t> colours;
    for (int y = 0; y < 480; y += 8)
        for (int x = 0; x < 640; x += 8)
            colours.insert(frame.GetPixel(x, y) & 0xF0F0F0);
    EXPECT_GT(colours.size(), 20u) << "the scene shows";

    // The name is centred: its top 0.2 units above the middle.
    Frame("intro", clock.OrderStart(3) + 500, frame);
    const int middle = GoldIn(frame, 170, 290), above = GoldIn(frame, 0, 150);
    EXPECT_GT(middle, 3000) << "the name in the middle";
    EXPECT_LT(above, middle / 10);

    // In the theme it stands small at the top (the corner emblem, left of
    // it, not counted).
    Frame("intro", clock.OrderStart(6) + 4000, frame);
    EXPECT_GT(GoldIn(frame, 30, 100, 150, 490), 1200) << "the name at the top";
    Frame("intro", clock.OrderStart(5) + 1000, frame);
    EXPECT_LT(GoldIn(frame, 30, 100, 150, 490), 100) << "not there before the theme";
}

// The outro's finale: the name in gold below the middle, then the night.
TEST_F(GeneratedDemos, OutroFramesEndOnTheNameAndTheNight)
{
    reride::Bitmap frame;
    Frame("outro", 12800, frame);
    EXPECT_GT(GoldIn(frame, 262, 345), 2000) << "the name below the middle";
    Frame("outro", 15000, frame);
    int brightest = 0;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4) {
            const democontent::Rgb c = democontent::PixelAt(frame, x, y);
            brightest = std::max({brightest, c.r, c.g, c.b});
        }
    EXPECT_LT(brightest, 40) << "the outro ends in the night";
}

} // namespace
