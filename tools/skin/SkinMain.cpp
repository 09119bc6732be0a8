// qm_art_skin: draws the jukebox skin's pictures into the directory named on
// the command line.
//   --settings <file>         then checks that skin description against them
//   --write-settings <file>   writes the description for them (keeping the
//                             file's sections the skin does not own)
//   --music <file>            the songs' music_section.xml for --write-settings
//   --preview <file.png>      composes the screen they make, for judging by eye
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "reride/Exception.h"
#include "skin/PictureFiles.h"
#include "skin/Preview.h"
#include "skin/SettingsCheck.h"
#include "skin/SettingsWriter.h"
#include "skin/Skin.h"

namespace {

// An empty string means that the option was not given.
struct Options {
    std::string directory, settings, writeSettings, music, preview;
};

// Options may stand before or after the directory, and a repeated one keeps its last value. "out
// --settings a.xml" gives the directory out and the settings a.xml. A second bare word, an unknown
// option or a missing directory gives false, and main prints the usage.
bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* value = arg == "--settings"         ? &o.settings
                             : arg == "--write-settings" ? &o.writeSettings
                             : arg == "--music"          ? &o.music
                             : arg == "--preview"        ? &o.preview
                                                         : nullptr;
        if (value) {
            // Stepping i here takes the value out of the loop's way, so it is not read again as a
            // directory. An option at the end of the line has no value and fails.
            if (++i >= argc)
                return false;
            *value = argv[i];
        } else if (o.directory.empty() && arg.compare(0, 2, "--") != 0) {
            o.directory = arg;
        } else {
            return false;
        }
    }
    return !o.directory.empty();
}

// A file that cannot be opened gives an empty string rather than an error, which WriteSettings
// takes as nothing to carry over. Binary mode keeps the line ends as they are.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The order matters because later steps use what earlier ones left on disk: the check needs the
// pictures and the written description, and so does the preview. The first failure ends the run
// with 1; exceptions pass through to main.
int Run(const Options& o)
{
    std::error_code error;
    // Absolute, so the names never read as members of the resource package.
    const std::filesystem::path directory = std::filesystem::absolute(o.directory, error);
    // create_directories returns false for a directory that already exists, so the comma drops its
    // result and is_directory decides.
    if (error || !(std::filesystem::create_directories(directory, error), std::filesystem::is_directory(directory))) {
        std::fprintf(stderr, "qm_art_skin: cannot create the directory %s\n", o.directory.c_str());
        return 1;
    }
    skin::DrawSkin(directory.string());

    if (!o.writeSettings.empty()) {
        const skin::FontSet fonts;
        // The old file is read here, in full, before the stream below opens it with trunc and
        // empties it.
        const std::string text = skin::WriteSettings(skin::DrawFontStrips(fonts.Get()), skin::ReadMusicSection(o.music),
                                                     ReadText(o.writeSettings));
        // The stream closes at the end of this block, so the check that follows reads the finished
        // file.
        std::ofstream out(o.writeSettings, std::ios::binary | std::ios::trunc);
        if (!(out << text)) {
            std::fprintf(stderr, "qm_art_skin: cannot write %s\n", o.writeSettings.c_str());
            return 1;
        }
    }
    // An explicit --settings wins; without it, the description just written is the one checked and
    // previewed.
    const std::string settings = !o.settings.empty() ? o.settings : o.writeSettings;
    if (!settings.empty()) {
        const std::vector<std::string> problems = skin::CheckSettingsFile(settings, directory.string());
        for (const std::string& p : problems)
            std::fprintf(stderr, "%s: %s\n", settings.c_str(), p.c_str());
        if (!problems.empty())
            return 1;
    }
    if (!o.preview.empty()) {
        skin::SkinDescription description;
        std::vector<std::string> problems;
        if (!skin::ReadSkinDescription(settings, description, problems)) {
            std::fprintf(stderr, "qm_art_skin: --preview needs a readable --settings file\n");
            return 1;
        }
        skin::SaveRgb(skin::ComposePreview(description, directory.string()), o.preview);
    }
    return 0;
}

} // namespace

// Exit status: 0 on success, 1 when the work fails, 2 when the command line is wrong.
int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        // With argc at 0 there is no program name in argv[0], hence the fixed one.
        std::fprintf(stderr,
                     "usage: %s <output directory> [--settings <file to check>] [--write-settings <file> "
                     "[--music <music_section.xml>]] [--preview <file.png>]\n",
                     argc > 0 ? argv[0] : "qm_art_skin");
        return 2;
    }
    try {
        return Run(options);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qm_art_skin: %s", e.Describe().c_str());
        return 1;
    }
}
