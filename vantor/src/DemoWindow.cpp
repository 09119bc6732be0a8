/*
 * Turns window events into state that the owner polls between frames. The On methods only record
 * what happened, and the Take methods hand it over and reset it, so each event is reported once. A
 * stop request is never taken back.
 */
#include "DemoWindow.h"

#include <cstddef>

namespace vantor {

namespace {

// SDL's scancodes of the two Shift keys.
constexpr int kScancodeLeftShift = 225;
constexpr int kScancodeRightShift = 229;
// A window nobody reads keeps no more than this many presses.
constexpr size_t kMaxPresses = 64;

} // namespace

void DemoWindow::OnKey(int code, bool released)
{
    if (code == reride::kKeyEscape && !released)
        stopRequested_ = true;
    // Each Shift key has its own flag, so releasing one while the other is held still marks
    // presses as shifted.
    if (code == KeyCode(kScancodeLeftShift))
        leftShift_ = !released;
    else if (code == KeyCode(kScancodeRightShift))
        rightShift_ = !released;
    else if (!released && presses_.size() < kMaxPresses)
        presses_.push_back(KeyPress{code, leftShift_ || rightShift_});
}

void DemoWindow::OnClose()
{
    stopRequested_ = true;
}

void DemoWindow::OnRefresh()
{
    exposed_ = true;
}

void DemoWindow::OnSize(int, int)
{
    resized_ = true;
}

bool DemoWindow::TakeResized()
{
    const bool resized = resized_;
    resized_ = false;
    return resized;
}

bool DemoWindow::TakeExposed()
{
    const bool exposed = exposed_;
    exposed_ = false;
    return exposed;
}

std::vector<DemoWindow::KeyPress> DemoWindow::TakeKeyPresses()
{
    std::vector<KeyPress> taken;
    taken.swap(presses_);
    return taken;
}

} // namespace vantor
