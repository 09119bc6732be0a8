// A tracker module (XM, IT, S3M, MOD, ...) played through libopenmpt, from
// a copy of its file that the channel keeps. Never loops: the first time
// libopenmpt runs out of song the channel has ended, and it keeps reporting
// the last position it played rather than libopenmpt's, which jumps back to
// the restart point.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Channel.h"
#include "bass.h"

struct openmpt_module_ext;

namespace bass {

// BASS_MusicLoad flags this channel understands.
constexpr uint32_t kMusicSincInterpolation = BASS_MUSIC_SINC_INTERPOLATION;
constexpr uint32_t kMusicVolumeRamping = BASS_MUSIC_VOLUME_RAMPING;
constexpr uint32_t kMusicNoInterpolation = BASS_MUSIC_NO_INTERPOLATION;

class ModuleChannel : public Channel {
public:
    struct ModuleDeleter {
        void operator()(openmpt_module_ext* module) const;
    };
    using ModulePtr = std::unique_ptr<openmpt_module_ext, ModuleDeleter>;

    // Null when libopenmpt does not understand the bytes.
    static std::unique_ptr<ModuleChannel> Load(std::vector<uint8_t> bytes, uint32_t flags);

    size_t Read(float* stereo, size_t frames, int rate) override;
    // Order in the low 16 bits, row in the high 16 bits.
    uint32_t Position() const override;
    // Jumps within the live module, keeping the tempo and speed in effect.
    bool SetPosition(uint32_t position) override;

    bool IsValidPosition(uint32_t position) const;
    // Jumps to the start of the row playing at `seconds` from the song's
    // start, the way the song reaches it when played from the beginning
    // (tempo and speed included), and returns that row's time in seconds,
    // never later than `seconds`.
    double SeekSeconds(double seconds);
    // Jumps to a position (order | row << 16) the same way and returns its
    // time in seconds; negative when the position is outside the song.
    double SeekOrderRow(uint32_t position);
    int OrderCount() const;
    // Seconds the song lasts from its start, played once through.
    double Duration() const;
    void SetFlags(uint32_t flags);
    uint32_t Flags() const { return flags_; }

    // A new module from the kept file, at a valid `position`, with the song's
    // initial tempo, speed and channel state. Built away from the audio
    // thread, since loading takes a while, then handed to Adopt.
    ModulePtr Fresh(uint32_t position) const;
    // Returns the module it replaces, to be destroyed outside the lock.
    ModulePtr Adopt(ModulePtr module, uint32_t position);

private:
    ModuleChannel(std::vector<uint8_t> bytes, ModulePtr module, uint32_t flags);
    static ModulePtr Open(const std::vector<uint8_t>& bytes, uint32_t flags);
    static void ApplyFlags(openmpt_module_ext* module, uint32_t flags);
    void SetTempoAndSpeed(openmpt_module_ext* module, int tempo, int speed) const;

    std::vector<uint8_t> bytes_;
    ModulePtr module_;
    uint32_t flags_;
    int initialTempo_;
    int initialSpeed_;
    uint32_t position_ = 0;
};

} // namespace bass
