// The user's settings (qm.ini): integers by key, defaults from an XML file of
// the package, written back atomically on Close.
//
// Defaults file schema:
//   <defaults>
//     <setting key="fullscreen" value="1"/>
//     ...
//   </defaults>
// A read gives the settings file's value, else the defaults file's, else the
// caller's default.
#pragma once

#include <map>
#include <string>

#include "IniText.h"

namespace reride {

class Config {
public:
    // Names the package file of defaults read by every later Open.
    static void SetDefaultFile(const char* name);

    // Opens the settings file: a bare name lives in the user's settings
    // directory, a path is used as it stands. Returns whether the file was read;
    // without it every key keeps its default.
    bool Open(const char* name);
    int GetInt(const char* key, int defaultValue) const;
    void SetInt(const char* key, int value);
    // A setting that may be a word: the settings file's text, else the
    // default given.
    std::string GetText(const char* key, const std::string& defaultValue) const;
    // Writes the settings when something changed. When the file cannot be
    // written the values stay in memory, the failure is logged and the result is false.
    bool Close();

    const std::string& GetPath() const { return path_; }

private:
    void LoadDefaults();

    std::string path_;
    IniText text_;
    std::map<std::string, int> defaults_;
    bool dirty_ = false;
};

} // namespace reride
