// The library's C calls: handles, errors and locking over the mixer, the
// channels and the output.
//
// Two locks. `calls` serialises the calls themselves, so one call's steps
// (build a module, then swap it in) are never split by another. `mix` is
// shared with the audio thread's pull and guards what that thread touches:
// the mixer and every channel's state. A call never holds `mix` while it
// opens, starts, stops or closes the output, since SDL waits there for a
// callback that may be waiting for `mix`.
//
// Modules and streams can be loaded before BASS_Init (they only need the
// output to play); BASS_Free frees them all the same.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "ModuleChannel.h"
#include "Output.h"
#include "SdlOutput.h"
#include "StreamChannel.h"
#include "bass.h"

using bass::Channel;
using bass::ModuleChannel;
using bass::StreamChannel;

namespace {

constexpr uint32_t kInitInt16 = 0x10;
constexpr uint32_t kInitShortBuffer = 0x40;
constexpr uint32_t kMinRate = 8000;
constexpr uint32_t kMaxRate = 192000;
constexpr uint32_t kNoPosition = 0xFFFFFFFF;

struct Library {
    std::mutex calls;
    std::mutex mix;
    std::unique_ptr<bass::Mixer> mixer;
    std::unique_ptr<bass::Output> output;
    int volume = 100;
    std::map<uint32_t, std::unique_ptr<Channel>> channels;
    uint32_t lastHandle = 0;
};

// Never destroyed: the audio thread may still be running when static
// destructors would run at exit.
Library& Lib()
{
    static Library* library = new Library;
    return *library;
}

thread_local int lastError = BASS_OK;

// Sets the error code and returns what the call returns with it.
template <typename T>
T Fail(int code, T result)
{
    lastError = code;
    return result;
}

template <typename T>
T Ok(T result)
{
    lastError = BASS_OK;
    return result;
}

void Pull(void* user, void* buffer, size_t frames)
{
    auto* library = static_cast<Library*>(user);
    std::lock_guard<std::mutex> lock(library->mix);
    library->mixer->Mix(buffer, frames);
}

// Buffer length in frames for the durations bass.h promises: the power of
// two nearest to it (SDL devices like those best), at least 256.
size_t BufferFrames(uint32_t rate, bool shortBuffer)
{
    const double wanted = rate * (shortBuffer ? 0.0232 : 0.0929);
    size_t frames = 256;
    while (frames * 3 / 2 < wanted)
        frames *= 2;
    return frames;
}

Channel* Find(uint32_t handle)
{
    auto it = Lib().channels.find(handle);
    return it == Lib().channels.end() ? nullptr : it->second.get();
}

template <typename T>
T* FindAs(uint32_t handle)
{
    return dynamic_cast<T*>(Find(handle));
}

uint32_t Register(std::unique_ptr<Channel> channel)
{
    Library& lib = Lib();
    // Handles are not reused soon, so a stale one is refused rather than
    // landing on a newer channel.
    do
        ++lib.lastHandle;
    while (lib.lastHandle == 0 || lib.channels.count(lib.lastHandle) != 0);
    lib.channels.emplace(lib.lastHandle, std::move(channel));
    return lib.lastHandle;
}

// Takes a channel out of the table and the mixer; the caller destroys it
// outside the mix lock.
std::unique_ptr<Channel> Unregister(uint32_t handle)
{
    Library& lib = Lib();
    auto it = lib.channels.find(handle);
    if (it == lib.channels.end())
        return nullptr;
    std::unique_ptr<Channel> channel = std::move(it->second);
    lib.channels.erase(it);
    std::lock_guard<std::mutex> lock(lib.mix);
    if (lib.mixer)
        lib.mixer->Remove(channel.get());
    return channel;
}

// The bytes a load call names, or false with the error set.
bool ReadSource(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length, std::vector<uint8_t>& bytes)
{
    if (!file)
        return Fail(BASS_ERROR_ILLPARAM, false);
    if (fromMemory) {
        // Only the caller knows the size of its data.
        if (length == 0)
            return Fail(BASS_ERROR_ILLPARAM, false);
        const auto* data = static_cast<const uint8_t*>(file) + offset;
        bytes.assign(data, data + length);
        return true;
    }
    // Only regular files: a directory opens, but claims any size.
    const char* path = static_cast<const char*>(file);
    std::error_code error;
    const uint64_t size = std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    if (error || offset >= size)
        return Fail(BASS_ERROR_FILEOPEN, false);
    const uint64_t available = size - offset;
    const uint64_t wanted = length == 0 ? available : std::min<uint64_t>(length, available);
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(wanted));
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(wanted));
    if (!in)
        return Fail(BASS_ERROR_FILEOPEN, false);
    return true;
}

