// The mouse layer: the DirectInput calls the player makes, on SDL's relative
// mouse mode. One device kind exists, the system mouse; its state is the
// relative motion since the last read and four button bytes.
#pragma once

#include <cstdint>

namespace dinput {

using HRESULT = int32_t;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);

// The interface version callers ask DirectInputCreateA for.
constexpr uint32_t DIRECTINPUT_VERSION = 0x0300;

// Cooperative-level flags.
constexpr uint32_t DISCL_EXCLUSIVE = 1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 2;
constexpr uint32_t DISCL_FOREGROUND = 4;
constexpr uint32_t DISCL_BACKGROUND = 8;

struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
bool operator==(const GUID& a, const GUID& b);

extern const GUID GUID_SysMouse;

// The data format a device reports in; the mouse knows one.
struct DIDATAFORMAT {
    uint32_t size;     // bytes of the state record
    uint32_t flags;    // 2: relative axes
};
extern const DIDATAFORMAT c_dfDIMouse;

// The 16-byte mouse state.
struct DIMOUSESTATE {
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    uint8_t rgbButtons[4]; // DIMOUSE_BUTTON_DOWN while down
};
constexpr uint8_t DIMOUSE_BUTTON_DOWN = 0x80;

// Where a mouse device's motion and buttons come from: SDL's mouse, or a
// test's scripted one.
class MouseSource {
public:
    virtual ~MouseSource() = default;
    // Takes the mouse exclusively; false when the system refuses.
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;
    virtual bool IsAcquired() const = 0;
    // Motion since the last read, and the buttons down now or pressed since
    // the last read (bit i: button i).
    virtual void Read(int& dx, int& dy, int& dz, uint32_t& buttons) = 0;
};

class IDirectInputDeviceA {
public:
    virtual ~IDirectInputDeviceA() = default;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(void* window, uint32_t flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(uint32_t size, void* state) = 0;
    virtual uint32_t Release() = 0;
};

class IDirectInputA {
public:
    virtual ~IDirectInputA() = default;
    virtual HRESULT CreateDevice(const GUID& guid, IDirectInputDeviceA** device, void* outer) = 0;
    virtual uint32_t Release() = 0;
};

HRESULT DirectInputCreateA(void* instance, uint32_t version, IDirectInputA** out, void* outer);

// Replaces the source of new mouse devices (null: SDL's mouse). Tests use it.
void SetMouseSource(MouseSource* source);

// The mouse of the SDL window layer.
MouseSource* SdlMouse();

} // namespace dinput
