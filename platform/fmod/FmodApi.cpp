// The library's C calls: the FMOD names over the sound engine shared with
// the library with the BASS calls. The output, driver and mixer chosen
// before FSOUND_Init are kept here; everything that plays is the engine's.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Engine.h"
#include "ModuleChannel.h"
#include "SdlOutput.h"
#include "StreamChannel.h"
#include "fmod.h"

using bass::Engine;
using bass::LoadSource;

namespace {

// SDL's audio drivers are numbered from here, so output 5 is SDL driver 3.
constexpr int kFirstSdlOutput = 2;
constexpr int kMixerCount = 8;
constexpr const char* kNoSoundName = "No sound";
constexpr const char* kDefaultName = "Default output";

// The mutex guards the other fields. The names in drivers count only while driversRead is set;
// changing the output clears it.
struct Settings {
    std::mutex mutex;
    int output = FSOUND_OUTPUT_DEFAULT;
    int driver = 0;
    int mixer = FSOUND_MIXER_AUTODETECT;
    bool driversRead = false;
    std::vector<std::string> drivers; // of `output`
};

// Never destroyed, like the engine.
Settings& State()
{
    static Settings* settings = new Settings;
    return *settings;
}

Engine& Lib()
{
    return Engine::Instance();
}

FSOUND_BOOL Result(bool ok)
{
    return ok ? 1 : 0;
}

int OutputCount()
{
    int drivers = 0;
    while (bass::SdlDriverName(drivers))
        ++drivers;
    return kFirstSdlOutput + drivers;
}

// The SDL audio driver of an SDL output; empty for SDL's own choice.
std::string SdlDriverOf(int output)
{
    // An output below the SDL range or past its end gives null, which a std::string must not be
    // built from, hence the empty one.
    const char* name = output >= kFirstSdlOutput ? bass::SdlDriverName(output - kFirstSdlOutput) : nullptr;
    return name ? name : std::string();
}

// Under the settings lock.
const std::vector<std::string>& DriversLocked(Settings& settings)
{
    // The names are read once per output and then kept, so driver numbers and the pointers from
    // FSOUND_GetDriverName hold until the output changes.
    if (!settings.driversRead) {
        if (settings.output == FSOUND_OUTPUT_NOSOUND)
            settings.drivers = {kNoSoundName};
        else
            settings.drivers = bass::SdlDeviceNames(SdlDriverOf(settings.output));
        settings.driversRead = true;
    }
    return settings.drivers;
}

// Volume ramping is on for every mixer; the mixer only picks the interpolation.
// FSOUND_MIXER_AUTODETECT matches no case and so gets sinc.
uint32_t ModuleFlags(int mixer)
{
    uint32_t flags = bass::kMusicVolumeRamping;
    switch (mixer) {
    case FSOUND_MIXER_BLENDMODE:
    case FSOUND_MIXER_MMXP5:
    case FSOUND_MIXER_MMXP6:
        return flags | bass::kMusicNoInterpolation;
    case FSOUND_MIXER_QUALITY_FPU:
    case FSOUND_MIXER_QUALITY_MMXP5:
    case FSOUND_MIXER_QUALITY_MMXP6:
        return flags; // linear
    default:
        return flags | bass::kMusicSincInterpolation;
    }
}

// About 93 ms (as bass.so's default), a power of two as SDL devices like.
size_t BufferFrames(int rate)
{
    // Stops at the first size whose one and a half times reaches the target, which allows a result
    // somewhat below it. At 44100 the target is about 4097: 2048 reaches only 3072, so 4096 is
    // taken. At 8000 it is about 743, and 512 will do because 768 reaches it.
    size_t frames = 256;
    while (frames * 3 / 2 < rate * 0.0929)
        frames *= 2;
    return frames;
}

// Handles travel as opaque pointers holding the engine's handle.
template <typename T>
T* ToPointer(uint32_t handle)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
}

template <typename T>
uint32_t ToHandle(T* pointer)
{
    const auto value = reinterpret_cast<uintptr_t>(pointer);
    // A value over 32 bits cannot have come from ToPointer. It becomes 0, as null does, instead of
    // being cut down to bits that might match another handle.
    return value > UINT32_MAX ? 0 : static_cast<uint32_t>(value);
}

} // namespace

QM_FMOD_API FSOUND_BOOL FSOUND_SetOutput(int output)
{
    // An open engine keeps the output it was opened with, so a change is refused until
    // FSOUND_Close.
    if (Lib().IsOpen() || output < 0 || output >= OutputCount())
        return 0;
    Settings& settings = State();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // Setting the same output again keeps the driver and the names, which the dialog relies on
    // when it sets the current output on opening. A different output makes the driver number
    // meaningless, so it returns to 0.
    if (output != settings.output) {
        settings.output = output;
        settings.driver = 0;
        settings.driversRead = false;
    }
    return 1;
}

QM_FMOD_API FSOUND_BOOL FSOUND_SetDriver(int driver)
{
    if (Lib().IsOpen() || driver < 0)
        return 0;
    Settings& settings = State();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // Driver 0 is accepted without looking at the list, so it also works for an output that lists
    // no devices.
    if (driver != 0 && static_cast<size_t>(driver) >= DriversLocked(settings).size())
        return 0;
    settings.driver = driver;
    return 1;
}

