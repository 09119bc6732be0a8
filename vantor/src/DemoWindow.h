// The window a demo opens for the device it creates itself: it remembers when
// the user asked to stop (Escape or closing the window), so whoever runs the
// demo's frames can end them, and keeps the other keys pressed since its
// owner last looked, for tools that let the user steer the demo.
#pragma once

#include <vector>

#include "reride/WindowBase.h"

namespace vantor {

class DemoWindow : public reride::WindowBase {
public:
    struct KeyPress {
        int code; // as OnKey receives it
        bool shift; // a Shift key was held
    };

    void OnKey(int code, bool released) override;
    void OnClose() override;
    void OnRefresh() override;
    void OnSize(int width, int height) override;

    bool IsStopRequested() const { return stopRequested_; }
    // The keys pressed since the last call, oldest first.
    std::vector<KeyPress> TakeKeyPresses();
    // Whether the system asked for the window's picture again (it was
    // uncovered, restored or resized) since the last call: a caller that
    // draws only on change draws then too.
    bool TakeExposed();
    // Whether the window changed its size since the last call: the device
    // is then to adopt the new one (Device3D::Resize(0, 0)).
    bool TakeResized();

private:
    bool stopRequested_ = false;
    bool exposed_ = false;
    bool resized_ = false;
    bool leftShift_ = false;
    bool rightShift_ = false;
    std::vector<KeyPress> presses_;
};

} // namespace vantor
