// The disk's songs as the jukebox settings list them: the music file of each
// entry with the title and author the jukebox shows for it. The intro is
// timed to the first song; the outro's credits name them all.
#pragma once

#include <string>
#include <vector>

namespace introart {

struct SongCredit {
    std::string file;   // as listed, e.g. res.pak/music/first_light.xm
    std::string title;  // first line of its titles entry
    std::string author; // first line of its authors entry
};

// Reads the music section of the settings file. Throws std::runtime_error
// naming the file and the place when the file cannot be parsed or the
// section lists no song, or a song has no title or author.
std::vector<SongCredit> ReadPlayList(const std::string& settingsPath);

// The song source a listed music file is compiled from: the file name's
// stem with ".song" in the source directory.
std::string SongSourceFor(const std::string& musicFile, const std::string& sourceDirectory);

} // namespace introart
