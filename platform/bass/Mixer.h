// The sound library's mixer: sums the playing sources into one buffer,
// applies the output volume, clips, and writes the output's sample format.
// It knows nothing of where the buffer goes, so the SDL device, the no-sound
// thread, the tests and the benchmarks drive it alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bass {

// Anything the mixer can pull stereo sound from.
class Source {
public:
    virtual ~Source() = default;
    // Writes up to `frames` interleaved stereo float frames rendered at
    // `rate`. Returning fewer means the source has ended; the mixer then
    // drops it.
    virtual size_t Read(float* stereo, size_t frames, int rate) = 0;

    // Seconds of sound the mixer has taken from this source: how far it has
    // played, whatever jumps its position made meanwhile.
    double PlayedSeconds() const { return static_cast<double>(playedFrames_) / (playedRate_ > 0 ? playedRate_ : 1); }

private:
    friend class Mixer;
    uint64_t playedFrames_ = 0;
    int playedRate_ = 0;
};

enum class SampleFormat { Float32, Int16 };

class Mixer {
public:
    // Sources are pulled in chunks of this many frames, whatever the
    // output's buffer size, so mixing never allocates.
    static constexpr size_t kChunkFrames = 1024;

    Mixer(int rate, SampleFormat format);

    int Rate() const { return rate_; }
    SampleFormat Format() const { return format_; }
    size_t BytesPerFrame() const { return format_ == SampleFormat::Int16 ? 4 : 8; }

    void Add(Source* source);
    void Remove(Source* source);
    bool Contains(const Source* source) const;

    // Linear factor on every sample before clipping; 1 is unchanged.
    void SetGain(float gain) { gain_ = gain; }

    // Fills `frames` stereo frames of the output format.
    void Mix(void* out, size_t frames);

private:
    void MixChunk(float* out, size_t frames);

    int rate_;
    SampleFormat format_;
    float gain_ = 1.0f;
    std::vector<Source*> sources_;
    std::vector<float> sum_;
    std::vector<float> scratch_;
};

} // namespace bass
