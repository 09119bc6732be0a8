// What the skin's displays say: song titles until the songs' own description
// brings them, the author, and the pages of the information screen, with the
// colour of each line.
#pragma once

#include <string>
#include <vector>

#include "SkinDescription.h"

namespace skin {

using skinxml::TextLine;
using skinxml::TextPage;

constexpr int kSongCount = 5;
constexpr char kAuthor[] = "Quillomere";

// Stand-ins, one per song, for titles the songs do not yet give.
const std::vector<std::string>& PlaceholderTitles();

// "Track 2 of 5".
std::string TrackLine(int index, int count);

// About the disk, its songs, its controls and who made it.
const std::vector<TextPage>& InfoPages();

} // namespace skin
