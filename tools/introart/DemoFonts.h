// The three atlas fonts a demo's texts are set in, drawn for exactly the
// characters those texts use: the gold serif of the disk's name (as on the
// loading picture), a tracked bold label face and an italic caption face.
// The last two are white, to be tinted by the text objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FontStrip.h"
#include "art/Font.h"

namespace introart {

// The texts a demo sets in each face.
struct DemoTexts {
    std::vector<std::string> title;
    std::vector<std::string> label;
    std::vector<std::string> caption;
};

struct DemoFont {
    std::unique_ptr<FontStrip> strip;
    std::string file;                // package name, e.g. res.pak/intro/title.png
    const art::Font* face = nullptr; // the face the strip is drawn from
};

struct DemoFonts {
    DemoFont title;
    DemoFont label;
    DemoFont caption;
};

struct FontFaces {
    const art::Font& serif;
    const art::Font& sansBold;
    const art::Font& serifItalic;
};

// Draws the strips; package names are `packageDirectory` + "title.png",
// "label.png", "caption.png".
DemoFonts MakeDemoFonts(const FontFaces& faces, const DemoTexts& texts, const std::string& packageDirectory);

// The zooms each strip is also drawn at, for denser screens.
constexpr int kFinerZooms[] = {2, 3};

// The font's strip k times finer, checked as the text object checks it
// (CheckFinerStrip, naming the finer file).
void DrawFinerStrip(const DemoFont& font, int k, reride::Bitmap& finer);

} // namespace introart
