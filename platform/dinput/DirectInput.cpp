/*
 * Answers DirectInput-style mouse calls from a MouseSource. DirectInputCreateA makes the object
 * whose CreateDevice binds a device to the installed source or, without one, to SDL's mouse. A
 * caller then sets the data format, acquires the device and polls GetDeviceState, each successful
 * poll consuming the motion gathered so far. Nothing counts references, so one Release deletes an
 * object.
 */
#include "DirectInput.h"

#include <cstring>

namespace dinput {

// Values of the platform these calls were first written for, kept so that
// code comparing them still works.
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIMOUSESTATE), 2};

bool operator==(const GUID& a, const GUID& b)
{
    // The fields fill all 16 bytes (4 + 2 + 2 + 8) without padding, so comparing bytes compares
    // values.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

namespace {

MouseSource*& InstalledSource()
{
    static MouseSource* source = nullptr;
    return source;
}

class MouseDevice : public IDirectInputDeviceA {
public:
    explicit MouseDevice(MouseSource& source) : source_(source) {}

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (!format || format->size != sizeof(DIMOUSESTATE))
            return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(void*, uint32_t flags) override
    {
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        // Exactly one of the two flags must be set: 5 (exclusive, foreground) passes, while 3
        // (both) and 4 (neither) fail. The level is not stored.
        if (exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0))
            return DIERR_INVALIDPARAM;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (!formatSet_)
            return DIERR_INVALIDPARAM;
        // A repeated call must not reach the source: SDL's would add a second event watch and
        // discard pending motion.
        if (source_.IsAcquired())
            return DI_OK;
        return source_.Acquire() ? DI_OK : DIERR_OTHERAPPHASPRIO;
    }

    HRESULT Unacquire() override
    {
        source_.Unacquire();
        return DI_OK;
    }

    HRESULT GetDeviceState(uint32_t size, void* state) override
    {
        if (!state || size != sizeof(DIMOUSESTATE))
            return DIERR_INVALIDPARAM;
        if (!source_.IsAcquired())
            return DIERR_INPUTLOST;
        DIMOUSESTATE mouse{};
        int dx = 0;
        int dy = 0;
        int dz = 0;
        uint32_t buttons = 0;
        source_.Read(dx, dy, dz, buttons);
        mouse.lX = dx;
        mouse.lY = dy;
        mouse.lZ = dz;
        // Bit i becomes byte i: a mask of 5 sets bytes 0 and 2 to 0x80.
        for (int i = 0; i < 4; ++i)
            mouse.rgbButtons[i] = (buttons & (1u << i)) ? DIMOUSE_BUTTON_DOWN : 0;
        std::memcpy(state, &mouse, sizeof mouse);
        return DI_OK;
    }

    uint32_t Release() override
    {
        // Gives the mouse back before the device goes; the source itself is not owned.
        source_.Unacquire();
        delete this;
        return 0;
    }

private:
    MouseSource& source_;
    bool formatSet_ = false;
};

class DirectInput : public IDirectInputA {
public:
    HRESULT CreateDevice(const GUID& guid, IDirectInputDeviceA** device, void*) override
    {
        if (!device)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (!(guid == GUID_SysMouse))
            return DIERR_DEVICENOTREG;
        // The device keeps a reference, so an installed source must outlive it, and a later
        // SetMouseSource does not move it to the new one.
        MouseSource* source = InstalledSource() ? InstalledSource() : SdlMouse();
        if (!source)
            return DIERR_DEVICENOTREG;
        *device = new MouseDevice(*source);
        return DI_OK;
    }

    uint32_t Release() override
    {
        delete this;
        return 0;
    }
};

} // namespace

HRESULT DirectInputCreateA(void*, uint32_t, IDirectInputA** out, void*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = new DirectInput();
    return DI_OK;
}

void SetMouseSource(MouseSource* source)
{
    InstalledSource() = source;
}

} // namespace dinput
