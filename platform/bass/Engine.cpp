/*
 * Keeps the table of loaded channels and moves them in and out of the mixer that the audio output
 * pulls from. Two locks divide the work: calls_ makes the API calls run one at a time and guards
 * the output and the table, while mix_ guards what the audio thread touches, the mixer and the
 * channels' states and positions. Where both are needed calls_ is taken first, and the audio pull
 * takes only mix_. Slow work such as reading files, building modules and destroying channels is
 * done outside mix_, so that sound goes on meanwhile. Channels can be loaded without an open
 * output, but playing needs one.
 */
#include "Engine.h"

#include <filesystem>
#include <fstream>
#include <new>

#include "ModuleChannel.h"
#include "StreamChannel.h"
#include "bass.h"

namespace bass {

namespace {

// One code per thread, so a call on one thread does not overwrite the result another is about to
// read.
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

// The bytes a load call names, or false with the error set.
bool ReadSource(const LoadSource& source, std::vector<uint8_t>& bytes)
{
    if (!source.file)
        return Fail(BASS_ERROR_ILLPARAM, false);
    if (source.fromMemory) {
        // Only the caller knows the size of its data.
        if (source.length == 0)
            return Fail(BASS_ERROR_ILLPARAM, false);
        // The bytes are copied, so the caller may free its data once the load call returns.
        const auto* data = static_cast<const uint8_t*>(source.file) + source.offset;
        bytes.assign(data, data + source.length);
        return true;
    }
    // Only regular files: a directory opens, but claims any size.
    const char* path = static_cast<const char*>(source.file);
    // The error_code overloads report a bad path here instead of throwing. An offset at or past
    // the end is refused too, so at least one byte is read.
    std::error_code error;
    const uint64_t size = std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    if (error || source.offset >= size)
        return Fail(BASS_ERROR_FILEOPEN, false);
    const uint64_t available = size - source.offset;
    // Length 0 means the rest of the file, and a longer length is cut to it. With 1000 bytes and
    // offset 200, 800 are available: length 0 or 900 reads 800, length 300 reads 300.
    const uint64_t wanted = source.length == 0 ? available : std::min<uint64_t>(source.length, available);
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(wanted));
    in.seekg(source.offset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(wanted));
    // A read that ends early sets the stream's fail bit, so a file that has shrunk since its size
    // was taken is refused.
    if (!in)
        return Fail(BASS_ERROR_FILEOPEN, false);
    return true;
}

} // namespace

Engine& Engine::Instance()
{
    // Never deleted, so static destruction at exit cannot take the engine away from an audio
    // thread that is still pulling.
    static Engine* engine = new Engine;
    return *engine;
}

int Engine::LastError()
{
    return lastError;
}

void Engine::SetError(int code)
{
    lastError = code;
}

void Engine::Pull(void* user, void* buffer, size_t frames)
{
    auto* engine = static_cast<Engine*>(user);
    std::lock_guard<std::mutex> lock(engine->mix_);
    // The mixer needs no null check: Open makes it before the output, and Close destroys it after
    // the output.
    engine->mixer_->Mix(buffer, frames);
}

bool Engine::Open(const OutputChoice& choice, const OutputFormat& format)
{
    std::lock_guard<std::mutex> calls(calls_);
    if (output_)
        return Fail(BASS_ERROR_ALREADY, false);
    {
        // The mixer must exist before the output is opened, because the pull uses it without a
        // check.
        std::lock_guard<std::mutex> lock(mix_);
        mixer_ = std::make_unique<Mixer>(format.rate, format.format);
        volume_ = 100;
    }
    int error = BASS_OK;
    std::unique_ptr<Output> output = OpenOutput(choice, format, Pull, this, &error);
    if (!output) {
        std::lock_guard<std::mutex> lock(mix_);
        mixer_.reset();
        return Fail(error, false);
    }
    output->Start();
    output_ = std::move(output);
    return Ok(true);
}

bool Engine::IsOpen()
{
    std::lock_guard<std::mutex> calls(calls_);
    return output_ != nullptr;
}

int Engine::Rate()
{
    std::lock_guard<std::mutex> calls(calls_);
    std::lock_guard<std::mutex> lock(mix_);
    return mixer_ ? mixer_->Rate() : 0;
}

bool Engine::Start()
{
    std::lock_guard<std::mutex> calls(calls_);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    output_->Start();
    return Ok(true);
}

bool Engine::Stop()
{
    std::lock_guard<std::mutex> calls(calls_);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    // Only the output stops. The channels keep their states and stay in the mixer, so Start
    // carries on where they were.
    output_->Stop();
    return Ok(true);
}

void Engine::Close()
{
    std::lock_guard<std::mutex> calls(calls_);
    // Closed first and without the mix lock: closing waits for the pull.
    output_.reset();
    // Declared outside the locked block so that the channels are destroyed after mix_ is released.
    // Their handles all become invalid, and lastHandle_ is left alone so that new ones do not
    // repeat them.
    std::map<uint32_t, std::unique_ptr<Channel>> channels;
    {
        std::lock_guard<std::mutex> lock(mix_);
        mixer_.reset();
        channels.swap(channels_);
        volume_ = 100;
    }
    lastError = BASS_OK;
}

