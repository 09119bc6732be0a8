/*
 * Holds the settings as an IniText, with a map of integer defaults behind it. Open rebuilds both,
 * so whatever an earlier Open had loaded or left unsaved is gone. GetInt asks the text first and
 * the map second, while SetInt changes only the text and raises dirty_. Nothing reaches the disk
 * until Close, which replaces the settings file as a whole.
 */
#include "Config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "Debug.h"
#include "Exception.h"
#include "Paths.h"
#include "Xml.h"

namespace reride {

namespace {

std::string& DefaultFile()
{
    static std::string name;
    return name;
}

// Writes text to path through a temporary file and a rename, so a crash
// leaves either the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error)
{
    const size_t slash = path.rfind('/');
    // A slash at position 0 means the file sits in the root directory, which needs no creating; a
    // name without a slash has no directory part at all.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
        error = "cannot create the directory " + path.substr(0, slash);
        return false;
    }
    // The temporary file lies beside the target because rename cannot move a file across file
    // systems.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The data is forced to disk before the rename; otherwise a crash could leave the new name on
    // a file whose contents never arrived.
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // Closing is a statement of its own, so the file is closed even when the write or the flush
    // failed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is taken before remove, which may change errno.
        error = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

void Config::SetDefaultFile(const char* name)
{
    DefaultFile() = name ? name : "";
}

void Config::LoadDefaults()
{
    // Cleared before any early return, so a missing or unreadable defaults file leaves an empty
    // map rather than the entries of an earlier Open.
    defaults_.clear();
    const std::string& name = DefaultFile();
    if (name.empty())
        return;
    TiXmlDocument doc;
    try {
        LoadXmlDocument(doc, name.c_str());
    } catch (const Exception& error) {
        dprintf("Config: defaults not read: %s", error.GetMessage());
        return;
    }
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* item = root ? root->FirstChildElement("setting") : nullptr; item;
         item = item->NextSiblingElement("setting")) {
        const char* key = item->Attribute("key");
        int value = 0;
        // When a key occurs twice in the defaults file, the later value replaces the earlier.
        if (key && item->QueryIntAttribute("value", &value) == TIXML_SUCCESS)
            defaults_[key] = value;
        else
            dprintf("Config: %s: a setting without key or integer value (line %d) is ignored", name.c_str(),
                    item->Row());
    }
}

bool Config::Open(const char* name)
{
    LoadDefaults();
    text_ = IniText();
    dirty_ = false;
    const std::string file = name ? name : "";
    path_ = file.find('/') == std::string::npos ? GetSettingsDirectory() + "/" + file : file;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return false;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text_.Parse(content);
    // Settings that take a word are understood as words.
    size_t junk = text_.GetJunkCount();
    // A listed key that has text but no integer value takes one off the junk count. With a worded
    // renderscale as the only junk line, the count drops from 1 to 0 and nothing is logged.
    for (const char* key : {"renderscale"})
        if (text_.GetText(key) && !text_.Get(key) && junk > 0)
            --junk;
    if (junk > 0)
        dprintf("Config: %s: %zu line(s) not understood, their keys keep the defaults", path_.c_str(), junk);
    return true;
}

int Config::GetInt(const char* key, int defaultValue) const
{
    if (!key)
        return defaultValue;
    // The test is for presence, not for the value, so a stored 0 still wins over a default.
    if (const std::optional<int> stored = text_.Get(key))
        return *stored;
    const auto fallback = defaults_.find(key);
    return fallback != defaults_.end() ? fallback->second : defaultValue;
}

std::string Config::GetText(const char* key, const std::string& defaultValue) const
{
    if (!key)
        return defaultValue;
    // The defaults map is not consulted here, since it holds integers only.
    if (std::optional<std::string> stored = text_.GetText(key))
        return *stored;
    return defaultValue;
}

void Config::SetInt(const char* key, int value)
{
    if (!key || !*key)
        return;
    // Compared with the stored value only: setting a key that so far came from the defaults stores
    // it and marks a change, even if the number is the same.
    const std::optional<int> stored = text_.Get(key);
    if (stored && *stored == value)
        return;
    text_.Set(key, value);
    dirty_ = true;
}

bool Config::Close()
{
    if (!dirty_ || path_.empty())
        return true;
    std::string error;
    if (!WriteAtomically(path_, text_.Serialize(), error)) {
        dprintf("Config: settings not saved to %s: %s", path_.c_str(), error.c_str());
        return false;
    }
    // Lowered only after a successful write, so a later Close tries again after a failure.
    dirty_ = false;
    return true;
}

} // namespace reride
