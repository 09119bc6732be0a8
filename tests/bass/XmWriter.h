// A tiny writer of FastTracker 2 (XM) modules for the sound library's tests
// and benchmarks: patterns of plain cells and one instrument holding one
// synthesized sample, with speed and tempo set so the song's length is known.
#pragma once

#include <cstdint>
#include <vector>

namespace qmtest {

// XM note numbers: 1 is C-0, 49 is C-4 (the sample's own rate), 97 is key-off.
constexpr uint8_t kNoteC4 = 49;
constexpr uint8_t kKeyOff = 97;

struct XmCell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0; // volume column byte, 0 for none
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct XmPattern {
    int rows = 16;
    std::vector<XmCell> cells; // row-major, rows x channels; resized by the writer

    XmCell& At(int row, int channel, int channels);
};

struct XmSong {
    int channels = 2;
    int speed = 6;  // ticks per row
    int tempo = 125; // BPM: one tick lasts 2.5 / tempo seconds
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<int16_t> sample; // 16-bit sample of instrument 1; empty for none
    bool loopSample = true;      // forward loop over the whole sample
};

std::vector<uint8_t> WriteXm(const XmSong& song);

// One period of a sine, `period` frames long, at amplitude `peak`.
std::vector<int16_t> SineSample(int period, int16_t peak);

// A song of `orders` orders, each its own pattern of `rows` rows, where
// channel 0 strikes a looped sine (period 32, so C-4 sounds at 8363 / 32 Hz)
// on the first row of every pattern.
XmSong ToneSong(int orders, int rows, int speed, int tempo);

// Frames one row lasts at `rate` Hz.
double FramesPerRow(const XmSong& song, int rate);

} // namespace qmtest
