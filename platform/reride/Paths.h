// Where the program and the user's settings live.
#pragma once

#include <string>
#include <vector>

namespace reride {

// Full path of the running program.
std::string GetProgramPath();
// Its directory, without a trailing slash.
std::string GetProgramDirectory();
// Where plug-ins are looked for, in order: the program's own directory (a
// build tree, a portable directory), then the library directory of an
// installed tree, found relative to the program so the tree can be moved.
std::vector<std::string> GetPluginDirectories();
// The resource package: res.pak beside the program when there is one, else
// the one in the installed tree's data directory.
std::string GetDefaultPackagePath();
// $XDG_CONFIG_HOME/quillomere, or ~/.config/quillomere.
std::string GetSettingsDirectory();
// Creates a directory and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

} // namespace reride
