// What every handle that plays shares, modules and streams alike: its play
// state and its position. The C API layer moves channels between states and
// in and out of the mixer; a channel itself only ever moves from Playing to
// Ended, on the audio thread, when its sound runs out.
#pragma once

#include <cstdint>

#include "Mixer.h"

namespace bass {

class Channel : public Source {
public:
    enum class State {
        Stopped, // never played, or stopped: keeps its position
        Playing,
        Paused,
        Ended, // played to its end; reported stopped
    };

    State GetState() const { return state_; }
    void SetState(State state) { state_ = state; }

    virtual uint32_t Position() const = 0;
    // False when the position is outside the channel's sound. A channel that
    // had ended is no longer at its end afterwards.
    virtual bool SetPosition(uint32_t position) = 0;

protected:
    State state_ = State::Stopped;
};

} // namespace bass
