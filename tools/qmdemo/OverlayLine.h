// A line of text drawn over the demo's picture in qmdemo's window (the
// timeline's time, order:row and frame rate, or a load error), rendered with
// FreeType from a DejaVu font into a picture the device draws. The picture
// is made again only when the text changes. Without the font the text goes
// to the window's title instead.
#pragma once

#include <memory>
#include <string>

#include "Device3D.h"

namespace art {
class Font;
}

struct SDL_Window;

namespace qmdemo {

class OverlayLine {
public:
    OverlayLine(Device3D* device, SDL_Window* window);
    ~OverlayLine();
    OverlayLine(const OverlayLine&) = delete;
    OverlayLine& operator=(const OverlayLine&) = delete;

    // Draws `text` with its top at row `y` of the frame, inside the scene.
    void Draw(const std::string& text, bool error, int y);

private:
    Device3D* device_;
    SDL_Window* window_;
    std::unique_ptr<art::Font> font_;
    std::string shown_;
    bool shownError_ = false;
    DeviceImage* image_ = nullptr;
};

} // namespace qmdemo
