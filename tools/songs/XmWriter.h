// Writes FastTracker 2 extended modules (XM 1.04), the format the jukebox
// plays: header and order list, packed patterns, instruments with their
// envelopes, and 16-bit samples stored as deltas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace songs {

struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    uint32_t loopStart = 0, loopLength = 0; // in sample frames; length 0 = no loop
    uint8_t volume = 64;
    int8_t finetune = 0; // 1/128 semitone
    uint8_t pan = 128;
    int8_t relativeNote = 0;
};

struct XmEnvelope {
    struct Point {
        uint16_t tick = 0, value = 0;
    };
    std::vector<Point> points; // empty = envelope off
    int sustain = -1, loopStart = -1, loopEnd = -1;
};

struct XmInstrument {
    std::string name;
    uint8_t keymap[96] = {}; // sample index for each note
    XmEnvelope volume, panning;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;
    std::vector<XmSample> samples;
};

struct XmCell {
    uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells; // rows * channels, row by row
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6, bpm = 125, restart = 0;
    std::vector<uint8_t> order;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The module as an XM file. Throws std::invalid_argument for a module the
// format cannot hold (too many channels, rows, orders, instruments...).
std::vector<uint8_t> WriteXm(const XmModule& module);

} // namespace songs
