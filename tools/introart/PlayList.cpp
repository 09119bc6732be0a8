/*
 * Turns the settings file's music section into a checked list of songs, and maps a music file to
 * its source. Files, titles and authors are separate lists there, matched purely by position. The
 * first incomplete entry ends the reading with an exception, so a caller gets a complete,
 * non-empty list or none.
 */
#include "PlayList.h"

#include <filesystem>
#include <stdexcept>

#include "SkinDescription.h"
#include "reride/Xml.h"

namespace introart {

namespace {

// The first line's text of page `index` of a titles or authors list.
std::string FirstLine(const skinxml::TextSection& list, size_t index)
{
    if (index >= list.pages.size() || list.pages[index].empty())
        return std::string();
    return list.pages[index].front().text;
}

std::string Place(const std::string& path, int line)
{
    return path + ":" + std::to_string(line);
}

} // namespace

std::vector<SongCredit> ReadPlayList(const std::string& settingsPath)
{
    reride::TiXmlDocument doc;
    if (!doc.LoadFile(settingsPath.c_str()))
        throw std::runtime_error(settingsPath + (doc.ErrorRow() > 0 ? ":" + std::to_string(doc.ErrorRow()) : "") +
                                 ": " + doc.ErrorDesc());
    skinxml::SkinDescription skin;
    if (!skinxml::ReadSkin(doc, skin, settingsPath) || !skin.music.present)
        throw std::runtime_error(settingsPath + ": no music section");
    const skinxml::MusicSection& music = skin.music;
    std::vector<SongCredit> songs;
    for (const skinxml::SongFile& file : music.files) {
        // Songs stored so far equal the entry's zero-based position, which picks its title and
        // author pages; messages add 1.
        const size_t index = songs.size();
        SongCredit song;
        song.file = file.name;
        song.title = FirstLine(music.titles, index);
        song.author = FirstLine(music.authors, index);
        if (song.file.empty() || song.title.empty() || song.author.empty())
            throw std::runtime_error(Place(settingsPath, file.line) + ": song " + std::to_string(index + 1) +
                                     " needs a file, a title and an author");
        songs.push_back(song);
    }
    if (songs.empty())
        throw std::runtime_error(Place(settingsPath, music.line) + ": the music section lists no song");
    return songs;
}

std::string SongSourceFor(const std::string& musicFile, const std::string& sourceDirectory)
{
    // The extension is appended as text, so only the last one is replaced: "a.b.xm" gives
    // "a.b.song".
    return (std::filesystem::path(sourceDirectory) / std::filesystem::path(musicFile).stem()).string() + ".song";
}

} // namespace introart
