// A sampled sound (wav, ogg, flac, mp3) played through libsndfile from a
// copy of its file that the channel keeps, so the audio thread never touches
// the disk. Either decoded as it plays or, when asked, all at once up front.
// Resampled linearly to the output rate; positions count the stream's own
// frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Channel.h"
#include "bass.h"

typedef struct sf_private_tag SNDFILE;

namespace bass {

// BASS_StreamCreateFile flag: decode the whole stream when it is created.
constexpr uint32_t kStreamDecodeAll = BASS_STREAM_DECODE_ALL;

class StreamChannel : public Channel {
public:
    // Null when libsndfile does not understand the bytes.
    static std::unique_ptr<StreamChannel> Open(std::vector<uint8_t> bytes, uint32_t flags);
    ~StreamChannel() override;

    size_t Read(float* stereo, size_t frames, int rate) override;
    uint32_t Position() const override;
    bool SetPosition(uint32_t frame) override;

    int Rate() const { return rate_; }
    uint64_t Frames() const { return frames_; }

    // The file as libsndfile reads it, through virtual I/O.
    struct Memory {
        std::vector<uint8_t> bytes;
        int64_t offset = 0;
    };

private:
    StreamChannel() = default;
    void DecodeAll();
    // The next frame at the stream's own rate, or false at its end.
    bool Next(float frame[2]);

    Memory memory_;
    SNDFILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;

    std::vector<float> decoded_;  // stereo, when decoded up front
    std::vector<float> buffer_;   // interleaved as in the file, when decoding as it plays
    size_t bufferFrames_ = 0;
    size_t bufferIndex_ = 0;
    uint64_t nextFrame_ = 0;      // of decoded_, when decoded up front

    // Linear resampling between the frame at position_ and the one after.
    bool primed_ = false;
    bool haveCurrent_ = false;
    bool haveNext_ = false;
    float current_[2] = {0, 0};
    float next_[2] = {0, 0};
    double phase_ = 0.0;
    uint64_t position_ = 0;
};

} // namespace bass
