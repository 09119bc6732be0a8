// The skin description (settings.xml), read once into plain sections: where
// the panel's keys, knob, lamps and texts go, the fonts, the play list, the
// morphing background and the bubbles. The player's sections and the skin
// tools take it from here; nothing else reads the file's elements.
//
// Reading never throws and never stops early. A section or entry that lacks
// something the player needs is kept, marked incomplete, and a finding names
// the file, the element (its path and line) and what is missing. Whether an
// incomplete part is fatal is the reader's caller's to say: the player's
// sections refuse it with their fatal dialog, the tools list the findings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reride/Xml.h"

namespace skinxml {

// The file's name as the findings give it.
constexpr const char* kSettingsFile = "settings.xml";

// What was wrong, one line each, in the form
// <settings><buttons><entry> (line 12): attribute "xe" is missing
// The log writes each after the file's name.
struct Findings {
    std::string file = kSettingsFile;
    std::vector<std::string> lines;

    void Add(const reride::TiXmlElement* element, const std::string& what);
};

// "<settings><buttons><entry> (line 12)"; "a missing element" for null.
std::string ElementPlace(const reride::TiXmlElement* element);

// A picture or file named by an element's text; empty when it has none.
struct NamedEntry {
    std::string name;
    int line = 0;
    bool complete = false; // it names something
};

struct ButtonEntry {
    int bltx = 0, blty = 0, xs = 0, ys = 0, xe = 0, ye = 0, map = 0;
    std::string glow, pressed; // the texts of <glow> and <pressed>, empty when absent
    int line = 0;
    bool complete = false;
};

struct ButtonsSection {
    bool present = false;  // the <buttons> element is there
    bool complete = false; // its <info> has number= and colorkey=
    int line = 0;
    int number = 0;
    uint32_t colorkey = 0;
    std::vector<ButtonEntry> entries; // every <entry>, also past number
};

struct KnobSection {
    bool present = false;
    bool complete = false; // its <info> has every attribute below
    int line = 0;
    int centerx = 0, centery = 0, radius = 0, anglemin = 0, anglemax = 0, numimages = 0, bltx = 0, blty = 0;
    uint32_t colorkey = 0;
    std::vector<NamedEntry> images;
};

struct FontEntry {
    int ord = 0, spw = 0, spc = 0;
    std::string file, charset; // the texts of <file> and <charset>, empty when absent
    int line = 0;
    bool complete = false; // ord=, spw=, spc= and a <file> are there
};

struct FontsSection {
    bool present = false;
    bool complete = false;
    int line = 0;
    int number = 0;
    std::vector<FontEntry> entries;
};

// One line of a text page; wrap is the spaces the player puts before it.
struct TextLine {
    std::string text;
    uint32_t color = 0;
    int wrap = 0;
    int line = 0;         // in the file
    bool complete = true; // text=, wrap= and color= are there
};
using TextPage = std::vector<TextLine>;

// A text area: the information screen (infos) or one of the per-song texts
// of the music section (titles, authors, tracknums).
struct TextSection {
    std::string name;
    bool present = false;
    bool complete = false;
    int line = 0;
    int number = 0, bltx = 0, blty = 0, w = 0, h = 0, fontord = 0;
    float fadeout = 0.0f, fadein = 0.0f;
    std::vector<TextPage> pages; // one per <entry>
};

struct SongFile {
    std::string name; // the module's package name
    int len = 0;      // orders the song plays
    float skip = 0.0f;
    int line = 0;
    bool complete = false; // len=, skip= and a name are there
};

struct MusicSection {
    bool present = false;
    bool complete = false; // its <info> has number=
    int line = 0;
    int number = 0;
    std::vector<SongFile> files;
    TextSection titles, authors, tracknums;
};

struct IndicatorEntry {
    int posx = 0, posy = 0;
    std::string file;
    int line = 0;
    bool complete = false;
};

struct IndicatorsSection {
    bool present = false;
    bool complete = false;
    int line = 0;
    int number = 0;
    uint32_t colorkey = 0;
    std::vector<IndicatorEntry> entries;
};

// The morphing background: shapes from 3DS files, each reached at a frame.
struct MorphEntry {
    float frame = 0.0f;
    std::string scene;
    int line = 0;
    bool complete = false;
};

struct MorphSection {
    bool present = false;
    bool complete = false;
    int line = 0;
    int number = 0;
    float fps = 0.0f, scale = 0.0f, posx = 0.0f, posy = 0.0f, posz = 0.0f;
    std::vector<MorphEntry> entries;
};

struct BubblesSection {
    bool present = false;
    bool complete = false;
    int line = 0;
    int number = 0, numback = 0, numfront = 0, maxx = 0, maxy = 0;
    std::vector<NamedEntry> pictures;
};

struct SkinDescription {
    ButtonsSection buttons;
    KnobSection knob;
    FontsSection fonts;
    MusicSection music;
    TextSection infos;
    IndicatorsSection indicators;
    MorphSection morph;
    BubblesSection bubbles;
    Findings findings;

    const FontEntry* Font(int ord) const;
    // "titles", "authors", "tracknums" or "infos"; null for another name.
    const TextSection* Text(const std::string& name) const;
};

// Reads the document's <settings> element. False, with nothing read, when
// the document has none; the findings are in out.findings.
bool ReadSkin(const reride::TiXmlDocument& document, SkinDescription& out, const std::string& file = kSettingsFile);

// Each section alone, from its element (null when it is absent).
ButtonsSection ReadButtons(const reride::TiXmlElement* section, Findings& findings);
KnobSection ReadKnob(const reride::TiXmlElement* section, Findings& findings);
FontsSection ReadFonts(const reride::TiXmlElement* section, Findings& findings);
MusicSection ReadMusic(const reride::TiXmlElement* section, Findings& findings);
TextSection ReadText(const reride::TiXmlElement* section, const std::string& name, Findings& findings);
IndicatorsSection ReadIndicators(const reride::TiXmlElement* section, Findings& findings);
MorphSection ReadMorph(const reride::TiXmlElement* section, Findings& findings);
BubblesSection ReadBubbles(const reride::TiXmlElement* section, Findings& findings);

// Writes every finding to the log, after the file's name:
// settings.xml: <settings><buttons><entry> (line 12): attribute "xe" is missing
void LogFindings(const Findings& findings);

// Entry i of a section's list when the player can take it: null when the
// list is shorter or the entry lacks something.
template <typename Entry>
const Entry* Whole(const std::vector<Entry>& entries, int i)
{
    if (i < 0 || i >= static_cast<int>(entries.size()) || !entries[static_cast<size_t>(i)].complete)
        return nullptr;
    return &entries[static_cast<size_t>(i)];
}

// A text as the player hands it on: null for an empty one.
inline const char* TextOrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace skinxml
