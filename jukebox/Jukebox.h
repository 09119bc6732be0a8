// The play list: the disk's songs from the settings file's music section, and
// playing them: by number, next and previous with wrap-around, one pattern
// order forward or back, stop, and a per-frame update that follows a song to
// its end and keeps the elapsed playing time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace skinxml {
struct MusicSection;
}

struct Track {
    char file[64];  // package name of the module, zero-terminated
    int length;     // order at or beyond which a forward jump moves to the next song
    float skip;     // seconds one pattern order lasts
};

class CJukebox {
public:
    // Reads the list; false when there is no music player. Throws a
    // reride::Exception when the section is missing or malformed.
    bool Init(const skinxml::MusicSection& music);
    // -1 replays the current track from its start. False for an index
    // outside the list.
    bool Play(int index);
    // 0 next, 1 previous (both wrap around); anything else is an index.
    bool Step(int direction);
    // 0 one order forward, 1 one order back. True only when a forward jump
    // moved on to the next song.
    bool Seek(int direction);
    void Stop();
    // -1 the song ended and the next one started; 1 a new second of playing
    // time began; 0 otherwise.
    int Update();
    // Stops and forgets every track.
    void Clear();

    int GetTrackCount() const { return static_cast<int>(tracks_.size()); }
    const Track& GetTrack(int index) const { return *tracks_[index]; }

    int current = 0;
    int64_t startTime = 0; // frame clock ticks when the song began, moved by jumps
    float elapsed = 0.0f;
    float nextTick = -1.0f;
    bool stopped = true;

private:
    std::vector<std::unique_ptr<Track>> tracks_;
    int64_t playedFrom_ = 0; // frame clock ticks when the song began, whatever jumps followed
};
