/*
 * Works out where the program's files live, starting from the /proc/self/exe link, and where its
 * settings go, from the environment. Lookups that fail fall back to a usable path such as "."
 * instead of throwing.
 */
#include "Paths.h"

#include <cstdlib>
#include <system_error>
#include <filesystem>

#include <unistd.h>

namespace reride {

std::string GetProgramPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string GetProgramDirectory()
{
    const std::string path = GetProgramPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// Joins the program's directory and a path relative to it, without "..".
std::string BesideProgram(const char* relative)
{
    // The ".." is removed in the text alone, so the path need not exist: "/opt/app/bin" with
    // "../lib" gives "/opt/app/lib".
    return (std::filesystem::path(GetProgramDirectory()) / relative).lexically_normal().string();
}

} // namespace

std::vector<std::string> GetPluginDirectories()
{
    std::vector<std::string> dirs = {GetProgramDirectory()};
    const std::string installed = BesideProgram(QM_PLUGIN_RELDIR);
    if (installed != dirs.front())
        dirs.push_back(installed);
    return dirs;
}

std::string GetDefaultPackagePath()
{
    const std::string beside = GetProgramDirectory() + "/res.pak";
    std::error_code error;
    if (std::filesystem::exists(beside, error))
        return beside;
    const std::string installed = BesideProgram(QM_DATA_RELDIR "/res.pak");
    // When neither file exists the first choice is returned, so a later failure to open names that
    // path.
    return std::filesystem::exists(installed, error) ? installed : beside;
}

std::string GetSettingsDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/quillomere";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/quillomere";
    return ".";
}

bool MakeDirectories(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories returns false for a directory that already exists, so success is judged
    // by what is there afterwards.
    return std::filesystem::is_directory(path, error);
}

} // namespace reride
