// The demo clock of qmdemo's window under the user's hand: it runs, pauses
// and jumps, and takes the music with it. Keys:
//   Space            pause and resume
//   Left / Right     one second back or forward (with Shift: ten)
//   Page Up / Down   the previous or next pattern order of the music
//   Home             the start
//   F1               the overlay line on or off (the window's business)
// A jump lands where the music really is afterwards (a module moves by rows),
// so picture and sound stay together.
#pragma once

#include <chrono>
#include <cstdint>

namespace qmdemo {

class TimelineMusic;

enum class TimelineAction {
    None,
    TogglePause,
    Back,        // one second
    Forward,
    BackFar,     // ten seconds
    ForwardFar,
    PreviousOrder,
    NextOrder,
    Start,
    ToggleOverlay,
};

// What a key press (a window key code, Shift held or not) asks for.
TimelineAction ActionForKey(int code, bool shift);

class Timeline {
public:
    // `music` may be null: then only the picture moves.
    explicit Timeline(TimelineMusic* music);

    // The clock in ms, as the demo's objects see it before the offset.
    uint32_t Now() const;
    bool IsPaused() const { return paused_; }
    void Apply(TimelineAction action);
    // Moves the clock and the music to `ms` (or where the music can be).
    void SeekTo(uint32_t ms);

private:
    using Clock = std::chrono::steady_clock;
    void Set(uint32_t ms);
    void Jump(int64_t delta);

    TimelineMusic* music_;
    Clock::time_point origin_; // when the clock was 0, while running
    uint32_t pausedAt_ = 0;
    bool paused_ = false;
};

} // namespace qmdemo