bool Engine::SetVolume(uint32_t percent)
{
    std::lock_guard<std::mutex> calls(calls_);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    // The volume is a percentage from 0 to 100 and the gain its hundredth: 50 gives 0.5. An open
    // output implies a mixer, so none is checked for below.
    if (percent > 100)
        return Fail(BASS_ERROR_ILLPARAM, false);
    std::lock_guard<std::mutex> lock(mix_);
    volume_ = static_cast<int>(percent);
    mixer_->SetGain(static_cast<float>(percent) / 100.0f);
    return Ok(true);
}

int Engine::Volume()
{
    std::lock_guard<std::mutex> calls(calls_);
    if (!output_)
        return Fail(BASS_ERROR_INIT, -1);
    return Ok(volume_);
}

// Call with calls_ held; the pointer stays good only while it is, since freeing a channel needs
// the same lock.
Channel* Engine::Find(uint32_t handle)
{
    auto it = channels_.find(handle);
    return it == channels_.end() ? nullptr : it->second.get();
}

uint32_t Engine::Register(std::unique_ptr<Channel> channel)
{
    // Handles are not reused soon, so a stale one is refused rather than
    // landing on a newer channel.
    do
        ++lastHandle_;
    while (lastHandle_ == 0 || channels_.count(lastHandle_) != 0);
    // The count may wrap round to 0, which is skipped because the load calls return 0 for failure.
    // The channel is not in the mixer until it is played.
    channels_.emplace(lastHandle_, std::move(channel));
    return lastHandle_;
}

// Takes a channel out of the table and the mixer; the caller destroys it
// outside the mix lock.
std::unique_ptr<Channel> Engine::Unregister(uint32_t handle)
{
    auto it = channels_.find(handle);
    if (it == channels_.end())
        return nullptr;
    std::unique_ptr<Channel> channel = std::move(it->second);
    channels_.erase(it);
    std::lock_guard<std::mutex> lock(mix_);
    // There is no mixer while the output is closed, though channels may already be loaded.
    if (mixer_)
        mixer_->Remove(channel.get());
    return channel;
}

// The load calls' common path; `make` makes the channel from the bytes.
template <typename MakeChannel>
uint32_t Engine::LoadChannel(const LoadSource& source, MakeChannel make)
{
    // calls_ is held for the whole load but mix_ is not, so other calls wait while the sound plays
    // on.
    std::lock_guard<std::mutex> calls(calls_);
    try {
        std::vector<uint8_t> bytes;
        // ReadSource has already set the error code.
        if (!ReadSource(source, bytes))
            return 0;
        std::unique_ptr<Channel> channel = make(std::move(bytes));
        if (!channel)
            return Fail<uint32_t>(BASS_ERROR_FORMAT, 0);
        return Ok(Register(std::move(channel)));
    } catch (const std::bad_alloc&) {
        // A copy, or a decoded stream, too big for memory: refused, since
        // nothing may be thrown through a C call.
        return Fail<uint32_t>(BASS_ERROR_MEM, 0);
    }
}

uint32_t Engine::LoadModule(const LoadSource& source, uint32_t flags)
{
    return LoadChannel(source,
                       [flags](std::vector<uint8_t> bytes) { return ModuleChannel::Load(std::move(bytes), flags); });
}

uint32_t Engine::LoadStream(const LoadSource& source, uint32_t flags)
{
    return LoadChannel(source,
                       [flags](std::vector<uint8_t> bytes) { return StreamChannel::Open(std::move(bytes), flags); });
}

bool Engine::FreeModule(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    // FindAs looks the handle up as a module, so a stream's handle is refused here, as a module's
    // is in FreeStream.
    if (!FindAs<ModuleChannel>(handle))
        return Fail(BASS_ERROR_HANDLE, false);
    // The returned pointer is dropped at once, which destroys the channel here, after Unregister
    // has released mix_.
    Unregister(handle);
    return Ok(true);
}

bool Engine::FreeStream(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    if (!FindAs<StreamChannel>(handle))
        return Fail(BASS_ERROR_HANDLE, false);
    Unregister(handle);
    return Ok(true);
}

// Under the mix lock.
void Engine::StartLocked(Channel* channel)
{
    // State and mixer change under one lock, so the audio thread cannot see one without the other.
    channel->SetState(Channel::State::Playing);
    mixer_->Add(channel);
}

void Engine::HaltLocked(Channel* channel, Channel::State state)
{
    if (mixer_)
        mixer_->Remove(channel);
    // Ended survives a stop, so that the next PlayModule or PlayStream still knows to begin again
    // from the start.
    if (channel->GetState() != Channel::State::Ended)
        channel->SetState(state);
}

