/*
 * Turns the music section of a settings document into the list of songs to export.
 * ReadExportSongList loads and parses the document, then ExportSongsOf checks the section and
 * builds one entry per song from its module name, title page and author page. A section that
 * breaks the rules throws through Malformed, so a caller gets a complete list or an exception,
 * never a partial list.
 */
#include "ExportSongList.h"

#include <string>

#include "SkinDescription.h"
#include "reride/Exception.h"
#include "reride/Xml.h"

namespace {

// The disk carries no name of its own in its settings.
constexpr const char* kAlbum = "Quillomere";
// Longest module name the jukebox accepts (its track record holds 64 bytes).
constexpr size_t kMaxFileName = 63;

[[noreturn]] void Malformed(const char* settingsName, const char* what)
{
    const std::string message = std::string(settingsName) + ": the music section " + what;
    throw reride::Exception("ReadExportSongList", message.c_str(), "ExportSongList");
}

// The `text` of every line of page `index` of a per-track text section,
// joined by spaces; the `wrap` indent is layout, not text.
std::string PageText(const skinxml::TextSection& section, size_t index)
{
    // A track may have no page; the empty result lets the caller choose what to use instead.
    if (index >= section.pages.size())
        return std::string();
    std::string text;
    for (const skinxml::TextLine& line : section.pages[index]) {
        // Empty lines are skipped before the separator is added, so they leave no double spaces.
        if (line.text.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += line.text;
    }
    // Trims the joined text: the lines " First", "" and "Light " join to " First Light " and
    // return "First Light". Text of spaces alone has to return here, because substr would throw on
    // npos.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "res.pak/music/first_light.xm" gives "first_light".
std::string ModuleName(const std::string& file)
{
    const size_t slash = file.rfind('/');
    std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    // Only the last extension goes, so "a.b.xm" gives "a.b"; a name whose only dot comes first,
    // such as ".xm", is kept whole rather than emptied.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace

ExportSongList ExportSongsOf(const skinxml::MusicSection& music, const char* settingsName)
{
    if (!music.present)
        Malformed(settingsName, "is missing");
    if (!music.complete || music.number < 0)
        Malformed(settingsName, "has no song count");
    ExportSongList list;
    list.album = kAlbum;
    // The stated count decides: files listed beyond it are ignored, while too few of them is an
    // error.
    for (int i = 0; i < music.number; ++i) {
        if (i >= static_cast<int>(music.files.size()))
            Malformed(settingsName, "lists fewer songs than its count");
        const std::string& name = music.files[static_cast<size_t>(i)].name;
        // The limit applies to the name as stored, any directories included, and leaves one of the
        // 64 bytes for the terminating zero.
        if (name.empty() || name.size() > kMaxFileName)
            Malformed(settingsName, "has a song without a module name or with one too long");
        ExportSong song;
        song.file = name;
        song.title = PageText(music.titles, static_cast<size_t>(i));
        // A song always gets a title, if need be from its module name; the artist may stay empty.
        if (song.title.empty())
            song.title = ModuleName(song.file);
        song.artist = PageText(music.authors, static_cast<size_t>(i));
        list.songs.push_back(std::move(song));
    }
    return list;
}

ExportSongList ReadExportSongList(const char* settingsName)
{
    reride::TiXmlDocument doc;
    reride::LoadXmlDocument(doc, settingsName);
    skinxml::SkinDescription skin;
    if (!skinxml::ReadSkin(doc, skin, settingsName)) {
        const std::string message = std::string(settingsName) + ": the document has no settings element";
        throw reride::Exception("ReadExportSongList", message.c_str(), "ExportSongList");
    }
    return ExportSongsOf(skin.music, settingsName);
}
