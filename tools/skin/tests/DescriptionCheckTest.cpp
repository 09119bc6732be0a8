// The skin description against freshly drawn pictures: the committed file
// passes every check the build runs, and each check catches the fault it is
// there for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "skin/Keying.h"
#include "skin/Knob.h"
#include "skin/PictureFiles.h"
#include "skin/Lamps.h"
#include "skin/SettingsCheck.h"
#include "skin/Skin.h"

namespace skin {
namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

class SkinTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory_ = (std::filesystem::temp_directory_path() /
                      ("qm_skin_test_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                       std::to_string(reinterpret_cast<uintptr_t>(&directory_))))
                         .string();
        std::filesystem::create_directories(directory_);
        drawn_ = DrawSkin(directory_);
        std::vector<std::string> problems;
        read_ = ReadSkinDescription(QM_SETTINGS_FILE, committed_, problems);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }

    static std::string directory_;
    static std::vector<std::string> drawn_;
    static SkinDescription committed_;
    static bool read_;
};

std::string SkinTest::directory_;
std::vector<std::string> SkinTest::drawn_;
SkinDescription SkinTest::committed_;
bool SkinTest::read_ = false;

TEST_F(SkinTest, TheCommittedDescriptionPassesEveryCheck)
{
    const std::vector<std::string> problems = CheckSettingsFile(QM_SETTINGS_FILE, directory_);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(SkinTest, EveryPictureTheDescriptionNamesIsDrawn)
{
    ASSERT_TRUE(read_);
    std::vector<std::string> named;
    for (const ButtonEntry& b : committed_.buttons.entries) {
        named.push_back(b.glow);
        named.push_back(b.pressed);
    }
    for (const skinxml::NamedEntry& image : committed_.knob.images)
        named.push_back(image.name);
    for (const FontEntry& f : committed_.fonts.entries)
        named.push_back(f.file);
    for (const IndicatorEntry& lamp : committed_.indicators.entries)
        named.push_back(lamp.file);
    const std::set<std::string> drawn(drawn_.begin(), drawn_.end());
    for (const std::string& name : named)
        EXPECT_TRUE(drawn.count(name)) << name;
}

TEST_F(SkinTest, ThePackageBuildExpectsExactlyThePicturesDrawn)
{
    std::set<std::string> expected;
    std::istringstream list(QM_SKIN_FILES);
    for (std::string name; std::getline(list, name, ',');)
        expected.insert(name);
    EXPECT_EQ(std::set<std::string>(drawn_.begin(), drawn_.end()), expected);
    EXPECT_EQ(drawn_.size(), expected.size()) << "a picture drawn twice";
}

TEST_F(SkinTest, TheCommittedDescriptionPlacesPartsWhereThePanelDrawsThem)
{
    ASSERT_TRUE(read_);
    ASSERT_EQ(committed_.buttons.entries.size(), kButtons.size());
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonEntry& b = committed_.buttons.entries[i];
        const Rect& cap = kButtons[i].cap;
        EXPECT_EQ((std::vector<int>{b.xs, b.ys, b.xe + 1, b.ye + 1}),
                  (std::vector<int>{cap.x, cap.y, cap.Right(), cap.Bottom()}))
            << "button " << i;
        EXPECT_EQ(b.glow, GlowFile(kButtons[i])) << "button " << i;
    }
    EXPECT_EQ(committed_.knob.centerx, static_cast<int>(kKnobX));
    EXPECT_EQ(committed_.knob.centery, static_cast<int>(kKnobY));
    EXPECT_EQ(committed_.knob.bltx, kKnobPicture.x);
    EXPECT_EQ(committed_.knob.blty, kKnobPicture.y);
    const std::vector<IndicatorEntry>& lamps = committed_.indicators.entries;
    ASSERT_EQ(lamps.size(), kLamps.size());
    for (size_t i = 0; i < kLamps.size(); ++i) {
        EXPECT_EQ(lamps[i].posx, LampRect(kLamps[i]).x) << kLamps[i].name;
        EXPECT_EQ(lamps[i].posy, LampRect(kLamps[i]).y) << kLamps[i].name;
    }
}

// The player turns the knob by picking picture i for angle min + i * step,
// counting 0 as straight down and growing clockwise on screen.
TEST_F(SkinTest, EachKnobPicturePointsAtItsAngle)
{
    for (int index : {0, 11, 23, 35, kKnobImages - 1}) {
        const RgbaPicture p = LoadPicture(directory_ + "/" + KnobFile(index));
        // The pointer's luminous tip is the only pale mint on the knob.
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* px = p.At(x, y);
                if (px[1] > 200 && px[2] > 190) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
            }
        ASSERT_GT(n, 0) << index;
        const double vx = sx / n - (kKnobX - kKnobPicture.x), vy = sy / n - (kKnobY - kKnobPicture.y);
        const double degrees = std::fmod(std::atan2(-vx, vy) * 180 / 3.14159265358979 + 360, 360);
        EXPECT_NEAR(degrees, KnobAngle(index), 4.0) << index;
    }
    EXPECT_FLOAT_EQ(KnobAngle(0), kKnobAngleMin);
    EXPECT_FLOAT_EQ(KnobAngle(kKnobImages - 1), kKnobAngleMax);
}

