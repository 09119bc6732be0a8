// Where the program and the user's settings live.
#pragma once

#include <string>

namespace reride {

// Full path of the running program.
std::string GetProgramPath();
// Its directory, without a trailing slash.
std::string GetProgramDirectory();
// $XDG_CONFIG_HOME/quillomere, or ~/.config/quillomere.
std::string GetSettingsDirectory();
// Creates a directory and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

} // namespace reride
