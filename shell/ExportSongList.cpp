#include "ExportSongList.h"

#include <cstring>
#include <string>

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

// The `text` of every line of a page, joined by spaces; the `wrap` indent is
// layout, not text.
std::string PageText(const TiXmlElement* entry)
{
    std::string text;
    for (const TiXmlElement* line = entry ? entry->FirstChildElement("line") : nullptr; line;
         line = line->NextSiblingElement("line")) {
        const char* part = line->Attribute("text");
        if (!part || !*part)
            continue;
        if (!text.empty())
            text += ' ';
        text += part;
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Page `index` of a per-track text section, or null.
const TiXmlElement* PageOf(const TiXmlElement* section, size_t index)
{
    const TiXmlElement* entry = section ? section->FirstChildElement("entry") : nullptr;
    for (size_t i = 0; entry && i < index; ++i)
        entry = entry->NextSiblingElement("entry");
    return entry;
}

// "res.pak/music/first_light.xm" gives "first_light".
std::string ModuleName(const std::string& file)
{
    const size_t slash = file.rfind('/');
    std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace

ExportSongList ExportSongsOf(const TiXmlElement* music, const char* settingsName)
{
    if (!music)
        Malformed(settingsName, "is missing");
    int count = 0;
    if (!reride::IntAttribute(music->FirstChildElement("info"), "number", count) || count < 0)
        Malformed(settingsName, "has no song count");
    ExportSongList list;
    list.album = kAlbum;
    const TiXmlElement* titles = music->FirstChildElement("titles");
    const TiXmlElement* authors = music->FirstChildElement("authors");
    const TiXmlElement* file = music->FirstChildElement("file");
    for (int i = 0; i < count; ++i, file = file->NextSiblingElement("file")) {
        if (!file)
            Malformed(settingsName, "lists fewer songs than its count");
        const char* name = file->GetText();
        if (!name || std::strlen(name) > kMaxFileName)
            Malformed(settingsName, "has a song without a module name or with one too long");
        ExportSong song;
        song.file = name;
        song.title = PageText(PageOf(titles, static_cast<size_t>(i)));
        if (song.title.empty())
            song.title = ModuleName(song.file);
        song.artist = PageText(PageOf(authors, static_cast<size_t>(i)));
        list.songs.push_back(std::move(song));
    }
    return list;
}

ExportSongList ReadExportSongList(const char* settingsName)
{
    reride::TiXmlDocument doc;
    reride::LoadXmlDocument(doc, settingsName);
    const reride::TiXmlElement* root = doc.FirstChildElement("settings");
    if (!root) {
        const std::string message = std::string(settingsName) + ": the document has no settings element";
        throw reride::Exception("ReadExportSongList", message.c_str(), "ExportSongList");
    }
    return ExportSongsOf(root->FirstChildElement("music"), settingsName);
}
