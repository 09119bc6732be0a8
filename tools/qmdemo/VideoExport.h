// qmdemo's video export: every frame of a stretch of the demo rendered
// offline at exactly the requested frame rate, the music rendered by the
// sound engine from the same clock time, both encoded into one file. The
// file is written under its name plus ".part" and renamed only when it is
// complete; any failure, and Ctrl-C or SIGTERM, removes it.
#pragma once

#include <cstdint>
#include <string>

#include "DemoBase.h"

namespace qmdemo {

struct VideoRequest {
    std::string out;
    int fps = 60;
    int width = 640; // of the video, drawn at that size (see FrameGrabber)
    int height = 480;
    uint32_t from = 0; // clock ms, before the script's offset
    bool toGiven = false;
    uint32_t to = 0; // clock ms; without it the script's end time
    bool lossless = false;
};

// Sample rate of the exported sound: one every container's sound encoder
// takes (Opus knows no 44100).
constexpr int kVideoSampleRate = 48000;

// Checks what can be checked before the demo loads (the file type). False
// with the reason.
bool CheckVideoRequest(const VideoRequest& request, std::string& error);

// Renders the loaded demo with `music` (a file or package name; empty:
// none). Returns the exit status: 0 written, 1 failed, with the message
// printed on stderr, 128 plus the signal's number when interrupted.
int ExportVideo(vantor::DemoBase& demo, const std::string& music, const VideoRequest& request);

} // namespace qmdemo
