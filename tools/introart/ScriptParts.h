// The building blocks both demo scripts are made of: the cleared night
// ground, the tiled "hum" pattern, the scene, text and picture objects, and
// the timing of their appearances (a window of time with fades at its ends).
#pragma once

#include <cstdint>
#include <string>

#include "DemoFonts.h"
#include "ScriptWriter.h"

namespace introart {

// Screen units per screen pixel for the image and text objects: the screen
// is 2 units wide (x from -1 to 1), y runs from 0.75 at the top to -0.75.
constexpr float kPixel = 2.0f / 640.0f;

// When an object shows: it is active from `from` to `to`, fading in over
// `fadeIn` ms and out over `fadeOut` ms before `to`.
struct Appearance {
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t fadeIn = 0;
    uint32_t fadeOut = 0;
};

// The "active" track: on from `from` until `to`.
void SetActive(ObjectWriter& object, uint32_t from, uint32_t to);
// A "color" track of an RGB colour (0xRRGGBB) at opacity `alpha` through
// the appearance's fades.
void SetFadingColor(ObjectWriter& object, uint32_t rgb, float alpha, const Appearance& when);

void AddCleaner(ScriptWriter& script, uint32_t rgb);
void AddHum(ScriptWriter& script, const std::string& texture, float repeats, uint32_t from, uint32_t to);
void AddScene(ScriptWriter& script, const std::string& file, uint32_t from, uint32_t to, int priority);

// A text object set in the font, its first line centred on x = 0 with its
// top at y, `scale` screen units per glyph pixel; `shift` moves it right
// (a shadow's offset).
ObjectWriter& AddText(ScriptWriter& script, const std::string& name, int priority, const DemoFont& font,
                      const std::string& text, float y, float scale, uint32_t rgb, float alpha,
                      const Appearance& when, const std::string& comment = "", float shift = 0.0f);

// A quad covering the screen in one colour (the picture is white.png,
// tinted): fades to and from the night ground, and flashes (additive).
ObjectWriter& AddVeil(ScriptWriter& script, const std::string& name, int priority, bool additive,
                      const std::string& packageDirectory, const std::string& comment);

// The left edge that centres a line of text at this scale.
float CentredX(const DemoFont& font, const std::string& text, float scale);

} // namespace introart
