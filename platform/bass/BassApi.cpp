// The library's C calls: the BASS names and codes over the sound engine.
#include "Engine.h"
#include "SdlOutput.h"
#include "bass.h"

using bass::Channel;
using bass::Engine;
using bass::LoadSource;

namespace {


Engine& Lib()
{
    return Engine::Instance();
}

BOOL32 Result(bool ok)
{
    return ok ? 1 : 0;
}

// Buffer length in frames for the durations bass.h promises: the power of
// two nearest to it (SDL devices like those best), at least 256.
size_t BufferFrames(uint32_t rate, bool shortBuffer)
{
    const double wanted = rate * (shortBuffer ? 0.0232 : 0.0929);
    size_t frames = 256;
    // Doubles while the wanted length is more than one and a half times the current one. At 44100
    // Hz the long buffer wants about 4097 frames: 2048 * 3 / 2 = 3072 is too small, 4096 * 3 / 2 =
    // 6144 is not, so 4096 is returned. The short buffer wants about 1023 and gets 1024.
    while (frames * 3 / 2 < wanted)
        frames *= 2;
    return frames;
}

// Device numbers as bass.h lists them.
bass::OutputChoice ChoiceOf(int device)
{
    bass::OutputChoice choice;
    // Device 0 and the no-sound code both open without sound. Real devices count from 1 here but
    // from 0 in the output, so device 1 becomes 0, and -1 asks for the default.
    if (device == BASS_DEVICE_NOSOUND || device == 0)
        choice.sound = false;
    else
        choice.device = device == BASS_DEVICE_DEFAULT ? -1 : device - 1;
    return choice;
}

LoadSource Source(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length)
{
    return LoadSource{fromMemory != 0, file, offset, length};
}

} // namespace

QM_BASS_API BOOL32 BASS_Init(int device, uint32_t rate, uint32_t flags, void*)
{
    // An open engine is reported before any bad argument. Engine::Open checks again under its own
    // lock, since another thread may open the engine between the two calls.
    if (Lib().IsOpen()) {
        Engine::SetError(BASS_ERROR_ALREADY);
        return 0;
    }
    if (device < BASS_DEVICE_NOSOUND) {
        Engine::SetError(BASS_ERROR_DEVICE);
        return 0;
    }
    if (rate < Engine::kMinRate || rate > Engine::kMaxRate) {
        Engine::SetError(BASS_ERROR_ILLPARAM);
        return 0;
    }
    bass::OutputFormat format;
    format.rate = static_cast<int>(rate);
    // Floating point is the default; 16-bit samples must be asked for.
    format.format = (flags & BASS_INIT_INT16) ? bass::SampleFormat::Int16 : bass::SampleFormat::Float32;
    format.frames = BufferFrames(rate, (flags & BASS_INIT_SHORT_BUFFER) != 0);
    return Result(Lib().Open(ChoiceOf(device), format));
}

QM_BASS_API BOOL32 BASS_Start()
{
    return Result(Lib().Start());
}

QM_BASS_API BOOL32 BASS_Stop()
{
    return Result(Lib().Stop());
}

QM_BASS_API void BASS_Free()
{
    Lib().Close();
}

QM_BASS_API BOOL32 BASS_SetVolume(uint32_t volume)
{
    return Result(Lib().SetVolume(volume));
}

QM_BASS_API int BASS_GetVolume()
{
    return Lib().Volume();
}

QM_BASS_API const char* BASS_GetDeviceDescription(int device)
{
    if (device < 0) {
        Engine::SetError(BASS_ERROR_DEVICE);
        return nullptr;
    }
    // Device n has index n - 1 in SDL's list, and 0 is the silent device. A number without a name
    // gives null and the device error.
    const char* name = device == 0 ? "No sound" : bass::SdlDeviceName(device - 1);
    Engine::SetError(name ? BASS_OK : BASS_ERROR_DEVICE);
    return name;
}

QM_BASS_API int BASS_ErrorGetCode()
{
    // Reading the code does not clear it; it stays until another call on the same thread sets it.
    return Engine::LastError();
}

QM_BASS_API HMUSIC BASS_MusicLoad(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length,
                                  uint32_t flags)
{
    return Lib().LoadModule(Source(fromMemory, file, offset, length), flags);
}

QM_BASS_API void BASS_MusicFree(HMUSIC handle)
{
    Lib().FreeModule(handle);
}

QM_BASS_API BOOL32 BASS_MusicPlay(HMUSIC handle)
{
    return Result(Lib().PlayModule(handle));
}

QM_BASS_API BOOL32 BASS_MusicPlayEx(HMUSIC handle, uint32_t position, int flags, BOOL32 reset)
{
    // Flags of -1 keep the module's current flags; with reset the song is built afresh at the
    // position instead of being moved there.
    return Result(Lib().PlayModuleAt(handle, position, flags, reset != 0));
}

QM_BASS_API HSTREAM BASS_StreamCreateFile(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length,
                                          uint32_t flags)
{
    return Lib().LoadStream(Source(fromMemory, file, offset, length), flags);
}

QM_BASS_API BOOL32 BASS_StreamPlay(HSTREAM handle, BOOL32 flush, uint32_t)
{
    // The third argument, unnamed here, is ignored: looping or other flags must be given when the
    // stream is created.
    return Result(Lib().PlayStream(handle, flush != 0));
}

QM_BASS_API void BASS_StreamFree(HSTREAM handle)
{
    Lib().FreeStream(handle);
}

QM_BASS_API BOOL32 BASS_ChannelStop(HCHANNEL handle)
{
    return Result(Lib().StopChannel(handle));
}

QM_BASS_API BOOL32 BASS_ChannelPause(HCHANNEL handle)
{
    return Result(Lib().PauseChannel(handle));
}

QM_BASS_API BOOL32 BASS_ChannelResume(HCHANNEL handle)
{
    return Result(Lib().ResumeChannel(handle));
}

QM_BASS_API uint32_t BASS_ChannelIsActive(HCHANNEL handle)
{
    Channel::State state = Channel::State::Stopped;
    // An unknown handle also reads as stopped; only the error code tells it from a real stopped
    // channel.
    if (!Lib().ChannelState(handle, &state))
        return BASS_ACTIVE_STOPPED;
    switch (state) {
    case Channel::State::Playing:
        return BASS_ACTIVE_PLAYING;
    case Channel::State::Paused:
        return BASS_ACTIVE_PAUSED;
    // Covers Ended as well as Stopped, so callers cannot tell a finished channel from a halted one
    // here.
    default:
        return BASS_ACTIVE_STOPPED;
    }
}

QM_BASS_API uint32_t BASS_ChannelGetPosition(HCHANNEL handle)
{
    return Lib().ChannelPosition(handle);
}

QM_BASS_API double BASS_ChannelGetPlayed(HCHANNEL handle)
{
    return Lib().ChannelPlayed(handle);
}

QM_BASS_API BOOL32 BASS_ChannelSetPosition(HCHANNEL handle, uint32_t position)
{
    return Result(Lib().SetChannelPosition(handle, position));
}
