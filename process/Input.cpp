/*
 * Turns DirectInput's relative mouse motion into a clamped pointer position and button bits. Init
 * has to come first, since it creates the device that SetAcquired and Update work on; with mouse_
 * null both return early. Release gives everything back and also runs from the destructor.
 */
#include "Input.h"

using namespace dinput;

CDirectInput::~CDirectInput()
{
    Release();
}

HRESULT CDirectInput::Init(void* window, int maxX, int maxY)
{
    window_ = window;
    maxX_ = maxX;
    maxY_ = maxY;
    buttons = 0;
    // Each step needs the one before it. A failure returns at once, and what was already created
    // stays until Release.
    HRESULT result = DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &input_, nullptr);
    if (result < 0)
        return result;
    result = input_->CreateDevice(GUID_SysMouse, &mouse_, nullptr);
    if (result < 0)
        return result;
    result = mouse_->SetDataFormat(&c_dfDIMouse);
    if (result < 0)
        return result;
    result = mouse_->SetCooperativeLevel(window_, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    if (result < 0)
        return result;
    return DI_OK;
}

int CDirectInput::SetAcquired(bool on)
{
    if (!mouse_)
        return 1;
    if (on)
        mouse_->Acquire();
    else
        mouse_->Unacquire();
    return 0;
}

HRESULT CDirectInput::Update()
{
    if (!mouse_)
        return DI_OK;
    DIMOUSESTATE state{};
    HRESULT result = mouse_->GetDeviceState(sizeof state, &state);
    // Lost input is acquired again and the read repeated; if that fails, position and buttons keep
    // their last values.
    while (result == DIERR_INPUTLOST) {
        const HRESULT acquired = mouse_->Acquire();
        if (acquired < 0)
            return acquired;
        result = mouse_->GetDeviceState(sizeof state, &state);
    }
    if (result < 0)
        return result;
    buttons = 0;
    for (int i = 0; i < 4; ++i)
        if (state.rgbButtons[i] & DIMOUSE_BUTTON_DOWN)
            buttons |= 1u << i;
    x += state.lX;
    y += state.lY;
    if (x < 0)
        x = 0;
    if (x >= maxX_)
        x = maxX_;
    if (y < 0)
        y = 0;
    if (y >= maxY_)
        y = maxY_;
    return DI_OK;
}

void CDirectInput::Release()
{
    // The device goes before the interface that made it, and nulling both pointers makes a second
    // call do nothing.
    if (mouse_) {
        mouse_->Unacquire();
        mouse_->Release();
        mouse_ = nullptr;
    }
    if (input_) {
        input_->Release();
        input_ = nullptr;
    }
}
