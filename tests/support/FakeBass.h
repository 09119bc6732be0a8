// A stand-in for the sound library in tests of the code that drives it: the
// calls are recorded, and a test sets what they answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bass/bass.h"

namespace qmtest {

struct FakeBass {
    std::vector<std::string> calls;
    bool initResult = true;
    // BASS_MusicLoad refuses data that begins with this text.
    std::string refusePrefix = "BAD";
    HMUSIC nextHandle = 1;
    uint32_t position = 0;                     // order | row << 16
    double played = 0;                         // seconds of sound the output took
    uint32_t active = BASS_ACTIVE_PLAYING;     // what BASS_ChannelIsActive reports
    int volume = 100;
    // BASS_ChannelSetPosition refuses rows above this (a shorter pattern).
    uint32_t lastRow = 0xFFFF;
    // Bytes handed to the last BASS_MusicLoad, copied while the call ran.
    std::vector<uint8_t> lastLoaded;

    void Reset() { *this = FakeBass(); }
    size_t Count(const std::string& prefix) const;
};

FakeBass& Bass();

} // namespace qmtest
