/*
 * Holds the building blocks that the intro and outro scripts share: background, lattice, scene,
 * texts and full-screen veils. Each Add function creates one object in the ScriptWriter and fills
 * its tracks, with SetActive and SetFadingColor doing the timing. AddText and AddVeil return the
 * object so that the caller can add further keys. Times are unsigned milliseconds of demo time.
 */
#include "ScriptParts.h"

namespace introart {

namespace {

// Colours are packed as 0xRRGGBB: 0x040a12 gives 4/255, 10/255 and 18/255.
float Red(uint32_t rgb) { return ((rgb >> 16) & 255) / 255.0f; }
float Green(uint32_t rgb) { return ((rgb >> 8) & 255) / 255.0f; }
float Blue(uint32_t rgb) { return (rgb & 255) / 255.0f; }

} // namespace

void SetActive(ObjectWriter& object, uint32_t from, uint32_t to)
{
    TrackWriter& active = object.Track("active", "i");
    // The object must be off until `from`; when that is 0, this key would clash with the one that
    // switches it on.
    if (from > 0)
        active.Int(0, 0);
    active.Int(from, 1);
    active.Int(to, 0);
}

// Only alpha moves; the colour is the same in every key. From 1000 to 9000 with fades of 500 and
// 2000, the keys fall at 1000, 1500, 7000 and 9000. The fades must fit within the span: a fadeOut
// larger than `to` would wrap, and overlapping fades would put keys out of time order. Without a
// fadeOut no key is written at `to`, which leaves the ending to the caller's own keys.
void SetFadingColor(ObjectWriter& object, uint32_t rgb, float alpha, const Appearance& when)
{
    TrackWriter& color = object.Track("color", "v4");
    const float r = Red(rgb), g = Green(rgb), b = Blue(rgb);
    color.Vec4(when.from, r, g, b, when.fadeIn > 0 ? 0.0f : alpha);
    if (when.fadeIn > 0)
        color.Vec4(when.from + when.fadeIn, r, g, b, alpha);
    if (when.fadeOut > 0) {
        color.Vec4(when.to - when.fadeOut, r, g, b, alpha);
        color.Vec4(when.to, r, g, b, 0.0f);
    }
}

void AddCleaner(ScriptWriter& script, uint32_t rgb)
{
    ObjectWriter& cleaner =
        script.Object("BackgroundCleaner", "ground", 0, "Every frame starts from the night blue; depth cleared too.");
    cleaner.Track("active", "i").Int(0, 1);
    cleaner.Track("mode", "i").Int(0, 3);
    cleaner.Track("color", "v4").Vec4(0, Red(rgb), Green(rgb), Blue(rgb), 1);
}

void AddHum(ScriptWriter& script, const std::string& texture, float repeats, uint32_t from, uint32_t to)
{
    ObjectWriter& hum = script.Object("hum", "lattice", 1,
                                      "The player's tiled texture: a faint teal lattice with gold points, added over "
                                      "the ground where the scene leaves sky.");
    hum.Config("texture", texture);
    hum.Config("xrep", Number(repeats));
    hum.Config("yrep", Number(repeats));
    SetActive(hum, from, to);
}

void AddScene(ScriptWriter& script, const std::string& file, uint32_t from, uint32_t to, int priority)
{
    ObjectWriter& scene = script.Object("3DScene", "disc scene", priority,
                                        "The scene's clock starts when it first shows: timeoffset takes the "
                                        "demo time back by its start.");
    scene.Config("scene", file);
    SetActive(scene, from, to);
    // Cast before negating, since an unsigned minus would wrap. A start of 7680 gives -7680, so
    // scene time is 0 at that moment.
    scene.Track("timeoffset", "i").Int(0, -static_cast<int>(from));
}

float CentredX(const DemoFont& font, const std::string& text, float scale)
{
    // One spacing comes off so that a gap after the last letter does not push the text left. A
    // measured 410 with spacing 10 at scale 0.002 gives -0.4.
    const int width = font.strip->MeasureWidth(text) - font.strip->GetStyle().spacing;
    return -0.5f * static_cast<float>(width) * scale;
}

ObjectWriter& AddText(ScriptWriter& script, const std::string& name, int priority, const DemoFont& font,
                      const std::string& text, float y, float scale, uint32_t rgb, float alpha,
                      const Appearance& when, const std::string& comment, float shift)
{
    ObjectWriter& object = script.Object("3DText", name, priority, comment);
    // The object gets the same spacing values that CentredX measures with; if they differed, the
    // text would sit off centre.
    const StripStyle& style = font.strip->GetStyle();
    object.Config("fontfile", font.file);
    object.Config("spacewidth", std::to_string(style.spaceWidth));
    object.Config("spacing", std::to_string(style.spacing));
    object.Config("chars", font.strip->GetCharset());
    SetActive(object, when.from, when.to);
    // `shift` moves the text sideways after centring, as the name's shadow needs. Callers that key
    // the position again must add it themselves.
    object.Track("position", "v3").Vec3(0, CentredX(font, text, scale) + shift, y, 0);
    object.Track("scale", "v3").Vec3(0, scale, scale, 1);
    object.Track("filtermode", "i").Int(0, 1);
    SetFadingColor(object, rgb, alpha, when);
    object.Track("text", "n").Text(0, text);
    return object;
}

// No active or color track is written here; the caller sets both, because a flash and a night veil
// are timed differently.
ObjectWriter& AddVeil(ScriptWriter& script, const std::string& name, int priority, bool additive,
                      const std::string& dir, const std::string& comment)
{
    ObjectWriter& veil = script.Object("3DImage", name, priority, comment);
    veil.Track("position", "v3").Vec3(0, 0, 0, 0);
    veil.Track("scale", "v3").Vec3(0, 1, 1, 1);
    veil.Track("rendermode", "i").Int(0, additive ? 1 : 0);
    veil.Track("image", "n").Text(0, dir + "white.png");
    return veil;
}

} // namespace introart
