/*
 * Walks the play order row by row as a player would and adds up the time each row takes. Speed,
 * BPM and the row to start on carry over from one order to the next, so the orders must be visited
 * in sequence.
 */
#include "songs/SongTiming.h"

namespace songs {

SongTiming TimeSong(const Song& song)
{
    SongTiming timing;
    int speed = song.speed, bpm = song.bpm, startRow = 0;
    for (size_t o = 0; o < song.order.size(); ++o) {
        const Pattern& p = song.patterns[static_cast<size_t>(song.order[o])];
        OrderTiming t;
        t.pattern = song.order[o];
        int nextStart = 0;
        for (int row = startRow < p.rows ? startRow : 0; row < p.rows; ++row) {
            int delay = 0;
            bool broken = false;
            for (int ch = 0; ch < p.channels; ++ch) {
                const Cell& c = p.At(row, ch);
                // A zero parameter changes nothing, and on one row the rightmost channel's value
                // wins.
                if (c.effect == 0xF && c.param)
                    (c.param < 32 ? speed : bpm) = c.param;
                else if (c.effect == 0xD) {
                    broken = true;
                    // The parameter's hex digits read as decimal: 0x12 starts the next order at
                    // row 12.
                    nextStart = (c.param >> 4) * 10 + (c.param & 0xF);
                } else if (c.effect == 0xE && (c.param >> 4) == 0xE)
                    delay = c.param & 0xF;
            }
            // A tick lasts 2.5 / BPM seconds: FT2 runs its clock at BPM * 2 / 5 Hz.
            t.seconds += speed * (1 + delay) * 2.5 / bpm;
            ++t.rows;
            if (broken)
                break;
        }
        startRow = nextStart;
        timing.seconds += t.seconds;
        timing.orders.push_back(t);
    }
    timing.lastOrder = static_cast<int>(song.order.size()) - 1;
    timing.secondsPerOrder = timing.orders.empty() ? 0.0 : timing.seconds / static_cast<double>(timing.orders.size());
    return timing;
}

} // namespace songs
