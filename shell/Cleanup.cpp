#include "Cleanup.h"

#include "Device3D.h"
#include "Globals.h"
#include "Timer.h"
#include "bass/bass.h"

namespace {

constexpr const char* kScript = "res.pak/outro/demo.xml";

} // namespace

CCleanup::CCleanup(Device3D* device) : DemoState(device, kScript) {}

bool CCleanup::Load()
{
    if (!LoadScript(&music_)) {
        state_ = kEnding;
        return true;
    }
    demo_->Start(); // the song plays on as it is
    fadeStart_ = FrameTicks();
    startVolume_ = static_cast<float>(BASS_GetVolume());
    state_ = kRunning;
    return true;
}

bool CCleanup::Frame(bool visible)
{
    const float elapsed = FrameSecondsSince(fadeStart_);
    // Falls linearly to nothing within two seconds; the last positive value
    // stays set.
    const int volume = static_cast<int>((1.0f - elapsed * kFadePerSecond) * startVolume_);
    if (volume > 0)
        BASS_SetVolume(static_cast<uint32_t>(volume));
    if (elapsed > kLength)
        state_ = kEnding; // this frame is still drawn

    if (!visible)
        return true;
    device_->BeginScene();
    demo_->Tick(); // the outro lasts its fifteen seconds whatever the script says
    device_->EndScene();
    device_->Present(kPresentFrame);
    return true;
}

bool CCleanup::End()
{
    BASS_Free();
    FreeDemo();
    g_stateIndex = kStateOutro;
    return false;
}
