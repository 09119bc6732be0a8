/*
 * Compares the window's shape with the frame's by 64-bit cross products, then shortens one side
 * and centres it.
 */
#include "Letterbox.h"

#include <cstdint>

namespace vodu {

PixelRect FitFrame(int windowWidth, int windowHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0)
        return PixelRect{0, 0, 0, 0};
    const int64_t w = windowWidth;
    const int64_t h = windowHeight;
    PixelRect r{0, 0, windowWidth, windowHeight};
    // At 1920 x 1080, 921600 > 691200, so the width becomes 1440 and x 240.
    if (w * kFrameHeight > h * kFrameWidth) {
        r.width = static_cast<int>((h * kFrameWidth + kFrameHeight / 2) / kFrameHeight);
        r.x = (windowWidth - r.width) / 2;
    } else {
        r.height = static_cast<int>((w * kFrameHeight + kFrameWidth / 2) / kFrameWidth);
        r.y = (windowHeight - r.height) / 2;
    }
    return r;
}

} // namespace vodu
