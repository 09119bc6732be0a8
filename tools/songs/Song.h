// The song as its text source describes it: header, instrument recipes,
// patterns of cells and the order list. The parser fills it in and the
// compiler turns it into an XM module; this unit knows neither file format.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace songs {

// A fault in a song source, tied to the line that caused it.
class SongError : public std::runtime_error {
public:
    SongError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

enum class Wave { Sine, Saw, Square, Triangle, Noise, Fm, Pluck, Metal, Additive };

// One sound source of an instrument; the layers of an instrument are summed.
struct Layer {
    Wave wave = Wave::Sine;
    double level = 1.0;
    double ratio = 1.0;  // frequency as a multiple of the root note's
    double hz = 0.0;     // a fixed frequency instead, for unpitched sounds
    double detune = 0.0; // cents
    int voices = 1;      // unison copies spread over `spread` cents
    double spread = 0.0;
    double pw = 0.5;     // pulse width of square
    double attack = 0.0; // seconds of linear rise
    double hold = 0.0;   // seconds at full level before the decay
    double decay = 0.0;  // seconds to fall 60 dB; 0 keeps the level
    double pitch = 0.0;  // semitones above the final pitch at the start...
    double glide = 0.05; // ...falling away with this time constant
    double lp = 0.0, hp = 0.0, q = 0.707;       // the layer's own filters
    double index = 0.0, mratio = 1.0, idecay = 0.0; // FM: depth, modulator/carrier frequency, depth's 60 dB fall
    double damp = 0.5, pick = 1.0;               // pluck: string damping, brightness of the pick
    double stretch = 0.0;                        // additive: inharmonic stretch of the partials
    std::vector<double> amps;                    // additive: partial levels
    unsigned seed = 1;
};

enum class FilterType { None, Low, High, Band };

// The instrument's overall filter, whose cutoff can start `env` Hz higher and
// fall back with the 60 dB time `edecay`.
struct Filter {
    FilterType type = FilterType::None;
    double cutoff = 0.0, q = 0.707, env = 0.0, edecay = 0.0;
};

struct EnvelopePoint {
    int tick = 0;
    int value = 0;
};

// An XM envelope as the player runs it, in ticks.
struct Envelope {
    std::vector<EnvelopePoint> points;
    int sustain = -1, loopStart = -1, loopEnd = -1;
};

struct Instrument {
    std::string name;
    int line = 0;
    int rate = 44100;
    std::vector<int> roots{48}; // semitones from C-0; one sample is made per root
    double length = 1.0;        // seconds
    double loopStart = -1.0, loopEnd = -1.0, xfade = 0.0;
    std::vector<Layer> layers;
    Filter filter;
    double drive = 0.0;
    int volume = 64, pan = 128;
    Envelope volumeEnvelope, panEnvelope;
    int fadeout = 0;
    int vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

constexpr int kNoteOff = 97; // XM notes are 1 (C-0) to 96 (B-7)

struct Cell {
    uint8_t note = 0;
    uint8_t instrument = 0; // 1-based, 0 for none
    uint8_t volume = 0;     // the raw volume column byte
    uint8_t effect = 0, param = 0;
};

struct Pattern {
    std::string name;
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells; // row by row
    const Cell& At(int row, int channel) const { return cells[static_cast<size_t>(row) * channels + channel]; }
    Cell& At(int row, int channel) { return cells[static_cast<size_t>(row) * channels + channel]; }
};

struct Song {
    std::string title;
    int speed = 6, bpm = 125, channels = 8, restart = 0;
    double peak = 0.8; // loudest output sample the compiler aims for, full scale = 1
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> order;
};

} // namespace songs
