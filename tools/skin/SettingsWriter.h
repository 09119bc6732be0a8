// Writes the skin description (content/settings.xml) from the layout, the
// fonts and the texts, so the file and the pictures come from one source.
// The songs come from the songs' own description when there is one.
#pragma once

#include <string>
#include <vector>

#include "skin/FontStrips.h"

namespace skin {

struct MusicSongs {
    std::vector<std::string> files; // <file> elements, as XML text
    std::vector<std::string> titles;
    std::vector<std::string> authors;
    // False while they are placeholders, to be replaced.
    bool filesFromSongs = false;
    bool titlesFromSongs = false;
};

// The songs of tools/songs/music_section.xml: its <file> elements and the
// <title> and <author> elements of its <titles> and <authors>. Placeholders
// stand in for what it lacks, and for five songs when the file does not
// exist; throws a reride::Exception when it exists but cannot be read.
MusicSongs ReadMusicSection(const std::string& path);

// The description as XML text. `previous` is the text of the file being
// replaced (or empty): its sections the skin does not own are carried over.
std::string WriteSettings(const std::vector<FontStrip>& fonts, const MusicSongs& music, const std::string& previous);

} // namespace skin
