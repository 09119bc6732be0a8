#include "Mixer.h"

#include <algorithm>

namespace bass {

namespace {

inline float Clip(float value)
{
    // Written so that NaN also lands inside the range.
    return value > 1.0f ? 1.0f : (value >= -1.0f ? value : -1.0f);
}

} // namespace

Mixer::Mixer(int rate, SampleFormat format)
    : rate_(rate), format_(format), sum_(kChunkFrames * 2), scratch_(kChunkFrames * 2)
{
    // Room for many channels up front, so adding one seldom reallocates.
    sources_.reserve(32);
}

void Mixer::Add(Source* source)
{
    if (!Contains(source))
        sources_.push_back(source);
}

void Mixer::Remove(Source* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool Mixer::Contains(const Source* source) const
{
    return std::find(sources_.begin(), sources_.end(), source) != sources_.end();
}

void Mixer::Mix(void* out, size_t frames)
{
    for (size_t done = 0; done < frames;) {
        const size_t count = std::min(kChunkFrames, frames - done);
        MixChunk(sum_.data(), count);
        const float* sum = sum_.data();
        const size_t samples = count * 2;
        if (format_ == SampleFormat::Float32) {
            float* dst = static_cast<float*>(out) + done * 2;
            for (size_t i = 0; i < samples; ++i)
                dst[i] = Clip(sum[i] * gain_);
        } else {
            int16_t* dst = static_cast<int16_t*>(out) + done * 2;
            for (size_t i = 0; i < samples; ++i) {
                const float v = Clip(sum[i] * gain_) * 32767.0f;
                dst[i] = static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
            }
        }
        done += count;
    }
}

void Mixer::MixChunk(float* sum, size_t frames)
{
    const size_t samples = frames * 2;
    bool empty = true;
    size_t kept = 0;
    for (Source* source : sources_) {
        // The first source renders straight into the sum: with one song
        // playing, mixing costs no extra pass.
        float* target = empty ? sum : scratch_.data();
        const size_t got = std::min(source->Read(target, frames, rate_), frames);
        source->playedFrames_ += got;
        source->playedRate_ = rate_;
        if (empty) {
            std::fill(sum + got * 2, sum + samples, 0.0f);
            empty = false;
        } else {
            for (size_t i = 0; i < got * 2; ++i)
                sum[i] += target[i];
        }
        if (got == frames)
            sources_[kept++] = source;
    }
    // Shrinking keeps the capacity, so dropping ended sources never frees.
    sources_.resize(kept);
    if (empty)
        std::fill(sum, sum + samples, 0.0f);
}

} // namespace bass
