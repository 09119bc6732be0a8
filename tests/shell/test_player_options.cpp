// The player's command line: the renderer's name stays the first word, and
// every word starting with "-" is an option the player knows or refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PlayerOptions.h"
#include "RenderScale.h"

namespace {

using Mode = PlayerOptions::Mode;

// One command line and its expected result. For a refused line only ok and a non-empty error text
// are checked, so the other columns are fillers there.
struct Case {
    std::vector<std::string> args; // after the program
    bool ok;
    Mode mode;
    const char* renderer;
    const char* directory;
    const char* format;
};

TEST(PlayerOptions, ParsesEveryFormTheUsageNames)
{
    // Order matters in two rows: --format may come before --export, and --version is accepted
    // although an unknown option follows it. A lone --format is refused even with a known format.
    const std::vector<Case> cases = {
        {{}, true, Mode::Play, "", "", "flac"},
        {{"voDuzOR7"}, true, Mode::Play, "voDuzOR7", "", "flac"},
        {{"voDuzOR7", "extra", "\"words\""}, true, Mode::Play, "voDuzOR7", "", "flac"},
        {{"--export", "out"}, true, Mode::Export, "", "out", "flac"},
        {{"--export", "out", "--format", "ogg"}, true, Mode::Export, "", "out", "ogg"},
        {{"--format", "wav", "--export", "my songs"}, true, Mode::Export, "", "my songs", "wav"},
        {{"r", "--export", "out"}, true, Mode::Export, "r", "out", "flac"},
        {{"-h"}, true, Mode::Help, "", "", "flac"},
        {{"r", "--version", "--bogus"}, true, Mode::Version, "r", "", "flac"},
        // Refused: exit 2 with the usage.
        {{"--bogus"}, false, Mode::Play, "", "", ""},
        {{"r", "-x"}, false, Mode::Play, "", "", ""},
        {{"--export"}, false, Mode::Play, "", "", ""},
        {{"--export", ""}, false, Mode::Play, "", "", ""},
        {{"--export", "out", "--format", "mp3"}, false, Mode::Play, "", "", ""},
        {{"--export", "out", "--format"}, false, Mode::Play, "", "", ""},
        {{"--format", "ogg"}, false, Mode::Play, "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"/usr/bin/quillomere"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // Filled only once words is complete, because growing that vector could move the strings
        // and leave these pointers dangling.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        // The brackets keep empty arguments visible in a failure message, as in [--export][].
        std::string line;
        for (const std::string& arg : c.args)
            line += "[" + arg + "]";

        // A new object for each case, so an expected "flac" is the parser's default and not left
        // over from an earlier line.
        PlayerOptions options;
        std::string error;
        const bool ok = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        EXPECT_EQ(c.ok, ok) << line << ": " << error;
        if (!ok) {
            EXPECT_FALSE(error.empty()) << line;
            continue;
        }
        EXPECT_EQ(c.mode, options.mode) << line;
        // Help and version are judged by their mode alone; the renderer, directory and format in
        // those rows are not compared.
        if (c.mode == Mode::Help || c.mode == Mode::Version)
            continue;
        EXPECT_EQ(c.renderer, options.renderer) << line;
        EXPECT_EQ(c.directory, options.exportDirectory) << line;
        EXPECT_EQ(c.format, options.exportFormat) << line;
    }
}

} // namespace

namespace {

TEST(RenderScaleSetting, ReadsAutoAndFractionsOnly)
{
    const struct {
        const char* text;
        // An empty optional means the text is refused, whereas 0.0f is the accepted result for
        // auto. That is why the text "0" must give {} and not 0.0f. The upper limit, 1, is itself
        // allowed.
        std::optional<float> scale;
    } cases[] = {
        {"auto", 0.0f}, {"AUTO", 0.0f}, {"1", 1.0f},          {"0.5", 0.5f},         {".75", 0.75f},
        {"0", {}},      {"-0.5", {}},   {"1.5", {}},          {"0,5", {}},           {"half", {}},
        {"", {}},       {"0.5x", {}},   {"nan", {}},          {"inf", {}},           {" 0.5", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scale, ParseRenderScale(c.text)) << '"' << c.text << '"';
}

} // namespace
