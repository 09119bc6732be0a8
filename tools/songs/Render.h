// Plays a module through libopenmpt with the library's default settings, the
// way the jukebox will, to measure what a listener would get: the loudest
// output sample, the playing time and whether the song stops by itself.
#pragma once

#include <cstdint>
#include <vector>

namespace songs {

struct RenderResult {
    double peak = 0.0;       // largest absolute output sample, full scale = 1
    double seconds = 0.0;    // time rendered
    double duration = 0.0;   // libopenmpt's estimate of the song's length
    bool ended = false;      // the song stopped before `limitSeconds`
    std::vector<float> audio; // interleaved stereo, kept only when asked for
};

// Throws std::runtime_error when libopenmpt cannot load `xm`.
RenderResult RenderXm(const std::vector<uint8_t>& xm, int rate, double limitSeconds, bool keepAudio = false);

} // namespace songs
