// The skin description (settings.xml) as the player reads it: the sections
// for the keys, the knob, the fonts, the texts and the lamps, with picture
// names relative to the package. Used to check the file against the pictures
// and to preview the screen it describes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skin/SkinTexts.h"

namespace skin {

struct ButtonEntry {
    int bltx = 0, blty = 0, xs = 0, ys = 0, xe = 0, ye = 0, map = 0;
    std::string glow, pressed;
};

struct KnobSection {
    int centerx = 0, centery = 0, radius = 0, anglemin = 0, anglemax = 0, numimages = 0, bltx = 0, blty = 0;
    uint32_t colorkey = 0;
    std::vector<std::string> images;
};

struct FontEntry {
    int ord = 0, spw = 0, spc = 0;
    std::string file, charset;
};

struct TextSection {
    std::string name;
    int number = 0, bltx = 0, blty = 0, w = 0, h = 0, fadeout = 0, fadein = 0, fontord = 0;
    std::vector<TextPage> pages;
};

struct IndicatorEntry {
    int posx = 0, posy = 0;
    std::string file;
};

struct SkinDescription {
    // Each section's count is its info element's number=.
    int buttonCount = 0, fontCount = 0, songCount = 0, indicatorCount = 0;
    uint32_t buttonKey = 0;
    std::vector<ButtonEntry> buttons;
    KnobSection knob;
    std::vector<FontEntry> fonts;
    std::vector<std::string> songs;
    std::vector<TextSection> texts; // titles, authors, tracknums, infos
    uint32_t indicatorKey = 0;
    std::vector<IndicatorEntry> indicators;

    const FontEntry* Font(int ord) const;
    const TextSection* Text(const std::string& name) const;
};

// "res.pak/knob_00.png" -> "knob_00.png"; other names unchanged.
std::string PackageMember(const std::string& name);

// Reads the file; false with the reasons added to `problems` when it cannot
// be read or a section is missing or malformed.
bool ReadSkinDescription(const std::string& path, SkinDescription& out, std::vector<std::string>& problems);

} // namespace skin