// Swaps in a module built afresh at `position` and plays it.
bool Engine::PlayFresh(ModuleChannel* module, uint32_t position)
{
    // Built before mix_ is taken, so the old module can go on sounding meanwhile. A failure leaves
    // it untouched.
    ModuleChannel::ModulePtr fresh = module->Fresh(position);
    if (!fresh)
        return Fail(BASS_ERROR_POSITION, false);
    // Holds the old module until the lock below is released, so its destruction does not hold up
    // the audio thread.
    ModuleChannel::ModulePtr replaced;
    {
        std::lock_guard<std::mutex> lock(mix_);
        replaced = module->Adopt(std::move(fresh), position);
        StartLocked(module);
    }
    return Ok(true);
}

bool Engine::PlayModule(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    ModuleChannel* module = FindAs<ModuleChannel>(handle);
    if (!module)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    {
        // The state is read under mix_ because the audio thread may set Ended. The block ends
        // before PlayFresh, which locks mix_ itself; the mutex is not recursive, so holding it
        // would deadlock.
        std::lock_guard<std::mutex> lock(mix_);
        if (module->GetState() != Channel::State::Ended) {
            // A stopped or paused module goes on from the position it kept.
            StartLocked(module);
            return Ok(true);
        }
    }
    // A song that has played to its end starts over, as if loaded anew.
    return PlayFresh(module, 0);
}

bool Engine::PlayModuleAt(uint32_t handle, uint32_t position, int flags, bool reset)
{
    std::lock_guard<std::mutex> calls(calls_);
    ModuleChannel* module = FindAs<ModuleChannel>(handle);
    if (!module)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    {
        // libopenmpt allows no call on a module while the audio thread
        // renders it, not even a look at its order list.
        std::lock_guard<std::mutex> lock(mix_);
        if (!module->IsValidPosition(position))
            return Fail(BASS_ERROR_POSITION, false);
        // Set only once the position is known to be valid, so a refused call leaves the flags as
        // they were.
        if (flags != -1)
            module->SetFlags(static_cast<uint32_t>(flags));
    }
    if (reset)
        return PlayFresh(module, position);
    std::lock_guard<std::mutex> lock(mix_);
    if (!module->SetPosition(position))
        return Fail(BASS_ERROR_POSITION, false);
    StartLocked(module);
    return Ok(true);
}

bool Engine::PlayStream(uint32_t handle, bool flush)
{
    std::lock_guard<std::mutex> calls(calls_);
    StreamChannel* stream = FindAs<StreamChannel>(handle);
    if (!stream)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    std::lock_guard<std::mutex> lock(mix_);
    // Without flush, a stopped or paused stream goes on from where it was.
    if (flush || stream->GetState() == Channel::State::Ended)
        stream->SetPosition(0);
    StartLocked(stream);
    return Ok(true);
}

bool Engine::StopChannel(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, false);
    std::lock_guard<std::mutex> lock(mix_);
    HaltLocked(channel, Channel::State::Stopped);
    return Ok(true);
}

bool Engine::PauseChannel(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, false);
    std::lock_guard<std::mutex> lock(mix_);
    // Pausing twice succeeds, but a stopped or ended channel gives BASS_ERROR_NOPLAY.
    if (channel->GetState() == Channel::State::Paused)
        return Ok(true);
    if (channel->GetState() != Channel::State::Playing)
        return Fail(BASS_ERROR_NOPLAY, false);
    HaltLocked(channel, Channel::State::Paused);
    return Ok(true);
}

bool Engine::ResumeChannel(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!output_)
        return Fail(BASS_ERROR_INIT, false);
    std::lock_guard<std::mutex> lock(mix_);
    if (channel->GetState() == Channel::State::Playing)
        return Ok(true);
    // Only a paused channel can be resumed; a stopped one has to be started with a play call.
    if (channel->GetState() != Channel::State::Paused)
        return Fail(BASS_ERROR_NOPLAY, false);
    StartLocked(channel);
    return Ok(true);
}

bool Engine::ChannelState(uint32_t handle, Channel::State* state)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, false);
    // The audio thread moves a channel to Ended by itself, so even reading the state needs mix_.
    std::lock_guard<std::mutex> lock(mix_);
    *state = channel->GetState();
    return Ok(true);
}

uint32_t Engine::ChannelPosition(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    // The failure value is kNoPosition because 0 is a real position, the start.
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, kNoPosition);
    std::lock_guard<std::mutex> lock(mix_);
    return Ok(channel->Position());
}

double Engine::ChannelPlayed(uint32_t handle)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, -1.0);
    std::lock_guard<std::mutex> lock(mix_);
    return Ok(channel->PlayedSeconds());
}

bool Engine::SetChannelPosition(uint32_t handle, uint32_t position)
{
    std::lock_guard<std::mutex> calls(calls_);
    Channel* channel = Find(handle);
    if (!channel)
        return Fail(BASS_ERROR_HANDLE, false);
    std::lock_guard<std::mutex> lock(mix_);
    // This neither starts the channel nor puts it in the mixer; a playing one carries on from the
    // new position.
    if (!channel->SetPosition(position))
        return Fail(BASS_ERROR_POSITION, false);
    return Ok(true);
}

} // namespace bass
