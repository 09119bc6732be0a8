#include "PlayList.h"

#include <filesystem>
#include <stdexcept>

#include "reride/Xml.h"

namespace introart {

namespace {

// The first line's text of each entry of a titles or authors list.
std::vector<std::string> EntryLines(const reride::TiXmlElement* list)
{
    std::vector<std::string> lines;
    for (const reride::TiXmlElement* entry = list ? list->FirstChildElement("entry") : nullptr; entry;
         entry = entry->NextSiblingElement("entry")) {
        const reride::TiXmlElement* line = entry->FirstChildElement("line");
        const char* text = line ? line->Attribute("text") : nullptr;
        lines.push_back(text ? text : "");
    }
    return lines;
}

std::string Place(const std::string& path, const reride::TiXmlNode* node)
{
    return path + ":" + std::to_string(node ? node->Row() : 0);
}

} // namespace

std::vector<SongCredit> ReadPlayList(const std::string& settingsPath)
{
    reride::TiXmlDocument doc;
    if (!doc.LoadFile(settingsPath.c_str()))
        throw std::runtime_error(settingsPath + (doc.ErrorRow() > 0 ? ":" + std::to_string(doc.ErrorRow()) : "") +
                                 ": " + doc.ErrorDesc());
    const reride::TiXmlElement* root = doc.RootElement();
    const reride::TiXmlElement* music = root ? root->FirstChildElement("music") : nullptr;
    if (!music)
        throw std::runtime_error(settingsPath + ": no music section");
    const std::vector<std::string> titles = EntryLines(music->FirstChildElement("titles"));
    const std::vector<std::string> authors = EntryLines(music->FirstChildElement("authors"));
    std::vector<SongCredit> songs;
    for (const reride::TiXmlElement* file = music->FirstChildElement("file"); file;
         file = file->NextSiblingElement("file")) {
        const size_t index = songs.size();
        SongCredit song;
        song.file = file->GetText() ? file->GetText() : "";
        song.title = index < titles.size() ? titles[index] : "";
        song.author = index < authors.size() ? authors[index] : "";
        if (song.file.empty() || song.title.empty() || song.author.empty())
            throw std::runtime_error(Place(settingsPath, file) + ": song " + std::to_string(index + 1) +
                                     " needs a file, a title and an author");
        songs.push_back(song);
    }
    if (songs.empty())
        throw std::runtime_error(Place(settingsPath, music) + ": the music section lists no song");
    return songs;
}

std::string SongSourceFor(const std::string& musicFile, const std::string& sourceDirectory)
{
    return (std::filesystem::path(sourceDirectory) / std::filesystem::path(musicFile).stem()).string() + ".song";
}

} // namespace introart
