// How long a song and each of its orders play, worked out from the score the
// way an XM player counts ticks (speed and tempo changes, pattern breaks and
// delays), for the jukebox settings' `len` and `skip` and the --info report.
#pragma once

#include <vector>

#include "songs/Song.h"

namespace songs {

struct OrderTiming {
    int pattern = 0;
    int rows = 0; // rows played, fewer than the pattern's if a break cuts it short
    double seconds = 0.0;
};

struct SongTiming {
    std::vector<OrderTiming> orders;
    double seconds = 0.0;
    double secondsPerOrder = 0.0; // the average, which the jukebox skips by
    int lastOrder = 0;
};

SongTiming TimeSong(const Song& song);

} // namespace songs
