/*
 * Writes a fixed 44-byte header and then the samples, all numbers little-endian through Put.
 */
#include "songs/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace songs {

namespace {

void Put(std::ofstream& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

void WriteWav(const std::string& path, const std::vector<float>& audio, int rate)
{
    std::ofstream out(path, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(audio.size() * 2);
    out.write("RIFF", 4);
    // Counts everything after this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data chunk
    // header and the audio.
    Put(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 2, 2);
    Put(out, static_cast<uint32_t>(rate), 4);
    Put(out, static_cast<uint32_t>(rate) * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, bytes, 4);
    // Clamping comes before the conversion because louder values would not fit 16 bits; -1.0
    // becomes -32767.
    for (float v : audio)
        Put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))), 2);
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

} // namespace songs
