// One song rendered as the jukebox plays it, without a sound device: the
// sound engine's module channel with the player's module flags, pulled
// through the engine's mixer at full volume into the 16-bit stereo samples
// the player's output receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bass/Mixer.h"
#include "bass/ModuleChannel.h"

class SongRenderer {
public:
    // The flags the jukebox loads its modules with (volume ramping, sinc
    // interpolation).
    static constexpr uint32_t kModuleFlags = 257;

    // Null when the bytes are not a module the engine can play.
    static std::unique_ptr<SongRenderer> Load(std::vector<uint8_t> bytes, int rate);

    int Rate() const { return mixer_.Rate(); }
    // Seconds the song lasts, as libopenmpt reckons it.
    double Duration() const { return channel_->Duration(); }

    // Writes up to `frames` interleaved stereo frames and returns how many
    // belong to the song: fewer when it ends inside them, 0 once it has.
    size_t Render(int16_t* stereo, size_t frames);
    bool Ended() const { return ended_; }

private:
    // The channel as the mixer sees it, counting the frames it gives.
    class CountedSource : public bass::Source {
    public:
        explicit CountedSource(bass::ModuleChannel* channel) : channel_(channel) {}
        size_t Read(float* stereo, size_t frames, int rate) override;
        size_t count = 0;

    private:
        bass::ModuleChannel* channel_;
    };

    SongRenderer(std::unique_ptr<bass::ModuleChannel> channel, int rate);

    std::unique_ptr<bass::ModuleChannel> channel_;
    CountedSource source_;
    bass::Mixer mixer_;
    bool ended_ = false;
};
