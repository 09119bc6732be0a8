/*
 * Formats and prints one progress line per song. Begin sets the song, Advance redraws a live line,
 * and Finish or Abandon closes it. Draw records the percentage shown and that a line is open,
 * which Advance and Abandon rely on.
 */
#include "ExportProgress.h"

#include <algorithm>

namespace {

constexpr int kBarWidth = 20;

int Digits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

int Percent(double fraction)
{
    // NaN lands at 0 too.
    const double clamped = fraction > 1.0 ? 1.0 : (fraction >= 0.0 ? fraction : 0.0);
    // Cut off, not rounded: 0.999 gives 99, so 100 appears only when the fraction reaches 1.
    return static_cast<int>(clamped * 100.0);
}

} // namespace

std::string ProgressLine(int number, int total, const std::string& name, double fraction)
{
    const int percent = Percent(fraction);
    // Whole cells only: 45 percent fills 45 * 20 / 100 = 9 of the 20.
    const int filled = percent * kBarWidth / 100;
    // The number is padded to the total's width so the names line up: song 3 of 12 gives "[
    // 3/12]".
    const int width = Digits(std::max(total, 0));
    char counter[32];
    std::snprintf(counter, sizeof counter, "[%*d/%d] ", width, number, total);
    char tail[16];
    std::snprintf(tail, sizeof tail, "] %3d%%", percent);
    return counter + name + "  [" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(kBarWidth - filled), '.') + tail;
}

ExportProgress::ExportProgress(std::FILE* out, bool live, int total) : out_(out), live_(live), total_(total)
{
}

void ExportProgress::Begin(int number, const std::string& name)
{
    number_ = number;
    name_ = name;
    shown_ = -1;
    if (live_)
        Draw(0.0);
}

void ExportProgress::Advance(double fraction)
{
    if (live_ && Percent(fraction) != shown_)
        Draw(fraction);
}

void ExportProgress::Finish()
{
    // Draws even when not live; this is then the song's only line.
    Draw(1.0);
    std::fputc('\n', out_);
    std::fflush(out_);
    open_ = false;
}

void ExportProgress::Abandon()
{
    // Without a live line nothing is open after Begin, so no empty line is printed.
    if (open_)
        std::fputc('\n', out_);
    std::fflush(out_);
    open_ = false;
}

void ExportProgress::Draw(double fraction)
{
    shown_ = Percent(fraction);
    const std::string line = ProgressLine(number_, total_, name_, fraction);
    if (live_)
        // Back to the line's start, and clear what a longer line left.
        std::fprintf(out_, "\r%s\033[K", line.c_str());
    else
        std::fputs(line.c_str(), out_);
    std::fflush(out_);
    open_ = true;
}
