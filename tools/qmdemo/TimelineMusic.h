// The demo's music when qmdemo plays it in a window: a module or a sample
// stream on the BASS sound library that can pause and jump, so the music
// follows every move of the timeline. Modules move by pattern order and row
// through the library (a jump in time lands on the start of the row playing
// then, and says when that is); streams move by time. Where a row starts is
// read from a silent copy of the module in the sound engine, played there
// from the song's start the way the library would play it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MusicPlayer.h"

namespace bass {
class ModuleChannel;
class StreamChannel;
} // namespace bass

namespace qmdemo {

class TimelineMusic : public vantor::MusicPlayer {
public:
    // The module flags the demos' music player uses.
    static constexpr uint32_t kModuleFlags = 256;

    TimelineMusic();
    ~TimelineMusic() override;

    // The default device at 44100 Hz, or no sound when it cannot be opened;
    // once only, however often a reloaded demo asks.
    bool Init(bool showDialog) override;
    // Music the same as what is loaded already is kept as it plays.
    bool Load(const reride::String& name, bool fromPackage) override;
    bool Play() override;
    void Stop() override;

    // Moves the music to `ms` from its start and returns where it really is
    // now (a module: the start of the row playing at `ms`). Past the end the
    // music falls silent and `ms` comes back.
    uint32_t Seek(uint32_t ms);
    // Moves to the start of the pattern order `delta` away from the one
    // playing. False (nothing moved) when there is no such order or the
    // music is no module.
    bool SeekOrder(int delta, uint32_t& ms);
    void SetPaused(bool paused);
    // The order and row playing (or waiting while paused). False when the
    // music is no module.
    bool OrderRow(int& order, int& row) const;
    // Whether Load took new music since Play or the last call; the caller
    // then moves it to where the demo is.
    bool TakeReloaded();

private:
    // Starts the channel at a position (order | row << 16, or a stream's
    // frame), or keeps it for when the pause ends.
    void MoveTo(uint32_t position);
    void Free();

    std::unique_ptr<bass::ModuleChannel> moduleMap_;
    std::unique_ptr<bass::StreamChannel> streamMap_;
    uint32_t handle_ = 0;
    bool open_ = false;
    bool paused_ = false;
    bool pending_ = false; // a jump made while paused, played on resume
    uint32_t pendingPosition_ = 0;
    std::vector<uint8_t> loaded_; // the file of the music loaded
    bool reloaded_ = false;
};

} // namespace qmdemo
