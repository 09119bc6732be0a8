#include "SongRenderer.h"

#include <algorithm>
#include <cmath>

#include "ModuleChannel.h"
#include "StreamChannel.h"

size_t SongRenderer::CountedSource::Read(float* stereo, size_t frames, int rate)
{
    const size_t got = channel_->Read(stereo, frames, rate);
    count += std::min(got, frames);
    return got;
}

std::unique_ptr<SongRenderer> SongRenderer::Load(std::vector<uint8_t> bytes, int rate, uint32_t flags)
{
    std::unique_ptr<bass::ModuleChannel> channel = bass::ModuleChannel::Load(std::move(bytes), flags);
    if (!channel)
        return nullptr;
    return std::unique_ptr<SongRenderer>(new SongRenderer(std::move(channel), rate));
}

std::unique_ptr<SongRenderer> SongRenderer::LoadStream(std::vector<uint8_t> bytes, int rate)
{
    // Decoded up front, as the demos' streams are.
    std::unique_ptr<bass::StreamChannel> channel = bass::StreamChannel::Open(std::move(bytes), bass::kStreamDecodeAll);
    if (!channel)
        return nullptr;
    return std::unique_ptr<SongRenderer>(new SongRenderer(std::move(channel), rate));
}

SongRenderer::SongRenderer(std::unique_ptr<bass::Channel> channel, int rate)
    : channel_(std::move(channel)), source_(channel_.get()), mixer_(rate, bass::SampleFormat::Int16)
{
    mixer_.Add(&source_);
}

double SongRenderer::Duration() const
{
    if (const auto* module = dynamic_cast<const bass::ModuleChannel*>(channel_.get()))
        return module->Duration();
    const auto* stream = static_cast<const bass::StreamChannel*>(channel_.get());
    return stream->Rate() > 0 ? static_cast<double>(stream->Frames()) / stream->Rate() : 0.0;
}

bool SongRenderer::Seek(double seconds)
{
    if (!(seconds >= 0.0))
        return false;
    if (!mixer_.Contains(&source_))
        mixer_.Add(&source_);
    ended_ = false;
    if (seconds >= Duration()) {
        mixer_.Remove(&source_);
        ended_ = true;
        return true;
    }
    if (auto* module = dynamic_cast<bass::ModuleChannel*>(channel_.get())) {
        // Modules can only be entered at a row; the rest of the way is
        // played and dropped, so the sound starts exactly at `seconds`.
        const double reached = module->SeekSeconds(seconds);
        if (reached > seconds)
            return false;
        Skip(static_cast<size_t>(std::llround((seconds - reached) * Rate())));
        return true;
    }
    auto* stream = static_cast<bass::StreamChannel*>(channel_.get());
    return stream->SetPosition(static_cast<uint32_t>(std::llround(seconds * stream->Rate())));
}

void SongRenderer::Skip(size_t frames)
{
    int16_t scratch[2 * 1024];
    while (frames > 0 && !ended_) {
        const size_t step = std::min<size_t>(frames, 1024);
        Render(scratch, step);
        frames -= step;
    }
}

size_t SongRenderer::Render(int16_t* stereo, size_t frames)
{
    if (ended_) {
        std::fill(stereo, stereo + frames * 2, int16_t{0});
        return 0;
    }
    source_.count = 0;
    mixer_.Mix(stereo, frames);
    // The mixer drops a source as soon as it gives less than it was asked
    // for; the frames after that are silence, not music.
    if (!mixer_.Contains(&source_))
        ended_ = true;
    return source_.count;
}