struct Fault {
    const char* what;
    std::function<void(SkinDescription&)> spoil;
    const char* reported; // part of the problem the check should report
};

TextSection& Section(SkinDescription& d, const char* name)
{
    if (const TextSection* t = d.Text(name))
        return const_cast<TextSection&>(*t);
    throw std::runtime_error(name);
}

const Fault kFaults[] = {
    {"a line too wide", [](SkinDescription& d) { Section(d, "infos").pages[0][2].text = std::string(60, 'W'); },
     "wider than"},
    {"more lines than the area holds",
     [](SkinDescription& d) { Section(d, "infos").pages[1].resize(12, {"more", 0xffffff, 0}); }, "do not fit"},
    {"a character the font lacks", [](SkinDescription& d) { Section(d, "titles").pages[0][0].text = "\"Quoted\""; },
     "lacks"},
    {"text over a light part of the panel",
     [](SkinDescription& d) {
         TextSection& t = Section(d, "tracknums");
         t.bltx = kButtons[kPlay].cap.x + 4;
         t.blty = kButtons[kPlay].cap.y + 3;
         t.w = 20;
     },
     "light part"},
    {"a key off the screen", [](SkinDescription& d) { d.buttons.entries[0].xs = -4; }, "not on the screen"},
    {"a key over the see-through part",
     [](SkinDescription& d) {
         ButtonEntry& b = d.buttons.entries[0];
         b.xs = b.ys = 10;
         b.xe = b.ye = 30;
     },
     "off the panel"},
    {"glow and pressed pictures of different sizes", [](SkinDescription& d) { d.buttons.entries[1].glow = "knob_00.png"; },
     "differ in size"},
    {"a picture never drawn", [](SkinDescription& d) { d.buttons.entries[2].pressed = "btn_missing.png"; }, "not drawn"},
    {"a text font inked down to its bottom row",
     [](SkinDescription& d) {
         d.fonts.entries[0].file = d.fonts.entries[1].file;
         d.fonts.entries[0].charset = d.fonts.entries[1].charset;
     },
     "bottom row"},
    {"a charset longer than its strip", [](SkinDescription& d) { d.fonts.entries[0].charset += "~"; }, "scanner finds"},
    {"too few knob pictures",
     [](SkinDescription& d) {
         d.knob.images.resize(20);
         d.knob.numimages = 20;
     },
     "at least 32"},
    {"a lamp off the panel",
     [](SkinDescription& d) {
         d.indicators.entries[0].posx = 4;
         d.indicators.entries[0].posy = 4;
     },
     "off the panel"},
};

TEST_F(SkinTest, EachCheckCatchesItsFault)
{
    ASSERT_TRUE(read_);
    for (const Fault& fault : kFaults) {
        SkinDescription spoilt = committed_;
        fault.spoil(spoilt);
        const std::string problems = Joined(CheckDescription(spoilt, directory_));
        EXPECT_NE(problems.find(fault.reported), std::string::npos) << fault.what << ":\n" << problems;
    }
}

TEST(KeyingTest, RecognisesPinkButNotTheKeyOrThePalette)
{
    const struct {
        uint8_t rgb[3];
        bool pink;
    } cases[] = {
        {{255, 0, 255}, false},  {{250, 0, 250}, true},    {{255, 40, 230}, true},   {{190, 70, 200}, true},
        {{0xd6, 0xa0, 0x40}, false}, {{0x62, 0xb7, 0xbd}, false}, {{255, 255, 255}, false}, {{128, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNearKey(c.rgb), c.pink) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
}

TEST(KeyingTest, SoftEdgesGoDarkNotPink)
{
    art::Canvas disc(24, 24);
    art::Path p;
    p.AddCircle(12, 12, 8.3f);
    const art::Mask shape = disc.Cover(p);
    disc.Fill(shape, art::Hex(0xf7de98));
    const RgbaPicture keyed = KeyOut(disc, 0, 0, shape);
    int key = 0;
    for (int y = 0; y < keyed.height; ++y)
        for (int x = 0; x < keyed.width; ++x) {
            const uint8_t* px = keyed.At(x, y);
            EXPECT_FALSE(IsNearKey(px)) << x << "," << y;
            key += px[0] == 255 && px[1] == 0 && px[2] == 255;
            // Every pixel the disc touches enough to keep is opaque colour, never the key.
            if (shape.At(x, y) >= kSolidCoverage) {
                EXPECT_FALSE(px[0] == 255 && px[1] == 0 && px[2] == 255) << x << "," << y;
            }
        }
    EXPECT_GT(key, 0);
}

} // namespace
} // namespace skin
