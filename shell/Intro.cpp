#include "Intro.h"

#include "Device3D.h"
#include "Globals.h"
#include "Jukebox.h"
#include "Music.h"
#include "bass/bass.h"

namespace {

constexpr const char* kScript = "res.pak/intro/demo.xml";

} // namespace

bool CIntro::DummyMusicPlayer::Play()
{
    // From the first order and row, keeping the module's own flags.
    BASS_MusicPlayEx(g_music->GetHandle(), 0, BASS_MUSIC_KEEP_FLAGS, true);
    return true;
}

CIntro::CIntro(Device3D* device) : DemoState(device, kScript) {}

bool CIntro::Load()
{
    if (!LoadScript(&music_)) {
        state_ = kEnding;
        return true;
    }
    g_jukebox->Play(0);
    demo_->Start(); // restarts the song with the demo's clock
    state_ = kRunning;
    return true;
}

bool CIntro::Frame(bool visible)
{
    if (g_skipIntro) {
        state_ = kEnding;
        return true;
    }
    g_jukebox->Update();
    const uint32_t position = BASS_ChannelGetPosition(g_music->GetHandle());
    if ((position & 0xFFFF) == kLastOrder && (position >> 16) > kLastRow)
        state_ = kEnding; // this frame is still drawn

    if (!visible) {
        if (demo_->IsOver())
            state_ = kEnding;
        return true;
    }
    device_->BeginScene();
    if (!demo_->Tick()) {
        // The script is over: close the scene without showing it.
        device_->EndScene();
        state_ = kEnding;
        return true;
    }
    device_->EndScene();
    device_->Present(kPresentFrame);
    return true;
}

bool CIntro::End()
{
    FreeDemo();
    g_stateIndex = kStateJukebox; // the song the intro started plays on
    return true;
}
