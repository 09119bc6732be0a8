// When each pattern order and row of a song plays, in milliseconds from the
// song's start, worked out from its score with the song tools' own timing.
// The intro is cut to these times, so it stays in step when a song changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "songs/SongTiming.h"

namespace introart {

class SongClock {
public:
    explicit SongClock(const songs::SongTiming& timing);
    // Reads and times the song source; throws std::runtime_error naming the
    // file and the fault.
    static SongClock FromSource(const std::string& path);

    int GetOrderCount() const { return static_cast<int>(starts_.size()); }
    // The start of an order; the order count gives the song's end.
    uint32_t OrderStart(int order) const;
    // A row within an order, the order's rows taken as evenly spaced. Rows
    // past the order's end continue at the same pace.
    uint32_t RowStart(int order, int row) const;
    int RowsIn(int order) const;

private:
    std::vector<double> starts_; // seconds
    std::vector<double> rowSeconds_;
    std::vector<int> rows_;
    double end_ = 0.0;
};

} // namespace introart
