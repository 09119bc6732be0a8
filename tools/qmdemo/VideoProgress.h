// The video export's progress on a terminal: one line redrawn in place,
// "video [########............]  40%  frame 240/600  0:12 left", at most a
// few times a second. Elsewhere (a log, a pipe) it stays silent.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace qmdemo {

// The line for `done` of `total` frames with `secondsLeft` to go (negative:
// not known yet).
std::string VideoProgressLine(long done, long total, double secondsLeft);

class VideoProgress {
public:
    VideoProgress(std::FILE* out, bool live, long total);
    void Advance(long done);
    // Ends a live line, so what is printed next starts on a line of its own.
    void End();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* out_;
    bool live_;
    long total_;
    Clock::time_point start_;
    Clock::time_point shown_;
    bool open_ = false;
};

} // namespace qmdemo
