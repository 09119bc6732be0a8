/*
 * Renders an XM module block by block through libopenmpt, tracking the loudest sample and the
 * frames played until the song ends or the limit is reached.
 */
#include "songs/Render.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include <libopenmpt/libopenmpt.hpp>

namespace songs {

RenderResult RenderXm(const std::vector<uint8_t>& xm, int rate, double limitSeconds, bool keepAudio)
{
    std::ostringstream log;
    openmpt::module module(xm, log);
    RenderResult result;
    result.duration = module.get_duration_seconds();
    const size_t chunk = 4096;
    std::vector<float> buffer(chunk * 2);
    const size_t limit = static_cast<size_t>(limitSeconds * rate);
    size_t frames = 0;
    // The limit is checked only between blocks, so the result can overrun it: one second at 44100
    // Hz takes 11 full blocks, 45056 frames.
    while (frames < limit) {
        const size_t got = module.read_interleaved_stereo(rate, chunk, buffer.data());
        // The library returns zero frames once the song has ended.
        if (got == 0) {
            result.ended = true;
            break;
        }
        for (size_t i = 0; i < got * 2; ++i)
            result.peak = std::max(result.peak, static_cast<double>(std::fabs(buffer[i])));
        if (keepAudio)
            result.audio.insert(result.audio.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got * 2));
        frames += got;
    }
    result.seconds = static_cast<double>(frames) / rate;
    return result;
}

} // namespace songs
