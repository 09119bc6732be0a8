// Renders frames of a demo script with qmdemo (headless, the real renderer)
// and reads them back.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "reride/Bitmap.h"
#include "support/TempDir.h"

namespace democontent {

// Renders the script's frame at `ms` from the package directory `pak` into
// `out` (a PNG); true when qmdemo succeeded. Its output goes to out + ".log".
inline bool RenderFrame(const std::string& pak, const std::string& script, uint32_t ms, const std::string& out)
{
    const std::string command = "env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=0 '" QM_QMDEMO "' --pak '" + pak + "' --frame " +
                                std::to_string(ms) + " --out '" + out + "' '" + script + "' >'" + out +
                                ".log' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const reride::Bitmap& frame, int x, int y)
{
    const uint32_t p = frame.GetPixel(x, y);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

// The house gold of the lettering: bright, red over green over blue.
inline bool IsGold(const Rgb& c)
{
    return c.r > 120 && c.r > c.g + 10 && c.g > c.b + 30;
}

} // namespace democontent
