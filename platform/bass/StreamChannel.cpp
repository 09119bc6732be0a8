/*
 * Plays a sound file held in memory, decoding it with libsndfile and resampling linearly to the
 * rate the caller asks for. Open hands libsndfile a set of callbacks over memory_, and Next then
 * yields one stereo frame at a time. While file_ is open the frames come from a block buffer; once
 * DecodeAll has closed it they come from decoded_, so a null file_ is what selects that path. Read
 * blends two neighbouring frames from Next, and SetPosition clears primed_ so that the next Read
 * fetches the pair afresh.
 */
#include "StreamChannel.h"

#include <algorithm>
#include <cstring>

#include <sndfile.h>

namespace bass {

namespace {

// Frames decoded at a time while playing: small, so a read on the audio
// thread stays short.
constexpr sf_count_t kBufferFrames = 512;
// A small compressed file can claim to decode to any length; beyond about
// an hour of sound, decoding up front stops.
constexpr size_t kMaxDecodedFrames = size_t{1} << 28;

using Memory = StreamChannel::Memory;

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* memory = static_cast<Memory*>(user);
    const sf_count_t size = static_cast<sf_count_t>(memory->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = memory->offset;
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    // Landing exactly on the end is allowed; a refused seek leaves the offset where it was.
    const sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    memory->offset = target;
    return target;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user)
{
    auto* memory = static_cast<Memory*>(user);
    const sf_count_t left = static_cast<sf_count_t>(memory->bytes.size()) - memory->offset;
    // Reads stop at the last byte: with 100 bytes and the offset at 90, a request for 32 gives 10,
    // and the next one gives 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, left));
    if (n > 0)
        std::memcpy(out, memory->bytes.data() + memory->offset, static_cast<size_t>(n));
    memory->offset += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<Memory*>(user)->offset;
}

SF_VIRTUAL_IO kMemoryIo = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};

} // namespace

std::unique_ptr<StreamChannel> StreamChannel::Open(std::vector<uint8_t> bytes, uint32_t flags)
{
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<StreamChannel> stream(new StreamChannel());
    // The bytes must be in place before the open, which already reads through the callbacks.
    // libsndfile keeps the address of memory_, which stays put because the channel lives on the
    // heap.
    stream->memory_.bytes = std::move(bytes);
    SF_INFO info{};
    stream->file_ = sf_open_virtual(&kMemoryIo, SFM_READ, &info, &stream->memory_);
    if (!stream->file_ || info.channels < 1 || info.samplerate < 1 || info.frames < 0)
        return nullptr;
    stream->rate_ = info.samplerate;
    stream->channels_ = info.channels;
    stream->frames_ = static_cast<uint64_t>(info.frames);
    stream->buffer_.resize(static_cast<size_t>(kBufferFrames) * static_cast<size_t>(info.channels));
    if (flags & kStreamDecodeAll)
        stream->DecodeAll();
    return stream;
}

StreamChannel::~StreamChannel()
{
    if (file_)
        sf_close(file_);
}

void StreamChannel::DecodeAll()
{
    std::vector<float> stereo;
    float frame[2];
    while (stereo.size() / 2 < kMaxDecodedFrames && Next(frame)) {
        stereo.push_back(frame[0]);
        stereo.push_back(frame[1]);
    }
    // The file is closed before its bytes are released, since the callbacks read from them.
    // Swapping with an empty vector gives the memory back, which clear() would not.
    sf_close(file_);
    file_ = nullptr;
    std::vector<float>().swap(buffer_);
    std::vector<uint8_t>().swap(memory_.bytes);
    decoded_ = std::move(stereo);
    // The length is now what was really decoded, whatever the header claimed.
    frames_ = decoded_.size() / 2;
    nextFrame_ = 0;
}

bool StreamChannel::Next(float frame[2])
{
    if (!file_) {
        if (nextFrame_ >= decoded_.size() / 2)
            return false;
        frame[0] = decoded_[nextFrame_ * 2];
        frame[1] = decoded_[nextFrame_ * 2 + 1];
        ++nextFrame_;
        return true;
    }
    if (bufferIndex_ >= bufferFrames_) {
        const sf_count_t got = sf_readf_float(file_, buffer_.data(), kBufferFrames);
        bufferFrames_ = got > 0 ? static_cast<size_t>(got) : 0;
        bufferIndex_ = 0;
        if (bufferFrames_ == 0)
            return false;
    }
    const float* in = &buffer_[bufferIndex_ * static_cast<size_t>(channels_)];
    frame[0] = in[0];
    // Mono goes to both sides; of more than two channels only the first two are heard.
    frame[1] = channels_ > 1 ? in[1] : in[0];
    ++bufferIndex_;
    return true;
}

size_t StreamChannel::Read(float* stereo, size_t frames, int rate)
{
    if (!primed_) {
        haveCurrent_ = Next(current_);
        haveNext_ = haveCurrent_ && Next(next_);
        phase_ = 0.0;
        primed_ = true;
    }
    // Source frames to advance per output frame: 22050 played at 44100 gives 0.5, so each source
    // frame spans two output frames.
    const double step = static_cast<double>(rate_) / rate;
    size_t done = 0;
    for (; done < frames && haveCurrent_; ++done) {
        const float t = static_cast<float>(phase_);
        // The last frame has no successor, so it is blended with itself and holds its value.
        const float* after = haveNext_ ? next_ : current_;
        stereo[done * 2] = current_[0] + (after[0] - current_[0]) * t;
        stereo[done * 2 + 1] = current_[1] + (after[1] - current_[1]) * t;
        // At a step of 2 this runs twice per output frame, so skipped frames are still pulled from
        // Next and counted in position_. It stops early when the frames run out.
        for (phase_ += step; phase_ >= 1.0 && haveCurrent_; phase_ -= 1.0) {
            ++position_;
            if (haveNext_) {
                current_[0] = next_[0];
                current_[1] = next_[1];
                haveNext_ = Next(next_);
            } else {
                haveCurrent_ = false;
            }
        }
    }
    if (done < frames)
        state_ = State::Ended;
    return done;
}

uint32_t StreamChannel::Position() const
{
    return static_cast<uint32_t>(std::min<uint64_t>(position_, UINT32_MAX));
}

bool StreamChannel::SetPosition(uint32_t frame)
{
    // Frame 0 is accepted even when the stream has no frames.
    if (frame != 0 && frame >= frames_)
        return false;
    if (file_) {
        if (sf_seek(file_, frame, SEEK_SET) < 0)
            return false;
        // Frames buffered before the jump would otherwise be played first.
        bufferFrames_ = 0;
        bufferIndex_ = 0;
    } else {
        nextFrame_ = frame;
    }
    position_ = frame;
    primed_ = false;
    if (state_ == State::Ended)
        state_ = State::Stopped;
    return true;
}

} // namespace bass