QM_FMOD_API FSOUND_BOOL FSOUND_SetMixer(int mixer)
{
    // Unlike the output and driver, the mixer may change while the engine is open. It is read when
    // a song is loaded, so songs already loaded keep their flags.
    if (mixer < 0 || mixer >= kMixerCount)
        return 0;
    Settings& settings = State();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.mixer = mixer;
    return 1;
}

QM_FMOD_API int FSOUND_GetOutput()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().output;
}

QM_FMOD_API int FSOUND_GetDriver()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().driver;
}

QM_FMOD_API int FSOUND_GetMixer()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().mixer;
}

QM_FMOD_API const char* FSOUND_GetOutputName(int output)
{
    if (output == FSOUND_OUTPUT_NOSOUND)
        return kNoSoundName;
    if (output == FSOUND_OUTPUT_DEFAULT)
        return kDefaultName;
    // The null after the last SDL driver is what ends the dialog's count of the outputs.
    return output >= kFirstSdlOutput ? bass::SdlDriverName(output - kFirstSdlOutput) : nullptr;
}

QM_FMOD_API int FSOUND_GetNumDrivers()
{
    Settings& settings = State();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // The first call after a change of output asks SDL for its devices; later ones use the kept
    // names.
    return static_cast<int>(DriversLocked(settings).size());
}

QM_FMOD_API const char* FSOUND_GetDriverName(int driver)
{
    Settings& settings = State();
    std::lock_guard<std::mutex> lock(settings.mutex);
    const std::vector<std::string>& drivers = DriversLocked(settings);
    if (driver < 0 || static_cast<size_t>(driver) >= drivers.size())
        return nullptr;
    // The text belongs to the kept list: a caller that needs it after changing the output must
    // copy it.
    return drivers[static_cast<size_t>(driver)].c_str();
}

QM_FMOD_API FSOUND_BOOL FSOUND_Init(int rate, int channels, unsigned)
{
    // The channel count is only checked here and goes no further; the last argument is ignored.
    if (rate < static_cast<int>(Engine::kMinRate) || rate > static_cast<int>(Engine::kMaxRate) || channels < 1)
        return 0;
    bass::OutputChoice choice;
    {
        // The settings are copied within this block so that the lock is released before the engine
        // opens the device.
        Settings& settings = State();
        std::lock_guard<std::mutex> lock(settings.mutex);
        choice.sound = settings.output != FSOUND_OUTPUT_NOSOUND;
        choice.driver = SdlDriverOf(settings.output);
        // Driver 0 of an output that lists no devices is its default one.
        const bool listed = static_cast<size_t>(settings.driver) < DriversLocked(settings).size();
        // With no devices listed, driver 0 fails the test 0 < 0 and the device becomes -1.
        choice.device = listed ? settings.driver : -1;
    }
    bass::OutputFormat format;
    format.rate = rate;
    format.format = bass::SampleFormat::Int16;
    format.frames = BufferFrames(rate);
    return Result(Lib().Open(choice, format));
}

QM_FMOD_API void FSOUND_Close()
{
    Lib().Close();
}

QM_FMOD_API int FSOUND_GetOutputRate()
{
    return Lib().Rate();
}

QM_FMOD_API FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length)
{
    // Checked before the cast below, which would turn a negative length into a huge one.
    if (length <= 0)
        return nullptr;
    const LoadSource source{true, data, 0, static_cast<uint32_t>(length)};
    // FSOUND_GetMixer takes the settings lock itself, so this must not run with that lock held.
    return ToPointer<FMUSIC_MODULE>(Lib().LoadModule(source, ModuleFlags(FSOUND_GetMixer())));
}

QM_FMOD_API FSOUND_BOOL FMUSIC_FreeSong(FMUSIC_MODULE* song)
{
    return Result(Lib().FreeModule(ToHandle(song)));
}

QM_FMOD_API FSOUND_BOOL FMUSIC_PlaySong(FMUSIC_MODULE* song)
{
    return Result(Lib().PlayModuleAt(ToHandle(song), 0, -1, true));
}

QM_FMOD_API FSOUND_BOOL FMUSIC_StopSong(FMUSIC_MODULE* song)
{
    // The song's handle is also its channel handle, so no separate channel has to be remembered.
    return Result(Lib().StopChannel(ToHandle(song)));
}

QM_FMOD_API FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int size)
{
    LoadSource source{false, name, 0, 0};
    // With this flag, name is the address of the data and size its length; without it, name is a
    // file name and size is ignored.
    if (mode & FSOUND_LOADMEMORY) {
        if (size <= 0)
            return nullptr;
        source.fromMemory = true;
        source.length = static_cast<uint32_t>(size);
    }
    const uint32_t flags = (mode & FSOUND_DECODEALL) ? bass::kStreamDecodeAll : 0;
    return ToPointer<FSOUND_STREAM>(Lib().LoadStream(source, flags));
}

QM_FMOD_API int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    if (channel < FSOUND_FREE)
        return -1;
    if (!Lib().PlayStream(ToHandle(stream), false))
        return -1;
    // The engine is not told the channel number; it is only handed back. Asking for channel 3
    // returns 3, FSOUND_FREE returns 0, and -1 means failure.
    return channel == FSOUND_FREE ? 0 : channel;
}

QM_FMOD_API FSOUND_BOOL FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    const uint32_t handle = ToHandle(stream);
    // Rewinds only after a successful stop, and reports success only if both steps worked.
    return Result(Lib().StopChannel(handle) && Lib().SetChannelPosition(handle, 0));
}
