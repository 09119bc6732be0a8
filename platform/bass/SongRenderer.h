// One piece of music rendered offline, without a sound device, the way the
// engine plays it: a module or a sample stream channel pulled through the
// engine's mixer at full volume into the 16-bit stereo samples an output
// receives. The player's song export and qmdemo's video export both render
// their sound here, so what they write is what the engine would play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Channel.h"
#include "Mixer.h"

class SongRenderer {
public:
    // The flags the jukebox loads its modules with (volume ramping, sinc
    // interpolation).
    static constexpr uint32_t kModuleFlags = 257;

    // A tracker module. Null when the bytes are not a module the engine can
    // play.
    static std::unique_ptr<SongRenderer> Load(std::vector<uint8_t> bytes, int rate,
                                              uint32_t flags = kModuleFlags);
    // A sample stream (wav, ogg, flac, mp3). Null when the engine cannot
    // decode it.
    static std::unique_ptr<SongRenderer> LoadStream(std::vector<uint8_t> bytes, int rate);

    int Rate() const { return mixer_.Rate(); }
    // Seconds the music lasts: a module as libopenmpt reckons it, a stream
    // by its frames.
    double Duration() const;

    // Moves to `seconds` from the music's start, to the sample: the next
    // Render begins there. At or past the end the music has ended. False
    // when the position cannot be reached.
    bool Seek(double seconds);

    // Writes up to `frames` interleaved stereo frames and returns how many
    // belong to the music: fewer when it ends inside them, 0 once it has.
    // The frames after the music's end are silence.
    size_t Render(int16_t* stereo, size_t frames);
    bool Ended() const { return ended_; }

private:
    // The channel as the mixer sees it, counting the frames it gives.
    class CountedSource : public bass::Source {
    public:
        explicit CountedSource(bass::Channel* channel) : channel_(channel) {}
        size_t Read(float* stereo, size_t frames, int rate) override;
        size_t count = 0;

    private:
        bass::Channel* channel_;
    };

    SongRenderer(std::unique_ptr<bass::Channel> channel, int rate);
    // Renders and drops `frames` frames.
    void Skip(size_t frames);

    std::unique_ptr<bass::Channel> channel_;
    CountedSource source_;
    bass::Mixer mixer_;
    bool ended_ = false;
};
