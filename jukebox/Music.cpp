/*
 * Plays one module at a time through the BASS library, with state_ deciding which calls have an
 * effect. Load leads to kLoaded, Play to kPlaying, TogglePause switches between playing and
 * paused, and Stop returns to kLoaded with the module kept. Init must open the output before the
 * first Load. Shutdown closes the output and is separate from the destructor, which frees only the
 * module.
 */
#include "Music.h"

#include <memory>

#include "Globals.h"
#include "reride/Exception.h"
#include "reride/MemoryStream.h"

namespace {

// Flags of the player's output and modules: see the sound library's header.
constexpr uint32_t kOutputFlags = BASS_INIT_INT16 | BASS_INIT_SHORT_BUFFER;
constexpr uint32_t kModuleFlags = BASS_MUSIC_SINC_INTERPOLATION | BASS_MUSIC_VOLUME_RAMPING;

struct StreamRelease {
    void operator()(reride::MemoryStream* stream) const { stream->Release(); }
};

} // namespace

CMusic::~CMusic()
{
    if (state_ != kNone)
        Free();
}

int32_t CMusic::Init(void* window, uint32_t rate)
{
    // -1 selects the library's default device.
    const int device = g_settings ? g_settings->GetInt("sounddevice", -1) : -1;
    if (!BASS_Init(device, rate, kOutputFlags, window))
        return kInitFailed;
    BASS_Start();
    BASS_SetVolume(100);
    return 0;
}

int CMusic::Load(const char* name)
{
    // The old module goes first, so after a failed load the player is empty, in state kNone.
    Free();
    std::unique_ptr<reride::MemoryStream, StreamRelease> stream(new reride::MemoryStream(name));
    // The library keeps its own copy: the stream is gone before the module plays.
    const HMUSIC handle = BASS_MusicLoad(true, stream->GetData(), 0, stream->GetSize(), kModuleFlags);
    // The exception also releases the stream, through its unique_ptr.
    if (handle == 0)
        throw reride::Exception("CMusic::Load() failed", name, "Music");
    handle_ = handle;
    state_ = kLoaded;
    return 0;
}

void CMusic::Play()
{
    if (state_ == kLoaded || state_ == kPaused) {
        BASS_MusicPlay(handle_);
        state_ = kPlaying;
    }
}

void CMusic::Stop()
{
    if (state_ == kPlaying || state_ == kPaused) {
        BASS_ChannelStop(handle_);
        // Play can start the module again without another Load.
        state_ = kLoaded;
    }
}

void CMusic::TogglePause()
{
    if (state_ == kPlaying) {
        BASS_ChannelPause(handle_);
        state_ = kPaused;
    } else if (state_ == kPaused) {
        BASS_ChannelResume(handle_);
        state_ = kPlaying;
    }
}

void CMusic::Free()
{
    // Makes repeated calls harmless, as Load calls this even when nothing is loaded.
    if (state_ == kNone)
        return;
    BASS_ChannelStop(handle_);
    BASS_MusicFree(handle_);
    handle_ = 0;
    state_ = kNone;
}

void CMusic::Command(int command)
{
    switch (command) {
    case 0: Free(); break;
    case 1: Stop(); break;
    case 2: Play(); break;
    case 3: TogglePause(); break;
    default: break;
    }
}

int CMusic::Shutdown()
{
    BASS_Free();
    return 0;
}
