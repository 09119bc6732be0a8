#include "SongRenderer.h"

#include <algorithm>

size_t SongRenderer::CountedSource::Read(float* stereo, size_t frames, int rate)
{
    const size_t got = channel_->Read(stereo, frames, rate);
    count += std::min(got, frames);
    return got;
}

std::unique_ptr<SongRenderer> SongRenderer::Load(std::vector<uint8_t> bytes, int rate)
{
    std::unique_ptr<bass::ModuleChannel> channel = bass::ModuleChannel::Load(std::move(bytes), kModuleFlags);
    if (!channel)
        return nullptr;
    return std::unique_ptr<SongRenderer>(new SongRenderer(std::move(channel), rate));
}

SongRenderer::SongRenderer(std::unique_ptr<bass::ModuleChannel> channel, int rate)
    : channel_(std::move(channel)), source_(channel_.get()), mixer_(rate, bass::SampleFormat::Int16)
{
    mixer_.Add(&source_);
}

size_t SongRenderer::Render(int16_t* stereo, size_t frames)
{
    if (ended_)
        return 0;
    source_.count = 0;
    mixer_.Mix(stereo, frames);
    // The mixer drops a source as soon as it gives less than it was asked
    // for; the frames after that are silence, not song.
    if (!mixer_.Contains(&source_))
        ended_ = true;
    return source_.count;
}
