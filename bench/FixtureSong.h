// The song the sound benchmarks mix when no real one is given: eight voices
// of a sine sample over sixteen 64-row patterns, about two minutes, so that
// every benchmark measures the same kind of work.
#pragma once

#include <cstdint>
#include <vector>

namespace qmbench {

// An XM module. The steps vary the melody (notes move by orderStep per
// order and channelStep per channel), so two benchmarks can use different
// songs of the same weight.
std::vector<uint8_t> FixtureSong(int orderStep = 5, int channelStep = 7);

} // namespace qmbench
