// The mouse reader: relative mouse motion accumulated into a pointer position
// clamped to the screen, and the button bits.
#pragma once

#include <cstdint>

#include "dinput/DirectInput.h"

class CDirectInput {
public:
    CDirectInput() = default;
    ~CDirectInput();
    CDirectInput(const CDirectInput&) = delete;
    CDirectInput& operator=(const CDirectInput&) = delete;

    // 0 on success, else the failing call's result.
    dinput::HRESULT Init(void* window, int maxX, int maxY);
    // 1 when there is no mouse device, else 0.
    int SetAcquired(bool on);
    // Reads the motion and buttons; without a device nothing changes.
    dinput::HRESULT Update();
    void Release();

    int x = 0;
    int y = 0;
    uint32_t buttons = 0; // bit i while button i is down

    static constexpr uint32_t kLeftButton = 1;

private:
    dinput::IDirectInputA* input_ = nullptr;
    dinput::IDirectInputDeviceA* mouse_ = nullptr;
    void* window_ = nullptr;
    int maxX_ = 0;
    int maxY_ = 0;
};
