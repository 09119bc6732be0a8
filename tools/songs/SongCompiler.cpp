#include "songs/SongCompiler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "songs/Render.h"
#include "songs/Synth.h"

namespace songs {

namespace {

// XM plays note C-4 of an untuned sample at 8363 Hz. Relative note and
// finetune shift that so the sample's own rate falls on its root note.
void Tune(XmSample& s, int rate, int root)
{
    const double semitones = 12.0 * std::log2(rate / 8363.0) + 48.0 - root;
    const long steps = std::lround(semitones * 128.0);
    long note = steps / 128, fine = steps % 128;
    if (fine > 63) {
        ++note;
        fine -= 128;
    } else if (fine < -64) {
        --note;
        fine += 128;
    }
    if (note < -96 || note > 95)
        throw std::invalid_argument("a sample rate too far from its root note for XM to tune");
    s.relativeNote = static_cast<int8_t>(note);
    s.finetune = static_cast<int8_t>(fine);
}

XmEnvelope Convert(const Envelope& e)
{
    XmEnvelope x;
    for (const EnvelopePoint& p : e.points)
        x.points.push_back({static_cast<uint16_t>(p.tick), static_cast<uint16_t>(p.value)});
    x.sustain = e.sustain;
    x.loopStart = e.loopStart;
    x.loopEnd = e.loopEnd;
    return x;
}

struct Synthesized {
    const Instrument* recipe;
    std::vector<SynthSample> samples;
};

XmModule Assemble(const Song& song, const std::vector<Synthesized>& synth, double gain)
{
    XmModule m;
    m.name = song.title;
    m.channels = song.channels;
    m.speed = song.speed;
    m.bpm = song.bpm;
    m.restart = song.restart;
    for (int o : song.order)
        m.order.push_back(static_cast<uint8_t>(o));
    for (const Pattern& p : song.patterns) {
        XmPattern x;
        x.rows = p.rows;
        for (const Cell& c : p.cells)
            x.cells.push_back({c.note, c.instrument, c.volume, c.effect, c.param});
        m.patterns.push_back(x);
    }
    const double scale = 32767.0 * std::min(gain, 1.0);
    for (const Synthesized& s : synth) {
        const Instrument& ins = *s.recipe;
        XmInstrument x;
        x.name = ins.name;
        // Each note uses the sample whose root lies nearest, so no sample is bent far from where it was made.
        for (int note = 0; note < 96; ++note) {
            size_t best = 0;
            for (size_t r = 1; r < ins.roots.size(); ++r)
                if (std::abs(ins.roots[r] - note) < std::abs(ins.roots[best] - note))
                    best = r;
            x.keymap[note] = static_cast<uint8_t>(best);
        }
        x.volume = Convert(ins.volumeEnvelope);
        x.panning = Convert(ins.panEnvelope);
        x.vibratoType = static_cast<uint8_t>(ins.vibratoType);
        x.vibratoSweep = static_cast<uint8_t>(ins.vibratoSweep);
        x.vibratoDepth = static_cast<uint8_t>(ins.vibratoDepth);
        x.vibratoRate = static_cast<uint8_t>(ins.vibratoRate);
        x.fadeout = static_cast<uint16_t>(ins.fadeout);
        for (size_t r = 0; r < s.samples.size(); ++r) {
            const SynthSample& source = s.samples[r];
            XmSample xs;
            xs.name = ins.name;
            xs.data.reserve(source.data.size());
            for (float v : source.data)
                xs.data.push_back(static_cast<int16_t>(std::clamp(std::lround(v * scale), -32767L, 32767L)));
            if (source.loopStart >= 0) {
                xs.loopStart = static_cast<uint32_t>(source.loopStart);
                xs.loopLength = static_cast<uint32_t>(source.loopEnd - source.loopStart);
            }
            xs.volume = static_cast<uint8_t>(ins.volume);
            xs.pan = static_cast<uint8_t>(ins.pan);
            Tune(xs, ins.rate, ins.roots[r]);
            x.samples.push_back(std::move(xs));
        }
        m.instruments.push_back(std::move(x));
    }
    return m;
}

std::vector<Synthesized> SynthesizeAll(const Song& song)
{
    std::vector<Synthesized> all;
    for (const Instrument& ins : song.instruments)
        all.push_back({&ins, Synthesize(ins)});
    return all;
}

} // namespace

CompiledSong CompileSong(const Song& song)
{
    const std::vector<Synthesized> synth = SynthesizeAll(song);
    CompiledSong out;
    // Samples start at full scale, the loudest a song can be; a song whose mix
    // then peaks too high is scaled down. The mix is linear in the sample data,
    // so one measurement gives the scale and a second settles the rounding.
    for (int pass = 0; pass < 3; ++pass) {
        out.xm = WriteXm(Assemble(song, synth, out.gain));
        const RenderResult r = RenderXm(out.xm, kMeasureRate, 600.0);
        out.peak = r.peak;
        out.seconds = r.seconds;
        if (r.peak <= 0.0 || (r.peak <= song.peak && (out.gain >= 1.0 || r.peak >= song.peak * 0.98)))
            break;
        out.gain = std::min(1.0, out.gain * song.peak / r.peak * 0.995);
    }
    return out;
}

} // namespace songs
