// Makes an instrument's sample from its recipe: oscillators, noise, FM,
// additive partials, plucked strings and metallic clusters, shaped by
// envelopes and filters. Deterministic, so a song compiles to the same bytes
// on every machine.
#pragma once

#include <vector>

#include "songs/Song.h"

namespace songs {

struct SynthSample {
    std::vector<float> data;       // peak 1 across all of an instrument's samples
    int loopStart = -1, loopEnd = -1; // in samples, end exclusive; -1 when not looped
};

// One sample per root of `ins`, in the order of its roots.
std::vector<SynthSample> Synthesize(const Instrument& ins);

// The frequency of a note counted in semitones from C-0, with A-4 at 440 Hz.
double NoteFrequency(double semitones);

} // namespace songs
