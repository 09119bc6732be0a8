// The songs an export writes, in the jukebox's order: each module's package
// name with the title and author texts the jukebox shows for it, read from
// the music section of the settings file.
#pragma once

#include <string>
#include <vector>

namespace skinxml {
struct MusicSection;
}

struct ExportSong {
    std::string file;   // package name of the module
    std::string title;  // the title page's lines; the module's name when it has none
    std::string artist; // the author page's lines; may be empty
};

struct ExportSongList {
    std::string album;
    std::vector<ExportSong> songs;
};

// Reads the music section of the named settings file. Throws a
// reride::Exception naming the file when it cannot be read or its play list
// is malformed (a song count, and that many module names the jukebox would
// take). A song without a title or author page is still exported.
ExportSongList ReadExportSongList(const char* settingsName);

// The same from the skin description's music section.
ExportSongList ExportSongsOf(const skinxml::MusicSection& music, const char* settingsName);
