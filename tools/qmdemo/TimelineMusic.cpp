/*
 * Plays one song on a library channel and keeps a silent copy of it that answers questions about
 * time. Load builds both from the same bytes, and the kind of copy decides whether the module
 * calls or the stream calls are used later. Seek and SeekOrder ask the copy where to go and hand
 * the result to MoveTo, which starts the channel there or, while paused, stores the jump.
 * SetPaused plays that stored jump on resume, and OrderRow reports it meanwhile.
 */
#include "TimelineMusic.h"

#include <cmath>
#include <vector>

#include "BassLibrary.h"
#include "ModuleChannel.h"
#include "StreamChannel.h"
#include "bass.h"
#include "reride/Exception.h"
#include "reride/MemoryStream.h"

namespace qmdemo {

using vantor::Bass;

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kInitFlags = BASS_INIT_INT16;

// Rounds to the nearest millisecond: 0.0156 s gives 15.6, plus 0.5 is 16.1, floored to 16.
uint32_t Milliseconds(double seconds)
{
    return static_cast<uint32_t>(std::floor(seconds * 1000.0 + 0.5));
}

} // namespace

TimelineMusic::TimelineMusic()
{
    if (!Bass().Complete())
        throw reride::Exception("TimelineMusic", "Could not load the BASS sound library (bass.so)", "TimelineMusic");
}

TimelineMusic::~TimelineMusic()
{
    // The channel goes before the device it plays on.
    Free();
    if (open_)
        Bass().Free();
}

void TimelineMusic::Free()
{
    if (handle_ && moduleMap_)
        Bass().MusicFree(handle_);
    else if (handle_)
        Bass().StreamFree(handle_);
    // The maps choose the freeing call above, so they are cleared only after it.
    handle_ = 0;
    moduleMap_.reset();
    streamMap_.reset();
    loaded_.clear();
    pending_ = false;
}

bool TimelineMusic::Init(bool)
{
    if (open_)
        return true;
    // The no-sound device is the fallback, so a machine without a usable output can still load and
    // move music.
    if (!Bass().Init(BASS_DEVICE_DEFAULT, kRate, kInitFlags, nullptr) &&
        !Bass().Init(BASS_DEVICE_NOSOUND, kRate, kInitFlags, nullptr))
        return false;
    // Set before Start, so the destructor closes the device even when starting it fails.
    open_ = true;
    return Bass().Start() != 0;
}

bool TimelineMusic::Load(const reride::String& name, bool)
{
    reride::MemoryStream* file = vantor::ReadMusicFile(name.c_str());
    if (!file)
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(file->GetData());
    std::vector<uint8_t> bytes(data, data + file->GetSize());
    file->Release();
    // Compares contents, not names. On a match the channel plays on and reloaded_ stays as it was.
    if (handle_ && bytes == loaded_)
        return true;
    Free();
    loaded_ = bytes;
    reloaded_ = true;
    if (vantor::IsStreamFile(name.c_str())) {
        // The library gets the bytes first, because the next statement moves them into the silent
        // copy.
        handle_ = Bass().StreamCreateFile(true, bytes.data(), 0, static_cast<uint32_t>(bytes.size()),
                                          BASS_STREAM_DECODE_ALL);
        streamMap_ = bass::StreamChannel::Open(std::move(bytes), 0);
    } else {
        handle_ = Bass().MusicLoad(true, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), kModuleFlags);
        moduleMap_ = bass::ModuleChannel::Load(std::move(bytes), kModuleFlags);
    }
    return handle_ != 0 && (moduleMap_ || streamMap_);
}

bool TimelineMusic::TakeReloaded()
{
    const bool reloaded = reloaded_;
    reloaded_ = false;
    return reloaded;
}

bool TimelineMusic::Play()
{
    // Playing from the start makes an earlier reload, pause or waiting jump obsolete.
    reloaded_ = false;
    paused_ = false;
    pending_ = false;
    if (moduleMap_)
        return Bass().MusicPlayEx(handle_, 0, -1, true) != 0;
    return streamMap_ && Bass().StreamPlay(handle_, true, 0) != 0;
}

void TimelineMusic::Stop()
{
    if (handle_)
        Bass().ChannelStop(handle_);
}

void TimelineMusic::MoveTo(uint32_t position)
{
    // Starting the channel here would end the pause. A later jump overwrites the one waiting.
    if (paused_) {
        pending_ = true;
        pendingPosition_ = position;
        return;
    }
    pending_ = false;
    if (moduleMap_) {
        // From the song's own tempo and speed, as it is when played from
        // its start (the songs keep one tempo throughout).
        Bass().MusicPlayEx(handle_, position, -1, true);
    } else {
        // The false keeps StreamPlay from rewinding, so the position just set holds.
        Bass().ChannelSetPosition(handle_, position);
        Bass().StreamPlay(handle_, false, 0);
    }
}

uint32_t TimelineMusic::Seek(uint32_t ms)
{
    const double seconds = ms / 1000.0;
    if (moduleMap_) {
        if (seconds >= moduleMap_->Duration()) {
            // A jump still waiting would otherwise sound on resume, although the music is past its
            // end.
            pending_ = false;
            Bass().ChannelStop(handle_);
            return ms;
        }
        // SeekSeconds must come first, since Position then reads the row it reached. The result is
        // capped at ms, so rounding cannot report a later time than asked.
        const uint32_t reached = Milliseconds(moduleMap_->SeekSeconds(seconds));
        MoveTo(moduleMap_->Position());
        return reached <= ms ? reached : ms;
    }
    if (streamMap_) {
        // At 44100 Hz, 1500 ms is frame 66150.
        const uint64_t frame = static_cast<uint64_t>(seconds * streamMap_->Rate());
        if (frame >= streamMap_->Frames()) {
            pending_ = false;
            Bass().ChannelStop(handle_);
            return ms;
        }
        MoveTo(static_cast<uint32_t>(frame));
    }
    return ms;
}

bool TimelineMusic::SeekOrder(int delta, uint32_t& ms)
{
    int order = 0;
    int row = 0;
    if (!OrderRow(order, row))
        return false;
    // Going back too far stops at the first order: order 2 with delta -5 gives 0. Going too far
    // forward fails before anything has moved.
    const int target = order + delta < 0 ? 0 : order + delta;
    if (target >= moduleMap_->OrderCount())
        return false;
    const double seconds = moduleMap_->SeekOrderRow(static_cast<uint32_t>(target));
    if (seconds < 0.0)
        return false;
    MoveTo(static_cast<uint32_t>(target));
    ms = Milliseconds(seconds);
    return true;
}

void TimelineMusic::SetPaused(bool paused)
{
    if (paused == paused_ || !handle_)
        return;
    // Must change before MoveTo runs below, or MoveTo would store the jump again instead of
    // playing it.
    paused_ = paused;
    if (paused) {
        Bass().ChannelPause(handle_);
    } else if (pending_) {
        MoveTo(pendingPosition_);
    } else {
        Bass().ChannelResume(handle_);
    }
}

bool TimelineMusic::OrderRow(int& order, int& row) const
{
    if (!moduleMap_)
        return false;
    // Using the waiting jump lets repeated SeekOrder calls add up during a pause.
    const uint32_t position = pending_ ? pendingPosition_ : Bass().ChannelGetPosition(handle_);
    if (position == 0xFFFFFFFF)
        return false;
    // The order is in the low 16 bits and the row in the high ones: 0x00100003 is order 3, row 16.
    order = static_cast<int>(position & 0xFFFF);
    row = static_cast<int>(position >> 16);
    return true;
}

} // namespace qmdemo
