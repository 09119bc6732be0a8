// The window a demo opens for the device it creates itself: it remembers when
// the user asked to stop (Escape or closing the window), so whoever runs the
// demo's frames can end them.
#pragma once

#include "reride/WindowBase.h"

namespace vantor {

class DemoWindow : public reride::WindowBase {
public:
    void OnKey(int code, bool released) override;
    void OnClose() override;

    bool IsStopRequested() const { return stopRequested_; }

private:
    bool stopRequested_ = false;
};

} // namespace vantor
