/*
 * Turns the per-order lengths of a timed song into a running table of start times, then answers
 * queries from it. The constructor adds the lengths up in seconds, and FromSource parses and times
 * a score file to feed it. Rounding to milliseconds happens only in the answers, so it does not
 * pile up from order to order.
 */
#include "SongClock.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "songs/SongParser.h"

namespace introart {

namespace {

uint32_t Milliseconds(double seconds)
{
    return static_cast<uint32_t>(std::lround(seconds * 1000.0));
}

} // namespace

SongClock::SongClock(const songs::SongTiming& timing)
{
    double at = 0.0;
    for (const songs::OrderTiming& order : timing.orders) {
        starts_.push_back(at);
        rows_.push_back(order.rows);
        // An order without rows gets zero, which avoids a division by zero.
        rowSeconds_.push_back(order.rows > 0 ? order.seconds / order.rows : 0.0);
        at += order.seconds;
    }
    end_ = at;
}

SongClock SongClock::FromSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    try {
        return SongClock(songs::TimeSong(songs::ParseSong(text)));
    } catch (const songs::SongError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

uint32_t SongClock::OrderStart(int order) const
{
    if (order < 0)
        return 0;
    if (order >= GetOrderCount())
        return Milliseconds(end_);
    return Milliseconds(starts_[static_cast<size_t>(order)]);
}

uint32_t SongClock::RowStart(int order, int row) const
{
    if (order < 0 || order >= GetOrderCount())
        return OrderStart(order);
    const size_t o = static_cast<size_t>(order);
    // With 64 rows in 2 seconds, row 16 lies 500 ms in; negative rows count as row 0.
    return Milliseconds(starts_[o] + rowSeconds_[o] * (row > 0 ? row : 0));
}

int SongClock::RowsIn(int order) const
{
    return order >= 0 && order < GetOrderCount() ? rows_[static_cast<size_t>(order)] : 0;
}

} // namespace introart