// The load calls' common path; `open` makes the channel from the bytes.
template <typename Open>
uint32_t LoadChannel(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length, Open open)
{
    std::lock_guard<std::mutex> calls(Lib().calls);
    try {
        std::vector<uint8_t> bytes;
        if (!ReadSource(fromMemory, file, offset, length, bytes))
            return 0;
        std::unique_ptr<Channel> channel = open(std::move(bytes));
        if (!channel)
            return Fail<uint32_t>(BASS_ERROR_FORMAT, 0);
        return Ok(Register(std::move(channel)));
    } catch (const std::bad_alloc&) {
        // A copy, or a decoded stream, too big for memory: refused, since
        // nothing may be thrown through a C call.
        return Fail<uint32_t>(BASS_ERROR_MEM, 0);
    }
}

// Under the mix lock.
void StartLocked(Channel* channel)
{
    channel->SetState(Channel::State::Playing);
    Lib().mixer->Add(channel);
}

void HaltLocked(Channel* channel, Channel::State state)
{
    if (Lib().mixer)
        Lib().mixer->Remove(channel);
    if (channel->GetState() != Channel::State::Ended)
        channel->SetState(state);
}

// Swaps in a module built afresh at `position` and plays it.
BOOL32 PlayFresh(ModuleChannel* module, uint32_t position)
{
    ModuleChannel::ModulePtr fresh = module->Fresh(position);
    if (!fresh)
        return Fail(BASS_ERROR_POSITION, 0);
    ModuleChannel::ModulePtr replaced;
    {
        std::lock_guard<std::mutex> lock(Lib().mix);
        replaced = module->Adopt(std::move(fresh), position);
        StartLocked(module);
    }
    return Ok(1);
}

} // namespace

QM_BASS_API BOOL32 BASS_Init(int device, uint32_t rate, uint32_t flags, void*)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    if (lib.output)
        return Fail(BASS_ERROR_ALREADY, 0);
    if (device < BASS_DEVICE_NOSOUND)
        return Fail(BASS_ERROR_DEVICE, 0);
    if (rate < kMinRate || rate > kMaxRate)
        return Fail(BASS_ERROR_ILLPARAM, 0);

    bass::OutputFormat format;
    format.rate = static_cast<int>(rate);
    format.format = (flags & kInitInt16) ? bass::SampleFormat::Int16 : bass::SampleFormat::Float32;
    format.frames = BufferFrames(rate, (flags & kInitShortBuffer) != 0);
    {
        std::lock_guard<std::mutex> lock(lib.mix);
        lib.mixer = std::make_unique<bass::Mixer>(format.rate, format.format);
        lib.volume = 100;
    }
    int error = BASS_OK;
    std::unique_ptr<bass::Output> output = bass::OpenOutput(device, format, Pull, &lib, &error);
    if (!output) {
        std::lock_guard<std::mutex> lock(lib.mix);
        lib.mixer.reset();
        return Fail(error, 0);
    }
    output->Start();
    lib.output = std::move(output);
    return Ok(1);
}

QM_BASS_API BOOL32 BASS_Start()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    lib.output->Start();
    return Ok(1);
}

QM_BASS_API BOOL32 BASS_Stop()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    lib.output->Stop();
    return Ok(1);
}

QM_BASS_API void BASS_Free()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    // Closed first and without the mix lock: closing waits for the pull.
    lib.output.reset();
    std::map<uint32_t, std::unique_ptr<Channel>> channels;
    {
        std::lock_guard<std::mutex> lock(lib.mix);
        lib.mixer.reset();
        channels.swap(lib.channels);
        lib.volume = 100;
    }
    lastError = BASS_OK;
}

QM_BASS_API BOOL32 BASS_SetVolume(uint32_t volume)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    if (volume > 100)
        return Fail(BASS_ERROR_ILLPARAM, 0);
    std::lock_guard<std::mutex> lock(lib.mix);
    lib.volume = static_cast<int>(volume);
    lib.mixer->SetGain(static_cast<float>(volume) / 100.0f);
    return Ok(1);
}

QM_BASS_API int BASS_GetVolume()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, -1);
    return Ok(lib.volume);
}

QM_BASS_API const char* BASS_GetDeviceDescription(int device)
{
    std::lock_guard<std::mutex> calls(Lib().calls);
    if (device < 0)
        return Fail<const char*>(BASS_ERROR_DEVICE, nullptr);
    const char* name = bass::SdlDeviceName(device);
    return name ? Ok(name) : Fail<const char*>(BASS_ERROR_DEVICE, nullptr);
}

QM_BASS_API int BASS_ErrorGetCode()
{
    return lastError;
}

QM_BASS_API HMUSIC BASS_MusicLoad(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length,
                                  uint32_t flags)
{
    return LoadChannel(fromMemory, file, offset, length,
                       [flags](std::vector<uint8_t> bytes) { return ModuleChannel::Load(std::move(bytes), flags); });
}

QM_BASS_API void BASS_MusicFree(HMUSIC handle)
{
    std::lock_guard<std::mutex> calls(Lib().calls);
    if (!FindAs<ModuleChannel>(handle)) {
        lastError = BASS_ERROR_HANDLE;
        return;
    }
    Unregister(handle);
    lastError = BASS_OK;
}

