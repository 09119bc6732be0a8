// The skin description against freshly drawn pictures: the committed file
// passes every check the build runs, and each check catches the fault it is
// there for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "DrawnSkin.h"
#include "skin/Keying.h"
#include "skin/Knob.h"
#include "skin/Lamps.h"
#include "skin/PictureFiles.h"
#include "skin/SettingsCheck.h"
#include "skin/Skin.h"
#include "skin/Zoom.h"

namespace skin {
namespace {

// One problem to a line, so a test can look for a fragment anywhere in the list; an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// Holds what the tests share: the drawn skin's directory and picture names, and the committed
// description. They are filled once before the suite's first test, so a test that wants to spoil
// something works on a copy.
class SkinTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory_ = DrawnSkin::Get().Directory();
        drawn_ = DrawnSkin::Get().Names();
        std::vector<std::string> problems;
        // The problems are dropped here and just the outcome is kept; tests that use committed_
        // assert read_ first, or they would be looking at a description that was not read.
        read_ = ReadSkinDescription(QM_SETTINGS_FILE, committed_, problems);
    }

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
    // A picture may be named more than once, which does no harm since names are merely looked up.
    // The reverse is not asked: a drawn picture need not be named.
    for (const std::string& name : named)
        EXPECT_TRUE(drawn.count(name)) << name;
}

TEST_F(SkinTest, ThePackageBuildExpectsExactlyThePicturesDrawn)
{
    std::set<std::string> expected;
    // QM_SKIN_FILES is one string of names parted by commas; "a.png,b.png" gives two names, and a
    // comma at the very end adds no empty one.
    std::istringstream list(QM_SKIN_FILES);
    for (std::string name; std::getline(list, name, ',');)
        expected.insert(name);
    EXPECT_EQ(std::set<std::string>(drawn_.begin(), drawn_.end()), expected);
    // The sets above hide repeats, so the plain list's length is compared too: a name returned
    // twice makes it one longer than the set.
    EXPECT_EQ(drawn_.size(), expected.size()) << "a picture drawn twice";
}

TEST_F(SkinTest, TheCommittedDescriptionPlacesPartsWhereThePanelDrawsThem)
{
    ASSERT_TRUE(read_);
    // An assertion that stops the test, because the loop indexes both lists by the same i; the
    // lamps below are guarded likewise.
    ASSERT_EQ(committed_.buttons.entries.size(), kButtons.size());
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonEntry& b = committed_.buttons.entries[i];
        const Rect& cap = kButtons[i].cap;
        // The description's xe and ye are the last pixels inside the key, while Right() and
        // Bottom() lie one past: a cap whose Right() is 30 needs an xe of 29.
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
// counting 0 as straight down and growing clockwise on screen; the finer
// pictures of each step point the same way.
TEST_F(SkinTest, EachKnobPicturePointsAtItsAngle)
{
    // The first and last pictures and three between stand for the whole turn, at every zoom.
    for (int index : {0, 11, 23, 35, kKnobImages - 1})
        for (const int k : kZooms) {
            const std::string name = ZoomedFile(KnobFile(index), k);
            const RgbaPicture p = LoadPicture(directory_ + "/" + name);
            // The pointer's luminous tip is the only pale mint on the knob.
            double sx = 0, sy = 0, n = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t* px = p.At(x, y);
                    if (px[1] > 200 && px[2] > 190) {
                        // Pixel centres, brought back to pixels at 1 x, so that one knob centre
                        // serves all zooms: at 3 x, column 4 counts as 4.5 / 3 = 1.5.
                        sx += (x + 0.5) / k;
                        sy += (y + 0.5) / k;
                        ++n;
                    }
                }
            // Stops before the division below when no pixel passed for the tip.
            ASSERT_GT(n, 0) << name;
            // From the knob's centre, taken relative to the picture's corner, to the mean place of
            // the tip's pixels.
            const double vx = sx / n - (kKnobX - kKnobPicture.x), vy = sy / n - (kKnobY - kKnobPicture.y);
            // With y growing downwards, this counts from straight down and clockwise: a tip below
            // gives atan2(0, 1) = 0, one to the left 90, one above 180. To the right atan2 gives
            // -90, which adding 360 turns into 270; fmod brings 360 and more back into the range.
            const double degrees = std::fmod(std::atan2(-vx, vy) * 180 / 3.14159265358979 + 360, 360);
            EXPECT_NEAR(degrees, KnobAngle(index), 4.0) << name;
        }
    EXPECT_FLOAT_EQ(KnobAngle(0), kKnobAngleMin);
    EXPECT_FLOAT_EQ(KnobAngle(kKnobImages - 1), kKnobAngleMax);
}

// One way to break a description: spoil changes the copy it is handed, and the check must then
// report a problem containing the given words.
struct Fault {
    const char* what;
    std::function<void(SkinDescription&)> spoil;
    const char* reported; // part of the problem the check should report
};

