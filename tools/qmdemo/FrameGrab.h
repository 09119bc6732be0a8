// Frames of a demo rendered on its own device at given clock times and read
// back as pictures of a chosen size: what --frame writes and --video
// encodes, so the two show the same pixels for the same time.
#pragma once

#include <cstdint>

#include "DemoBase.h"
#include "reride/Bitmap.h"

namespace qmdemo {

// The size the demos are designed at: viewports and picture positions are
// in these units whatever size the renderer draws at.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Where the frame lies in a picture: the largest 4:3 rectangle the picture
// holds, centred, as the player shows it in a window of that shape (the
// renderer's own rounding, so a 4:3 picture is covered exactly).
struct FramePlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
FramePlace PlaceFrame(int width, int height);

// Makes the device draw the whole frame at its window's size.
void ShowFullSize(Device3D* device);

// Pictures of one size of the demo's frames. The device draws the frame at
// the size of its place in the picture, so a 4:3 picture is the frame itself
// pixel for pixel, and the rest of a picture of another shape is black bars.
// The renderer draws no fewer than 640 x 480 pixels: a smaller place gets
// the frame scaled down by the device (an average over the pixels each
// covers).
class FrameGrabber {
public:
    // Sets the demo's device to draw the whole frame at the place's size.
    FrameGrabber(vantor::DemoBase& demo, int width, int height, const reride::PixelFormat& format);

    // Renders the frame the objects see at `clock` ms (the script's offset is
    // added here) on a black screen and gives its picture, valid until the
    // next call. Throws when the device gives no picture.
    const reride::Bitmap& Grab(uint32_t clock);

private:
    vantor::DemoBase& demo_;
    FramePlace place_;
    reride::Bitmap picture_;
    reride::Bitmap frame_; // the place's pixels, when bars surround them
};

} // namespace qmdemo
