// What the skin's displays say: song titles until the songs' own description
// brings them, the author, and the pages of the information screen, with the
// colour of each line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skin {

struct TextLine {
    std::string text;
    uint32_t color = 0;
    int wrap = 0; // spaces the player puts before the line
};
using TextPage = std::vector<TextLine>;

constexpr int kSongCount = 5;
constexpr char kAuthor[] = "Quillomere";

// Stand-ins, one per song, for titles the songs do not yet give.
const std::vector<std::string>& PlaceholderTitles();

// "Track 2 of 5".
std::string TrackLine(int index, int count);

// About the disk, its songs, its controls and who made it.
const std::vector<TextPage>& InfoPages();

} // namespace skin