// Finds a text section for a spoiler to write to. The const is cast away because the description
// passed in is itself a modifiable copy. A name that is not there throws, rather than leaving a
// null pointer to be written through.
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
         // Puts the track number over the play key's cap, starting 4 pixels in and 3 down from its
         // corner.
         TextSection& t = Section(d, "tracknums");
         t.bltx = kButtons[kPlay].cap.x + 4;
         t.blty = kButtons[kPlay].cap.y + 3;
         t.w = 20;
     },
     "light part"},
    {"a key off the screen", [](SkinDescription& d) { d.buttons.entries[0].xs = -4; }, "not on the screen"},
    {"a key over the see-through part",
     [](SkinDescription& d) {
         // A square near the screen's top left corner: still on the screen, unlike the key above,
         // so it is the panel's outline that has to catch it.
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
         // Strip and charset are taken over together, so that the number of glyphs still fits and
         // the bottom row is what is left to complain of.
         d.fonts.entries[0].file = d.fonts.entries[1].file;
         d.fonts.entries[0].charset = d.fonts.entries[1].charset;
     },
     "bottom row"},
    {"a charset longer than its strip", [](SkinDescription& d) { d.fonts.entries[0].charset += "~"; }, "scanner finds"},
    {"too few knob pictures",
     [](SkinDescription& d) {
         // List and count shrink together, so they still agree with each other and the shortage
         // itself is what gets reported.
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
        // A fresh copy for each fault, so that one fault's damage cannot bring about the report
        // expected of the next.
        SkinDescription spoilt = committed_;
        fault.spoil(spoilt);
        const std::string problems = Joined(CheckDescription(spoilt, directory_));
        // Other problems may be reported as well; the expected words just have to be among them.
        EXPECT_NE(problems.find(fault.reported), std::string::npos) << fault.what << ":\n" << problems;
    }
}

// The picture moved right by dx pixels, the key coming in at the left.
RgbaPicture Moved(const RgbaPicture& p, int dx)
{
    // Pixels are read from p and written to this copy, so none is read after it has been
    // overwritten. dx is taken to be zero or more.
    RgbaPicture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t* o = &out.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
            if (x < dx) {
                // The key is packed as 0xRRGGBB. Alpha is left as the copy had it.
                o[0] = kColorKey >> 16 & 255;
                o[1] = kColorKey >> 8 & 255;
                o[2] = kColorKey & 255;
            } else {
                std::copy_n(p.At(x - dx, y), 4, o);
            }
        }
    return out;
}

// The picture enlarged k times as an image editor would, blending
// neighbouring pixels: the key bleeds into the edges.
RgbaPicture Smoothed(const RgbaPicture& p, int k)
{
    RgbaPicture out{p.width * k, p.height * k, {}};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Where the new pixel's centre falls among the old pixels' centres. At k = 3 the
            // columns 0, 1 and 2 fall at -1/3, 0 and 1/3: the middle one keeps the old colour, the
            // outer ones take a third of a neighbour's.
            const float u = (x + 0.5f) / k - 0.5f, v = (y + 0.5f) / k - 0.5f;
            // floor, as a plain cast would round -1/3 up to 0 and make the weight below negative;
            // floor gives -1 with a weight of 2/3, and the clamp below repeats the border pixel.
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const float fu = u - u0, fv = v - v0;
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                // The four neighbours: the low bit of q chooses the column, the high bit the row.
                // Their weights add up to 1, so the sum stays within a byte.
                for (int q = 0; q < 4; ++q)
                    sum += p.At(std::clamp(u0 + (q & 1), 0, p.width - 1), std::clamp(v0 + (q >> 1), 0, p.height - 1))[c] *
                           ((q & 1) ? fu : 1 - fu) * ((q >> 1) ? fv : 1 - fv);
                out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>(std::lround(sum));
            }
        }
    return out;
}

// A font strip of the drawn skin, its alpha edited, saved back with alpha.
void EditStrip(const std::string& path, const std::function<void(RgbaPicture&)>& edit)
{
    RgbaPicture p = LoadPicture(path);
    edit(p);
    SaveRgba(p, path);
}

// Makes every pixel of column x solid.
void FillColumn(RgbaPicture& p, int x)
{
    // Just the alpha byte is written; the colour beneath stays.
    for (int y = 0; y < p.height; ++y)
        p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 3] = 255;
}

// Faults in the finer pictures themselves, made in a copy of the drawn skin.
struct PictureFault {
    // As Fault, but spoil is given the directory of a copied skin and changes the files in it.
    const char* what;
    std::function<void(const std::string& directory)> spoil;
    const char* reported;
};

