// The player's one music channel: opens the sound output and loads, plays,
// stops, pauses and frees one module at a time.
#pragma once

#include <cstdint>

#include "bass/bass.h"

class CMusic {
public:
    enum State {
        kNone = 0,
        kLoaded = 1,
        kPlaying = 2,
        kPaused = 3,
    };

    CMusic() = default;
    virtual ~CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    // 0, or 0x80004005 when the output could not be opened.
    int32_t Init(void* window, uint32_t rate);
    // Frees the current module and loads a named one (a package member);
    // throws a reride::Exception naming it when it cannot be loaded.
    int Load(const char* name);
    void Play();
    void Stop();
    void TogglePause();
    void Free();
    // 0 Free, 1 Stop, 2 Play, 3 TogglePause.
    void Command(int command);
    int Shutdown();

    int GetState() const { return state_; }
    // The current music channel, read by the play list, the knob and the demos.
    HMUSIC GetHandle() const { return handle_; }

    static constexpr int32_t kInitFailed = static_cast<int32_t>(0x80004005);

private:
    int state_ = kNone;
    HMUSIC handle_ = 0;
};