QM_BASS_API BOOL32 BASS_MusicPlay(HMUSIC handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    ModuleChannel* module = FindAs<ModuleChannel>(handle);
    if (!module)
        return Fail(BASS_ERROR_HANDLE, 0);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    {
        std::lock_guard<std::mutex> lock(lib.mix);
        if (module->GetState() != Channel::State::Ended) {
            StartLocked(module);
            return Ok(1);
        }
    }
    // A song that has played to its end starts over, as if loaded anew.
    return PlayFresh(module, 0);
}

QM_BASS_API BOOL32 BASS_MusicPlayEx(HMUSIC handle, uint32_t position, int flags, BOOL32 reset)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    ModuleChannel* module = FindAs<ModuleChannel>(handle);
    if (!module)
        return Fail(BASS_ERROR_HANDLE, 0);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    {
        // libopenmpt allows no call on a module while the audio thread
        // renders it, not even a look at its order list.
        std::lock_guard<std::mutex> lock(lib.mix);
        if (!module->IsValidPosition(position))
            return Fail(BASS_ERROR_POSITION, 0);
        if (flags != -1)
            module->SetFlags(static_cast<uint32_t>(flags));
    }
    if (reset)
        return PlayFresh(module, position);
    std::lock_guard<std::mutex> lock(lib.mix);
    if (!module->SetPosition(position))
        return Fail(BASS_ERROR_POSITION, 0);
    StartLocked(module);
    return Ok(1);
}

QM_BASS_API HSTREAM BASS_StreamCreateFile(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length,
                                          uint32_t flags)
{
    return LoadChannel(fromMemory, file, offset, length,
                       [flags](std::vector<uint8_t> bytes) { return StreamChannel::Open(std::move(bytes), flags); });
}

QM_BASS_API BOOL32 BASS_StreamPlay(HSTREAM handle, BOOL32 flush, uint32_t)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    StreamChannel* stream = FindAs<StreamChannel>(handle);
    if (!stream)
        return Fail(BASS_ERROR_HANDLE, 0);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    std::lock_guard<std::mutex> lock(lib.mix);
    if (flush || stream->GetState() == Channel::State::Ended)
        stream->SetPosition(0);
    StartLocked(stream);
    return Ok(1);
}

QM_BASS_API void BASS_StreamFree(HSTREAM handle)
{
    std::lock_guard<std::mutex> calls(Lib().calls);
    if (!FindAs<StreamChannel>(handle)) {
        lastError = BASS_ERROR_HANDLE;
        return;
    }
    Unregister(handle);
    lastError = BASS_OK;
}

QM_BASS_API BOOL32 BASS_ChannelStop(HCHANNEL handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, 0);
    std::lock_guard<std::mutex> lock(lib.mix);
    HaltLocked(channel, Channel::State::Stopped);
    return Ok(1);
}

QM_BASS_API BOOL32 BASS_ChannelPause(HCHANNEL handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, 0);
    std::lock_guard<std::mutex> lock(lib.mix);
    if (channel->GetState() == Channel::State::Paused)
        return Ok(1);
    if (channel->GetState() != Channel::State::Playing)
        return Fail(BASS_ERROR_NOPLAY, 0);
    HaltLocked(channel, Channel::State::Paused);
    return Ok(1);
}

QM_BASS_API BOOL32 BASS_ChannelResume(HCHANNEL handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, 0);
    if (!lib.output)
        return Fail(BASS_ERROR_INIT, 0);
    std::lock_guard<std::mutex> lock(lib.mix);
    if (channel->GetState() == Channel::State::Playing)
        return Ok(1);
    if (channel->GetState() != Channel::State::Paused)
        return Fail(BASS_ERROR_NOPLAY, 0);
    StartLocked(channel);
    return Ok(1);
}

QM_BASS_API uint32_t BASS_ChannelIsActive(HCHANNEL handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
    std::lock_guard<std::mutex> lock(lib.mix);
    switch (channel->GetState()) {
    case Channel::State::Playing:
        return Ok(BASS_ACTIVE_PLAYING);
    case Channel::State::Paused:
        return Ok(BASS_ACTIVE_PAUSED);
    default:
        return Ok(BASS_ACTIVE_STOPPED);
    }
}

QM_BASS_API uint32_t BASS_ChannelGetPosition(HCHANNEL handle)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, kNoPosition);
    std::lock_guard<std::mutex> lock(lib.mix);
    return Ok(channel->Position());
}

QM_BASS_API BOOL32 BASS_ChannelSetPosition(HCHANNEL handle, uint32_t position)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> calls(lib.calls);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, 0);
    std::lock_guard<std::mutex> lock(lib.mix);
    if (!channel->SetPosition(position))
        return Fail(BASS_ERROR_POSITION, 0);
    return Ok(1);
}
