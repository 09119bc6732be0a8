// Turns a parsed song into an XM module: synthesizes every instrument, tunes
// each sample to its root note, copies the patterns and order, and scales the
// samples so the mix peaks where the song's `peak` asks, measured by playing
// it through libopenmpt rather than guessed from the score.
#pragma once

#include <cstdint>
#include <vector>

#include "songs/Song.h"
#include "songs/XmWriter.h"

namespace songs {

struct CompiledSong {
    std::vector<uint8_t> xm;
    double gain = 1.0;   // the loudest point of every sample, as a fraction of full scale
    double peak = 0.0;   // loudest output sample at kMeasureRate
    double seconds = 0.0; // time libopenmpt played before the song stopped
};

constexpr int kMeasureRate = 44100;

CompiledSong CompileSong(const Song& song);

} // namespace songs