const PictureFault kPictureFaults[] = {
    {"a finer picture missing", [](const std::string& d) { std::filesystem::remove(d + "/knob_05@2x.png"); },
     "knob_05@2x.png was not drawn beside knob_05.png"},
    {"a finer picture of the wrong size",
     [](const std::string& d) {
         // The picture at 2 x takes the place of the one at 3 x: 68 x 76 where 3 times 34 x 38
         // asks for 102 x 114. Without overwrite_existing the copy would throw, as the target is
         // already there.
         std::filesystem::copy_file(d + "/btn_play_glow@2x.png", d + "/btn_play_glow@3x.png",
                                    std::filesystem::copy_options::overwrite_existing);
     },
     "btn_play_glow@3x.png is 68 x 76, not 3 times btn_play_glow.png's 34 x 38"},
    {"a finer picture enlarged from the one at 1 x",
     [](const std::string& d) { SaveRgb(Smoothed(LoadPicture(d + "/cursor.png"), 3), d + "/cursor@3x.png"); },
     "cursor@3x.png has a pinkish pixel"},
    {"a finer picture drawn a screen pixel to the right",
     [](const std::string& d) { SaveRgb(Moved(LoadPicture(d + "/main_panel@2x.png"), 2), d + "/main_panel@2x.png"); },
     "where main_panel.png is"},
    {"a finer glass without its alpha",
     [](const std::string& d) { SaveRgb(LoadPicture(d + "/glass1@2x.png"), d + "/glass1@2x.png"); },
     "glass1@2x.png has no alpha channel"},
    {"a finer pointer with its hot spot keyed out",
     [](const std::string& d) {
         RgbaPicture p = LoadPicture(d + "/cursor@3x.png");
         // At 3 x the first 3 x 3 pixels are the one pixel at 1 x in the picture's top left
         // corner.
         for (int y = 0; y < 3; ++y)
             for (int x = 0; x < 3; ++x) {
                 uint8_t* px = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
                 px[0] = kColorKey >> 16 & 255;
                 px[1] = kColorKey >> 8 & 255;
                 px[2] = kColorKey & 255;
             }
         SaveRgb(p, d + "/cursor@3x.png");
     },
     "the pointer's hot spot is see-through in cursor@3x.png"},
    {"a finer font strip missing", [](const std::string& d) { std::filesystem::remove(d + "/font_time@3x.png"); },
     "font_time@3x.png was not drawn beside font_time.png"},
    {"a finer font strip a row short",
     [](const std::string& d) {
         EditStrip(d + "/font_title@3x.png", [](RgbaPicture& p) {
             // The height goes down first, since the new size is worked out from it. Rows are
             // stored from the top, so the bottom one is lost: 3 times 18 is 54, leaving 53.
             p.height -= 1;
             p.pixels.resize(static_cast<size_t>(p.width) * p.height * 4);
         });
     },
     "font_title@3x.png: 53 pixels high, not 3 times 18"},
    {"a finer font strip with its first glyph run into the second",
     [](const std::string& d) {
         EditStrip(d + "/font_text@2x.png", [](RgbaPicture& p) {
             const std::vector<GlyphSpan> spans = ScanColumns(ColumnStrengths(p));
             // Fills the gap from the first glyph's end to the second's start, so the scanner sees
             // the two as one: 83 glyphs instead of 84.
             for (int x = spans[0].x + spans[0].width; x < spans[1].x; ++x)
                 FillColumn(p, x);
         });
     },
     "font_text@2x.png: the scanner finds 83 glyphs, not 84"},
    {"a finer font strip with a glyph three columns too wide",
     [](const std::string& d) {
         EditStrip(d + "/font_text@3x.png", [](RgbaPicture& p) {
             const std::vector<GlyphSpan> spans = ScanColumns(ColumnStrengths(p));
             // One past the last column of the glyph at index 5, the 'F' of the report. Three more
             // columns go beyond the one column of difference a finer glyph is allowed.
             const int end = spans[5].x + spans[5].width;
             for (int x = end; x < end + 3; ++x)
                 FillColumn(p, x);
         });
     },
     "font_text@3x.png: 'F' is"},
    {"a finer font strip without its alpha",
     [](const std::string& d) { SaveRgb(LoadPicture(d + "/font_time@2x.png"), d + "/font_time@2x.png"); },
     "font_time@2x.png has no alpha channel"},
};

TEST_F(SkinTest, EachCheckOfTheFinerPicturesCatchesItsFault)
{
    // Beside the shared directory rather than in it, because the other tests read the drawn
    // pictures there.
    const std::string copy = directory_ + "_spoilt";
    for (const PictureFault& fault : kPictureFaults) {
        // Starts again from the whole skin, so a picture removed or altered for the previous fault
        // is back.
        std::filesystem::remove_all(copy);
        std::filesystem::copy(directory_, copy);
        fault.spoil(copy);
        // The description is the committed one, unchanged, so what is reported comes from the
        // spoilt pictures.
        const std::string problems = Joined(CheckSettingsFile(QM_SETTINGS_FILE, copy));
        EXPECT_NE(problems.find(fault.reported), std::string::npos) << fault.what << ":\n" << problems;
    }
    // DrawnSkin removes just its own directory, so the copy has to go here.
    std::filesystem::remove_all(copy);
}

} // namespace
} // namespace skin
