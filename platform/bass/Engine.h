// The sound engine both sound libraries stand on (bass.so with the BASS
// calls, fmod.so with the FMOD calls): one output, one mixer and a table of
// module and stream channels reached by handle. Each library holds one
// engine for the process and turns its own calls into the engine's.
//
// Two locks. `calls` serialises the calls themselves, so one call's steps
// (build a module, then swap it in) are never split by another. `mix` is
// shared with the audio thread's pull and guards what that thread touches:
// the mixer and every channel's state. A call never holds `mix` while it
// opens, starts, stops or closes the output, since SDL waits there for a
// callback that may be waiting for `mix`.
//
// Failures leave an error code (the BASS_ERROR_ codes of bass.h) for the
// calling thread, read with LastError. Modules and streams can be loaded
// before the output is open (they only need it to play); Close frees them
// all the same.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Channel.h"
#include "Output.h"

namespace bass {

class ModuleChannel;
class StreamChannel;

// Where a load call's bytes come from: a copy of `length` bytes at `data`
// plus `offset` (the length must be given), or a file name (length 0: to
// its end).
struct LoadSource {
    bool fromMemory = false;
    const void* file = nullptr;
    uint32_t offset = 0;
    uint32_t length = 0;
};

class Engine {
public:
    static constexpr uint32_t kMinRate = 8000;
    static constexpr uint32_t kMaxRate = 192000;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

    // The library's one engine. Never destroyed: the audio thread may still
    // be running when static destructors would run at exit.
    static Engine& Instance();

    // The error code the calling thread's last engine call left.
    static int LastError();
    // For the library layers' own checks of their arguments.
    static void SetError(int code);

    // Opens and starts the output and a mixer at the output's format.
    bool Open(const OutputChoice& choice, const OutputFormat& format);
    bool IsOpen();
    int Rate();
    bool Start();
    bool Stop();
    // Closes the output and frees every channel.
    void Close();
    bool SetVolume(uint32_t percent);
    // -1 when the output is not open.
    int Volume();

    // Handles, never reused soon, or 0 with the error set.
    uint32_t LoadModule(const LoadSource& source, uint32_t flags);
    uint32_t LoadStream(const LoadSource& source, uint32_t flags);
    bool FreeModule(uint32_t handle);
    bool FreeStream(uint32_t handle);

    // Continues from the module's position; one that has played to its end
    // starts again from order 0 in its initial state.
    bool PlayModule(uint32_t handle);
    // From a position (order | row << 16); flags -1 keeps the module's.
    bool PlayModuleAt(uint32_t handle, uint32_t position, int flags, bool reset);
    bool PlayStream(uint32_t handle, bool flush);

    // Channels of either kind.
    bool StopChannel(uint32_t handle);
    bool PauseChannel(uint32_t handle);
    bool ResumeChannel(uint32_t handle);
    // False when there is no such handle.
    bool ChannelState(uint32_t handle, Channel::State* state);
    uint32_t ChannelPosition(uint32_t handle);
    double ChannelPlayed(uint32_t handle);
    bool SetChannelPosition(uint32_t handle, uint32_t position);

private:
    Engine() = default;

    static void Pull(void* user, void* buffer, size_t frames);
    template <typename MakeChannel>
    uint32_t LoadChannel(const LoadSource& source, MakeChannel make);
    Channel* Find(uint32_t handle);
    template <typename T>
    T* FindAs(uint32_t handle)
    {
        return dynamic_cast<T*>(Find(handle));
    }
    uint32_t Register(std::unique_ptr<Channel> channel);
    std::unique_ptr<Channel> Unregister(uint32_t handle);
    void StartLocked(Channel* channel);
    void HaltLocked(Channel* channel, Channel::State state);
    bool PlayFresh(ModuleChannel* module, uint32_t position);

    std::mutex calls_;
    std::mutex mix_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<Output> output_;
    int volume_ = 100;
    std::map<uint32_t, std::unique_ptr<Channel>> channels_;
    uint32_t lastHandle_ = 0;
};

} // namespace bass
