// What the sound benchmarks share: the song they mix when no real one is
// given (eight voices of a sine sample over sixteen 64-row patterns, about two
// minutes), and libopenmpt set up alone as the sound engine sets it up for
// the player, the yardstick they measure the engine against.
#pragma once

#include <cstdint>
#include <vector>

#include <libopenmpt/libopenmpt.h>

namespace qmbench {

// An XM module. The steps vary the melody (notes move by orderStep per
// order and channelStep per channel), so two benchmarks can use different
// songs of the same weight.
std::vector<uint8_t> FixtureSong(int orderStep = 5, int channelStep = 7);

// The module with the player's settings: windowed-sinc interpolation,
// recommended volume ramping, played once and stopped at its end. Null when
// libopenmpt does not take the bytes; the caller destroys it.
openmpt_module* OpenAsThePlayer(const std::vector<uint8_t>& bytes);

} // namespace qmbench
