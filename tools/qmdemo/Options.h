// The command line of qmdemo: what to do with which script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VideoExport.h"

namespace qmdemo {

enum class Mode {
    Play,   // in a window, with music, until the end time or Escape
    Frames, // single frames written as PNG pictures
    Save,   // the loaded demo written back as XML
    Video,  // every frame and the music encoded into a video file
    Help,
};

struct FrameRequest {
    uint32_t time = 0; // demo time in ms, before the script's offset
    std::string out;
};

struct Options {
    Mode mode = Mode::Play;
    std::string pak;      // empty: the res.pak beside the program
    std::string renderer; // empty: voDuzOR7 unless the script names one
    bool windowed = false;
    bool fmod = false;        // the music through the FMOD library
    bool soundDialog = false; // the sound configuration dialog before playing
    bool watch = false;       // load the demo again when its files change
    std::vector<FrameRequest> frames;
    // Of the --frame pictures and the video (copied into `video`).
    int width = 640;
    int height = 480;
    std::string saveOut;
    std::string music; // in place of the script's own music
    VideoRequest video; // out empty: no video
    std::string script;
};

// Reads the arguments after the program name. False with a reason when they
// make no sense.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

const char* UsageText();

} // namespace qmdemo
