// A mouse that plays back a script of reads, in place of the system's.
#pragma once

#include <deque>

#include "dinput/DirectInput.h"

namespace qmtest {

class ScriptedMouse : public dinput::MouseSource {
public:
    struct Motion {
        int dx, dy;
        uint32_t buttons;
    };
    bool Acquire() override
    {
        ++acquires;
        acquired = allowAcquire;
        return acquired;
    }
    void Unacquire() override { acquired = false; }
    bool IsAcquired() const override { return acquired; }
    void Read(int& dx, int& dy, int& dz, uint32_t& buttons) override
    {
        const Motion next = script.empty() ? Motion{0, 0, held} : script.front();
        if (!script.empty())
            script.pop_front();
        dx = next.dx;
        dy = next.dy;
        dz = 0;
        buttons = next.buttons;
        held = next.buttons;
    }

    std::deque<Motion> script;
    bool acquired = false;
    bool allowAcquire = true;
    int acquires = 0;
    uint32_t held = 0; // buttons stay as last scripted once the script runs out
};

} // namespace qmtest
