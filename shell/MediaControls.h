// What the desktop's media controls (media keys, a "now playing" panel) may
// see of the player and do with it. The D-Bus glue talks only to this, so
// that it stays thin and the player's side can be tried without a bus.
#pragma once

#include <cstdint>
#include <string>

class MediaControls {
public:
    enum class Status { kPlaying, kPaused, kStopped };

    struct Song {
        std::string title;
        std::string artist;
        int number = 0;         // from 1
        int64_t length = 0;     // microseconds
    };

    virtual ~MediaControls() = default;

    // False while the controls do nothing (the intro, the outro).
    virtual bool IsActive() const = 0;
    virtual bool CanPause() const = 0;
    virtual Status GetStatus() const = 0;
    // The song playing or last played; number 0 when there is none.
    virtual Song GetSong() const = 0;
    // GetSong's number alone, without copying its texts: asked every turn.
    virtual int GetSongNumber() const = 0;
    // Microseconds into the current song.
    virtual int64_t GetPosition() const = 0;
    // Microseconds of the clock the position follows, read at the same
    // moment: how far the position should have moved between two looks is
    // told by this clock, not by the time that passed between the looks.
    virtual int64_t GetClock() const = 0;
    // Microseconds one step of a jump moves; 0 when jumps are impossible.
    virtual int64_t GetJumpLength() const = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // Jumps `steps` steps forward (negative: back).
    virtual void Jump(int steps) = 0;
};
