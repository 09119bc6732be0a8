/*
 * Turns a count of finished frames into a terminal line that overwrites itself. VideoProgress
 * keeps the start time and the time of the last drawing; Advance decides whether a redraw is due,
 * estimates the time left and has VideoProgressLine format the text. End must follow the last
 * Advance, or later output continues on the drawn line.
 */
#include "VideoProgress.h"

#include <cmath>

namespace qmdemo {

namespace {

constexpr int kBarWidth = 24;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

} // namespace

std::string VideoProgressLine(long done, long total, double secondsLeft)
{
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    // Clamped, so the bar's two lengths below never go negative. Rounding down keeps 100% for the
    // last frame: 599 of 600 gives 99, and 99 * 24 / 100 fills 23 marks.
    const int percent = static_cast<int>(std::floor(std::fmin(std::fmax(fraction, 0.0), 1.0) * 100.0));
    const int filled = percent * kBarWidth / 100;
    char left[32] = "";
    if (secondsLeft >= 0.0) {
        const long seconds = std::lround(secondsLeft);
        std::snprintf(left, sizeof left, "  %ld:%02ld left", seconds / 60, seconds % 60);
    }
    char line[160];
    std::snprintf(line, sizeof line, "video [%s%s] %3d%%  frame %ld/%ld%s",
                  std::string(static_cast<size_t>(filled), '#').c_str(),
                  std::string(static_cast<size_t>(kBarWidth - filled), '.').c_str(), percent, done, total, left);
    return line;
}

VideoProgress::VideoProgress(std::FILE* out, bool live, long total)
    : out_(out), live_(live), total_(total), start_(Clock::now()), shown_(start_)
{
}

void VideoProgress::Advance(long done)
{
    if (!live_)
        return;
    const Clock::time_point now = Clock::now();
    // The first call draws at once because open_ is still false, and the last frame is drawn
    // however soon it follows.
    if (open_ && now - shown_ < kRedrawEvery && done < total_)
        return;
    shown_ = now;
    const double spent = std::chrono::duration<double>(now - start_).count();
    // The rate so far predicts the rest once a little has been done.
    const double left = done > 0 && spent > 0.5 ? spent * static_cast<double>(total_ - done) / done : -1.0;
    // Back to the line's start, and clear what a longer line left.
    std::fprintf(out_, "\r%s\033[K", VideoProgressLine(done, total_, left).c_str());
    std::fflush(out_);
    open_ = true;
}

void VideoProgress::End()
{
    if (open_)
        std::fputc('\n', out_);
    std::fflush(out_);
    open_ = false;
}

} // namespace qmdemo
