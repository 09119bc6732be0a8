#include "OutroScript.h"

#include <algorithm>

#include "ScriptParts.h"
#include "ScriptWriter.h"
#include "base/Palette.h"

namespace introart {

namespace {

constexpr char kName[] = "Quillomere";
constexpr char kHeading[] = "CREDITS";
constexpr char kMadeLine[] = "songs, code and pictures made from scratch";
constexpr char kFontLine[] = "lettering: the DejaVu fonts";
constexpr char kThanks[] = "thank you for listening!";

constexpr uint32_t kRollEnd = 11000;   // the last credit has left the top by then
constexpr uint32_t kFinale = 10500;    // emblem, name and thanks come in
constexpr uint32_t kNightFall = 13500; // the night veil starts to close
constexpr uint32_t kRollMargin = 600;  // ms
constexpr float kRollStart = -0.78f;   // the first line's top, just below the screen
constexpr float kScreenTop = 0.78f;

constexpr float kHeadingScale = kPixel * 1.4f;
constexpr float kSongScale = kPixel * 0.55f;
constexpr float kCaptionScale = kPixel * 0.9f;

std::string ByLine(const SongCredit& song)
{
    return "by " + song.author;
}

struct RollLine {
    const DemoFont* font;
    std::string text;
    float scale;
    uint32_t rgb;
    float offset; // below the roll's top
};

std::vector<RollLine> LayOut(const std::vector<SongCredit>& songs, const DemoFonts& fonts, float& height)
{
    std::vector<RollLine> lines;
    float y = 0;
    const auto add = [&](const DemoFont& font, const std::string& text, float scale, uint32_t rgb, float gap) {
        lines.push_back({&font, text, scale, rgb, y});
        y += font.strip->GetHeight() * scale + gap;
    };
    add(fonts.label, kHeading, kHeadingScale, base::kTealLight, 0.14f);
    for (const SongCredit& song : songs) {
        add(fonts.title, song.title, kSongScale, 0xffffff, 0.0f);
        add(fonts.caption, ByLine(song), kCaptionScale, base::kMist, 0.12f);
    }
    add(fonts.caption, kMadeLine, kCaptionScale, base::kIvory, 0.02f);
    add(fonts.caption, kFontLine, kCaptionScale, base::kIvory, 0.0f);
    height = y;
    return lines;
}

} // namespace

DemoTexts OutroTexts(const std::vector<SongCredit>& songs)
{
    DemoTexts texts;
    texts.title = {kName};
    texts.label = {kHeading};
    texts.caption = {kMadeLine, kFontLine, kThanks};
    for (const SongCredit& song : songs) {
        texts.title.push_back(song.title);
        texts.caption.push_back(ByLine(song));
    }
    return texts;
}

std::string WriteOutroScript(const std::vector<SongCredit>& songs, const DemoFonts& fonts, const std::string& dir)
{
    ScriptWriter script(kOutroEnd, "  The outro, written by qm_art_intro (tools/introart): the credits of the\n"
                                   "  play list in the jukebox settings roll up over the scene; the player\n"
                                   "  ends it after 15 seconds.\n"
                                   "  Do not edit: change the generator.");
    script.Import("Plenor");
    AddCleaner(script, base::kNight);
    AddHum(script, dir + "tile.png", 10, 0, kOutroEnd);
    AddScene(script, dir + "scene.sc", 0, kOutroEnd, 2);

    // Dark glass down the middle, under the roll: the band picture turned a
    // quarter round, so its soft edges run down the screen.
    ObjectWriter& glass = script.Object("3DImage", "glass", 3, "A soft column of night blue behind the credits.");
    SetActive(glass, 0, kOutroEnd);
    glass.Track("position", "v3").Vec3(0, 0, 0, 0);
    glass.Track("rotation", "r").Turn(0, 1.57079633f, 0, 0, 1);
    glass.Track("scale", "v3").Vec3(0, 0.5f, 1, 1);
    glass.Track("rendermode", "i").Int(0, 0);
    glass.Track("filtermode", "i").Int(0, 1);
    SetFadingColor(glass, base::kNight, 0.6f, {0, kOutroEnd, 1000, 0});
    glass.Track("image", "n").Text(0, dir + "glass.png");

    // The roll: every line climbs at one speed, keyed each second so the
    // climb is straight.
    float height = 0;
    const std::vector<RollLine> lines = LayOut(songs, fonts, height);
    const float travel = kScreenTop + height - kRollStart;
    int priority = 4;
    for (const RollLine& line : lines) {
        // Active only while on the screen, with a margin for the eased start.
        const float top = kRollStart - line.offset;
        const float bottom = top - line.font->strip->GetHeight() * line.scale;
        const auto when = [travel](float y) {
            return static_cast<uint32_t>(std::clamp(y / travel * kRollEnd, 0.0f, static_cast<float>(kRollEnd)));
        };
        const uint32_t enter = when(-0.75f - top), leave = when(0.75f - bottom);
        const uint32_t from = enter > kRollMargin ? enter - kRollMargin : 0;
        const uint32_t to = std::min(leave + kRollMargin, kRollEnd);
        ObjectWriter& text = AddText(script, "credit " + std::to_string(priority - 3), priority, *line.font,
                                     line.text, top, line.scale, line.rgb, 1.0f, {from, to, 0, 0},
                                     priority == 4 ? "The credits roll, one object per line." : "");
        const float x = CentredX(*line.font, line.text, line.scale);
        TrackWriter& position = text.Track("position", "v3");
        for (uint32_t at = 1000; at <= kRollEnd; at += 1000)
            position.Vec3(at, x, kRollStart - line.offset + travel * at / kRollEnd, 0, 0.0f);
        ++priority;
    }

    // The finale: the emblem with the name and the thanks beneath it.
    ObjectWriter& emblem = script.Object("3DImage", "emblem", priority++,
                                         "The image quad carries its picture half a turn round: the key turns it "
                                         "upright.");
    SetActive(emblem, kFinale, kOutroEnd);
    emblem.Track("position", "v3").Vec3(0, 0, 0.28f, 0);
    emblem.Track("scale", "v3").Vec3(kFinale, 0.3f, 0.3f, 1).Vec3(kOutroEnd, 0.34f, 0.34f, 1);
    emblem.Track("rotation", "r").Turn(0, 3.14159265f, 0, 0, 1);
    emblem.Track("rendermode", "i").Int(0, 0);
    emblem.Track("filtermode", "i").Int(0, 1);
    SetFadingColor(emblem, 0xffffff, 0.99f, {kFinale, kOutroEnd, 1200, 0});
    emblem.Track("image", "n").Text(0, dir + "emblem.png");

    const float nameScale = kPixel * 0.9f;
    AddText(script, "name shadow", priority++, fonts.title, kName, -0.08f - 2 * kPixel, nameScale, 0x000000, 0.6f,
            {kFinale + 400, kOutroEnd, 1200, 0}, "", 2 * kPixel);
    AddText(script, "name", priority++, fonts.title, kName, -0.08f, nameScale, 0xffffff, 1.0f,
            {kFinale + 400, kOutroEnd, 1200, 0});
    AddText(script, "thanks", priority++, fonts.caption, kThanks, -0.34f, kCaptionScale, base::kMist, 0.95f,
            {kFinale + 1200, kOutroEnd, 1200, 0});

    ObjectWriter& veil = AddVeil(script, "night veil", priority++, false, dir,
                                 "Into the night blue over the last two seconds.");
    SetActive(veil, kNightFall, kOutroEnd);
    const float r = 0x04 / 255.0f, g = 0x0a / 255.0f, b = 0x12 / 255.0f;
    veil.Track("color", "v4").Vec4(kNightFall, r, g, b, 0).Vec4(15000, r, g, b, 1);
    return script.ToXml();
}

SceneShot OutroShot(const std::string& dir)
{
    SceneShot shot;
    shot.textureDirectory = dir;
    shot.length = kOutroEnd;
    // Close by the disc, then slowly up and away into the fog.
    shot.cameras.push_back({
        {0, {-5, 3.2f, -13}, {0, 2, 0}},
        {7500, {3, 7, -20}, {0, 1.5f, 0}},
        {kOutroEnd, {8, 15, -32}, {0, 0.5f, 0}},
    });
    shot.fogStart = 14;
    shot.fogEnd = 50;
    return shot;
}

} // namespace introart
