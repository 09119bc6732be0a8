// The player's command line. Its first argument that does not start with "-"
// names the renderer library, as it always has (words after it are only
// logged); everything starting with "-" is an option.
#pragma once

#include <string>

struct PlayerOptions {
    enum class Mode { Play, Help, Version, Export };
    Mode mode = Mode::Play;
    std::string renderer;        // empty: the default renderer
    std::string exportDirectory; // Mode::Export
    std::string exportFormat = "flac";
    bool newInstance = false;    // start even when another disk runs
};

// argv[0] is the program. False with a one-line reason on a command line the
// player does not understand.
bool ParsePlayerOptions(int argc, char** argv, PlayerOptions& options, std::string& error);

const char* PlayerUsageText();
