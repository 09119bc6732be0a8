#include "IntroScript.h"

#include <stdexcept>

#include "ScriptParts.h"
#include "ScriptWriter.h"
#include "base/Palette.h"

namespace introart {

namespace {

constexpr int kThemeOrder = 6;
constexpr int kHandOverRow = 127; // the state hands over once the row passes 126
constexpr uint32_t kEndMargin = 500;
constexpr char kName[] = "Quillomere";
constexpr char kDiskName[] = "MUSIC DISK";
constexpr char kNowPlaying[] = "NOW PLAYING";
constexpr char kSongsLine[] = "five songs, written for this disk";
constexpr char kMadeLine[] = "played by a tracker, drawn by code";

// A text object whose text and placement change while it is invisible.
void AddLine(ObjectWriter& object, const DemoFont& font, uint32_t at, const std::string& previous,
             const std::string& text, float y, float scale)
{
    object.Track("text", "n").Text(at, text);
    object.Track("position", "v3")
        .Vec3(at - 1, CentredX(font, previous, scale), y, 0)
        .Vec3(at, CentredX(font, text, scale), y, 0);
}

} // namespace

IntroPlan PlanIntro(const SongClock& clock)
{
    if (clock.GetOrderCount() <= kThemeOrder || clock.RowsIn(kThemeOrder) <= kHandOverRow)
        throw std::runtime_error("the intro needs song 1 to reach order 6, row 127");
    IntroPlan plan;
    plan.sceneStart = clock.OrderStart(1);
    plan.handOver = clock.RowStart(kThemeOrder, kHandOverRow);
    plan.endFrame = clock.OrderStart(kThemeOrder + 1) + kEndMargin;
    return plan;
}

DemoTexts IntroTexts(const std::string& songTitle)
{
    DemoTexts texts;
    texts.title = {kName};
    texts.label = {kDiskName, kNowPlaying};
    texts.caption = {kSongsLine, kMadeLine, songTitle};
    return texts;
}

std::string WriteIntroScript(const SongClock& clock, const std::string& songTitle, const DemoFonts& fonts,
                             const std::string& dir)
{
    const IntroPlan plan = PlanIntro(clock);
    const auto order = [&clock](int o) { return clock.OrderStart(o); };
    const uint32_t bar = clock.RowStart(0, 16) - clock.OrderStart(0);
    const uint32_t beat = bar / 4;
    const uint32_t theme = order(kThemeOrder);
    const uint32_t lastBar = clock.RowStart(kThemeOrder, 112);

    ScriptWriter script(plan.endFrame,
                        "  The intro, written by qm_art_intro (tools/introart) from the timing of\n"
                        "  song 1: cuts fall on its pattern orders, and the player hands over to the\n"
                        "  jukebox at order 6, row 127 (" + std::to_string(plan.handOver) +
                            " ms), a little before endframe.\n"
                            "  Do not edit: change the generator.");
    script.Import("Plenor");
    AddCleaner(script, base::kNight);
    AddHum(script, dir + "tile.png", 10, 0, plan.endFrame);
    AddScene(script, dir + "scene.sc", plan.sceneStart, plan.endFrame, 2);

    // The emblem: fades in over the lattice, then sinks into the scene.
    int priority = 3;
    ObjectWriter& emblem = script.Object("3DImage", "emblem", priority++,
                                         "The image quad carries its picture half a turn round: the key turns it "
                                         "upright.");
    SetActive(emblem, 0, order(2));
    emblem.Track("position", "v3").Vec3(0, 0, 0.02f, 0).Vec3(plan.sceneStart, 0, 0.02f, 0).Vec3(order(2), 0, 0.3f, 0);
    emblem.Track("scale", "v3")
        .Vec3(0, 0.5f, 0.5f, 1)
        .Vec3(plan.sceneStart, 0.56f, 0.56f, 1)
        .Vec3(order(2), 0.2f, 0.2f, 1);
    emblem.Track("rotation", "r").Turn(0, 3.14159265f, 0, 0, 1);
    emblem.Track("rendermode", "i").Int(0, 0);
    emblem.Track("filtermode", "i").Int(0, 1);
    SetFadingColor(emblem, 0xffffff, 0.99f, {0, order(2), 2 * bar, bar + beat});
    emblem.Track("image", "n").Text(0, dir + "emblem.png");

    // Dark glass behind the texts of orders 2 to 5, so the scene's notes
    // never cross the letters at full brightness.
    ObjectWriter& glass = script.Object("3DImage", "glass", priority++,
                                        "A soft band of the night blue behind the centred texts.");
    SetActive(glass, order(2), theme);
    glass.Track("position", "v3").Vec3(order(2), 0, 0.01f, 0).Vec3(order(4), 0, 0.01f, 0).Vec3(order(4) + 2 * beat, 0,
                                                                                            -0.155f, 0);
    glass.Track("scale", "v3").Vec3(order(2), 1, 0.27f, 1).Vec3(order(4), 1, 0.27f, 1).Vec3(order(4) + 2 * beat, 1,
                                                                                         0.16f, 1);
    glass.Track("rendermode", "i").Int(0, 0);
    glass.Track("filtermode", "i").Int(0, 1);
    SetFadingColor(glass, base::kNight, 0.6f, {order(2), theme, bar, beat});
    glass.Track("image", "n").Text(0, dir + "glass.png");

    // The name, with a shadow set from the same font a few pixels down.
    const float nameScale = kPixel * 1.25f;
    const float topScale = kPixel * 0.8f;
    const float nameY = 0.2f, topY = 0.66f;
    for (int shadow = 1; shadow >= 0; --shadow) {
        const float dx = shadow ? 3 * kPixel : 0, dy = shadow ? -3 * kPixel : 0;
        const DemoFont& font = fonts.title;
        ObjectWriter& name = AddText(script, shadow ? "name shadow" : "name", priority++, font, kName,
                                     nameY + dy, nameScale, shadow ? 0x000000 : 0xffffff, shadow ? 0.6f : 1.0f,
                                     {order(2), plan.endFrame, bar, 0},
                                     shadow ? "The disk's name: first centred, then small at the top of the theme."
                                            : "",
                                     dx);
        const float x = CentredX(font, kName, nameScale), xTop = CentredX(font, kName, topScale);
        name.Track("position", "v3").Vec3(theme, xTop + dx, topY + dy, 0);
        name.Track("scale", "v3").Vec3(theme, topScale, topScale, 1);
        TrackWriter& color = name.Track("color", "v4");
        const float a = shadow ? 0.6f : 1.0f, c = shadow ? 0.0f : 1.0f;
        color.Vec4(order(4), c, c, c, a)
            .Vec4(order(4) + 2 * beat, c, c, c, 0)
            .Vec4(theme, c, c, c, 0)
            .Vec4(theme + beat, c, c, c, a)
            .Vec4(lastBar, c, c, c, a)
            .Vec4(plan.handOver, c, c, c, 0);
        // It moves while hidden, between its fade out and the theme.
        name.Track("position", "v3")
            .Vec3(order(4) + bar, x + dx, nameY + dy, 0)
            .Vec3(theme - 1, xTop + dx, topY + dy, 0);
        name.Track("scale", "v3")
            .Vec3(order(4) + bar, nameScale, nameScale, 1)
            .Vec3(theme - 1, topScale, topScale, 1);
    }

    AddText(script, "disk name", priority++, fonts.label, kDiskName, nameY - 0.3f, kPixel * 1.3f, base::kMist, 0.95f,
            {order(3), order(4) + 2 * beat, bar, 2 * beat}, "\"MUSIC DISK\" beneath the name, tracked like the loading picture's.");

    // Two lines about the disk, one per order.
    ObjectWriter& lines = AddText(script, "about", priority++, fonts.caption, kSongsLine, -0.1f, kPixel * 1.1f, base::kIvory,
                                  0.95f, {order(4), theme, 2 * beat, 0}, "A line for each of orders 4 and 5.");
    AddLine(lines, fonts.caption, order(5), kSongsLine, kMadeLine, -0.1f, kPixel * 1.1f);
    lines.Track("color", "v4")
        .Vec4(order(5) - beat, 0.965f, 0.933f, 0.839f, 0.95f)
        .Vec4(order(5), 0.965f, 0.933f, 0.839f, 0)
        .Vec4(order(5) + beat * 2, 0.965f, 0.933f, 0.839f, 0.95f)
        .Vec4(theme - beat, 0.965f, 0.933f, 0.839f, 0.95f)
        .Vec4(theme, 0.965f, 0.933f, 0.839f, 0);

    // The theme: the song's title at the foot of the screen.
    const uint32_t titleIn = theme + 2 * bar;
    AddText(script, "now playing", priority++, fonts.label, kNowPlaying, -0.5f, kPixel, base::kTealLight, 0.9f,
            {titleIn, plan.handOver, bar, 2 * bar});
    AddText(script, "song title", priority++, fonts.caption, songTitle, -0.56f, kPixel * 1.2f, base::kGoldLight, 1.0f,
            {titleIn + beat, plan.handOver, bar, 2 * bar}, "The first song's title, from the jukebox settings.");

    // The emblem again, small, in the top left corner through the theme.
    ObjectWriter& corner = script.Object("3DImage", "corner emblem", priority++);
    SetActive(corner, theme, plan.endFrame);
    corner.Track("position", "v3").Vec3(0, -0.84f, 0.6f, 0);
    corner.Track("scale", "v3").Vec3(0, 0.14f, 0.14f, 1);
    corner.Track("rotation", "r").Turn(0, 3.14159265f, 0, 0, 1);
    corner.Track("rendermode", "i").Int(0, 0);
    corner.Track("filtermode", "i").Int(0, 1);
    SetFadingColor(corner, 0xffffff, 0.95f, {theme, plan.handOver, bar, 2 * bar});
    corner.Track("image", "n").Text(0, dir + "emblem.png");

    // A gold flash where the theme comes in.
    ObjectWriter& flash = AddVeil(script, "flash", priority++, true, dir, "A gold flash on the theme's first beat, added.");
    SetActive(flash, theme, theme + 2 * beat);
    flash.Track("color", "v4")
        .Vec4(theme, 0.97f, 0.87f, 0.6f, 0.6f)
        .Vec4(theme + 3 * beat / 2, 0.97f, 0.87f, 0.6f, 0);

    // Out of the night at the start; back into it over the last bar.
    ObjectWriter& veil = AddVeil(script, "night veil", priority++, false, dir,
                                 "The night blue over everything: lifted at the start, lowered over the "
                                 "theme's last bar for the jukebox.");
    veil.Track("active", "i").Int(0, 1).Int(bar, 0).Int(lastBar, 1);
    const float r = 0x04 / 255.0f, g = 0x0a / 255.0f, b = 0x12 / 255.0f;
    veil.Track("color", "v4")
        .Vec4(0, r, g, b, 1)
        .Vec4(bar, r, g, b, 0)
        .Vec4(lastBar, r, g, b, 0)
        .Vec4(plan.handOver, r, g, b, 1);
    return script.ToXml();
}

SceneShot IntroShot(const SongClock& clock, const std::string& dir)
{
    const IntroPlan plan = PlanIntro(clock);
    // Scene time 0 is order 1.
    const auto at = [&](int o) { return clock.OrderStart(o) - plan.sceneStart; };
    SceneShot shot;
    shot.textureDirectory = dir;
    shot.length = plan.endFrame - plan.sceneStart;
    // The high camera swoops down and round the disc through orders 1 to 5.
    shot.cameras.push_back({
        {at(1), {0, 16, -36}, {0, 1, 0}},
        {at(2), {14, 9, -22}, {0, 1, 0}},
        {at(3), {20, 5, -6}, {0, 1.5f, 0}},
        {at(4), {14, 4.5f, 14}, {0, 1.5f, 0}},
        {at(5), {-6, 6, 20}, {0, 1.5f, 0}},
        {at(6), {-16, 5, 6}, {0, 1.5f, 0}},
    });
    // The theme cuts to a low camera inside the ring of columns, gliding
    // close past the notes.
    shot.cameras.push_back({
        {at(6), {-10, 1.8f, -4}, {0, 2, 0}},
        {(at(6) + shot.length) / 2, {-3, 2.5f, -10}, {0, 1.5f, 0}},
        {shot.length, {6, 6, -8.5f}, {0, 1, 0}},
    });
    shot.cuts = {{at(6), 1}};
    return shot;
}

} // namespace introart
