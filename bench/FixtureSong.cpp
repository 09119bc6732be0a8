#include "FixtureSong.h"

#include "XmWriter.h"

namespace qmbench {

std::vector<uint8_t> FixtureSong(int orderStep, int channelStep)
{
    qmtest::XmSong song;
    song.channels = 8;
    song.sample = qmtest::SineSample(32, 12000);
    for (int order = 0; order < 16; ++order) {
        song.orders.push_back(static_cast<uint8_t>(order));
        qmtest::XmPattern pattern;
        pattern.rows = 64;
        for (int row = 0; row < 64; row += 2)
            for (int channel = 0; channel < song.channels; ++channel)
                if ((row / 2 + channel) % 4 == 0) {
                    qmtest::XmCell& cell = pattern.At(row, channel, song.channels);
                    cell.note = static_cast<uint8_t>(37 + (order * orderStep + row + channel * channelStep) % 36);
                    cell.instrument = 1;
                    cell.volume = static_cast<uint8_t>(0x10 + 0x20 + (row % 32));
                }
        song.patterns.push_back(pattern);
    }
    return qmtest::WriteXm(song);
}

} // namespace qmbench
