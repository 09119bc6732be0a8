// Where the 640 x 480 frame goes in a window of any size: the largest 4:3
// rectangle that fits, centred, the rest left to black bars.
#pragma once

namespace vodu {

struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Empty for a window without pixels.
PixelRect FitFrame(int windowWidth, int windowHeight);

} // namespace vodu
