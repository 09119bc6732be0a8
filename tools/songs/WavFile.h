// Writes rendered songs as 16-bit stereo WAV files, so a composer can look at
// (and, elsewhere, listen to) what the compiler made.
#pragma once

#include <string>
#include <vector>

namespace songs {

// `audio` is interleaved stereo in -1..1; louder samples are clipped.
void WriteWav(const std::string& path, const std::vector<float>& audio, int rate);

} // namespace songs
