#include "SdlOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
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

// An output that comes back. When its device goes away (unplugged, the sound
// server stopped or restarted, the stream failed), SDL marks it stopped and
// goes on calling back into a scratch buffer; the song would advance in
// silence. So a lost device is not pulled from: the music waits where it
// was. A watcher notices the loss, says so once, and opens the device again
// about once a second (no "added" event comes after a server restart), with
// SDL's audio driver started anew, since a driver whose server went away
// does not reconnect by itself. The mix is made at the configured rate
// whatever the new device's: SDL converts.
class SdlOutput : public Output {
public:
    SdlOutput(PullFunction pull, void* user, size_t bytesPerFrame)
        : pull_(pull), user_(user), bytesPerFrame_(bytesPerFrame)
    {
    }

    ~SdlOutput() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        if (watcher_.joinable())
            watcher_.join();
        // Waits for a callback in progress, so none runs after this.
        if (id_ != 0)
            SDL_CloseAudioDevice(id_);
        if (audioStarted_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // `name` empty: the default device. `driver` is the one the caller asked
    // for (empty: SDL's choice), already started once for this output.
    bool Open(const std::string& name, const std::string& driver, const OutputFormat& format)
    {
        name_ = name;
        format_ = format;
        audioStarted_ = true;
        // Started anew, the driver must be the same one: SDL's own choice
        // could fall to another while the server is away.
        const char* current = SDL_GetCurrentAudioDriver();
        driver_ = driver.empty() && current ? current : driver;
        id_ = OpenDevice();
        if (id_ == 0)
            return false;
        watcher_ = std::thread(&SdlOutput::Watch, this);
        return true;
    }

    void Start() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
        if (id_ != 0)
            SDL_PauseAudioDevice(id_, 0);
    }

    void Stop() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = false;
        if (id_ != 0)
            SDL_PauseAudioDevice(id_, 1);
    }

private:
    // How often a working device is looked at, and how long a lost one is
    // left before the next try to open it.
    static constexpr std::chrono::milliseconds kWatchInterval{250};
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    SDL_AudioDeviceID OpenDevice()
    {
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = format_.rate;
        want.format = format_.format == SampleFormat::Int16 ? AUDIO_S16SYS : AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(format_.frames);
        want.callback = Callback;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the hardware wants, so
        // the mix is always made at the rate the caller configured.
        return SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 0, &want, &have, 0);
    }

    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!closing_) {
            wake_.wait_for(lock, id_ != 0 ? kWatchInterval : kRetryInterval);
            if (closing_)
                break;
            if (id_ != 0) {
                if (SDL_GetAudioDeviceStatus(id_) != SDL_AUDIO_STOPPED)
                    continue;
                SDL_Log("Sound output lost (%s) after %.2f s of sound; trying to open it again every second",
                        name_.empty() ? "the default device" : name_.c_str(), PlayedSeconds());
                SDL_CloseAudioDevice(id_);
                id_ = 0;
                continue;
            }
            if (audioStarted_)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted_ = InitAudio(driver_);
            const SDL_AudioDeviceID id = audioStarted_ ? OpenDevice() : 0;
            if (id == 0)
                continue;
            id_ = id;
            SDL_Log("Sound output back on %s, going on after %.2f s of sound", SDL_GetCurrentAudioDriver(),
                    PlayedSeconds());
            if (started_)
                SDL_PauseAudioDevice(id_, 0);
        }
    }

    // How much the mix has given the device so far: where the music is.
    double PlayedSeconds() const { return static_cast<double>(pulled_) / format_.rate; }

    static void SDLCALL Callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlOutput*>(user);
        const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
        // A device that went away plays nothing: the music is not pulled on
        // into nowhere, and goes on from here when the sound comes back.
        const SDL_AudioDeviceID id = self->id_;
        const size_t frames =
            id != 0 && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED ? bytes / self->bytesPerFrame_ : 0;
        if (frames > 0) {
            self->pull_(self->user_, stream, frames);
            self->pulled_ += frames;
        }
        std::memset(stream + frames * self->bytesPerFrame_, 0, bytes - frames * self->bytesPerFrame_);
    }

    PullFunction pull_;
    void* user_;
    size_t bytesPerFrame_;
    std::string name_;
    std::string driver_;
    OutputFormat format_;
    // Read by the callback; changed only by the watcher, while no callback
    // of the device it names can run (closed before, paused after).
    std::atomic<SDL_AudioDeviceID> id_{0};
    std::atomic<uint64_t> pulled_{0}; // frames
    bool audioStarted_ = false; // this output holds one start of SDL's audio

    std::mutex mutex_; // started_, closing_ and the device's changes
    std::condition_variable wake_;
    bool started_ = false;
    bool closing_ = false;
    std::thread watcher_;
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
    if (!output->Open(name, driver, format))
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
