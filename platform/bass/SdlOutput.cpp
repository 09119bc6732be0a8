#include "SdlOutput.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "bass.h"

namespace bass {

namespace {

// Starts SDL's audio with `driver`, or SDL's own choice when it is empty;
// every success is paired with one SDL_QuitSubSystem. SDL runs one audio
// driver at a time: a named one is refused while another one runs.
bool InitAudio(const std::string& driver)
{
    if (driver.empty())
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    const char* current = SDL_GetCurrentAudioDriver();
    if (current)
        return driver == current && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The hint only for this start; it outranks SDL_AUDIODRIVER.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (started && driver != SDL_GetCurrentAudioDriver()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return started;
}

class SdlOutput : public Output {
public:
    SdlOutput(PullFunction pull, void* user, size_t bytesPerFrame)
        : pull_(pull), user_(user), bytesPerFrame_(bytesPerFrame)
    {
    }

    ~SdlOutput() override
    {
        // Waits for a callback in progress, so none runs after this.
        if (id_ != 0)
            SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(const char* name, const OutputFormat& format)
    {
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = format.rate;
        want.format = format.format == SampleFormat::Int16 ? AUDIO_S16SYS : AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(format.frames);
        want.callback = Callback;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the hardware wants, so
        // the mix is always made at the rate the caller configured.
        id_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        return id_ != 0;
    }

    void Start() override { SDL_PauseAudioDevice(id_, 0); }
    void Stop() override { SDL_PauseAudioDevice(id_, 1); }

private:
    static void SDLCALL Callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlOutput*>(user);
        const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
        const size_t frames = bytes / self->bytesPerFrame_;
        self->pull_(self->user_, stream, frames);
        std::memset(stream + frames * self->bytesPerFrame_, 0, bytes - frames * self->bytesPerFrame_);
    }

    PullFunction pull_;
    void* user_;
    size_t bytesPerFrame_;
    SDL_AudioDeviceID id_ = 0;
};

std::mutex& NamesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Names are kept in a pool that only grows, so a pointer handed out once
// stays valid however often the list is read again.
const char* Intern(const char* name)
{
    static std::set<std::string> pool;
    return pool.insert(name).first->c_str();
}

std::vector<const char*>& Names()
{
    static std::vector<const char*> names;
    return names;
}

} // namespace

std::unique_ptr<Output> OpenSdlOutput(const std::string& driver, int device, const OutputFormat& format,
                                      PullFunction pull, void* user, int* error)
{
    *error = BASS_ERROR_DEVICE;
    if (device < -1)
        return nullptr;
    std::string name;
    if (device >= 0) {
        const std::vector<std::string> names = SdlDeviceNames(driver);
        if (static_cast<size_t>(device) >= names.size())
            return nullptr;
        name = names[static_cast<size_t>(device)];
    }
    if (!InitAudio(driver))
        return nullptr;
    const size_t bytesPerFrame = format.format == SampleFormat::Int16 ? 4 : 8;
    auto output = std::make_unique<SdlOutput>(pull, user, bytesPerFrame);
    if (!output->Open(device >= 0 ? name.c_str() : nullptr, format))
        return nullptr; // the destructor gives the subsystem back
    *error = BASS_OK;
    return output;
}

std::vector<std::string> SdlDeviceNames(const std::string& driver)
{
    std::vector<std::string> names;
    if (!InitAudio(driver))
        return names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0))
            names.emplace_back(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

const char* SdlDriverName(int index)
{
    if (index < 0 || index >= SDL_GetNumAudioDrivers())
        return nullptr;
    return SDL_GetAudioDriver(index);
}

const char* SdlDeviceName(int index)
{
    std::lock_guard<std::mutex> lock(NamesMutex());
    // Callers walk the list from 0, so that is when it is read afresh.
    if (index == 0 || Names().empty()) {
        Names().clear();
        for (const std::string& name : SdlDeviceNames(std::string()))
            Names().push_back(Intern(name.c_str()));
    }
    if (index < 0 || static_cast<size_t>(index) >= Names().size())
        return nullptr;
    return Names()[static_cast<size_t>(index)];
}

} // namespace bass
