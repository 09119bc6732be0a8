/*
 * Renders an instrument's recipe to float samples, one for each root note. Every layer is
 * generated on its own with its filters and envelope, then the layers are summed and the mix goes
 * through the instrument's filter, drive and DC removal. After that the sample is either cut and
 * crossfaded for looping or trimmed and faded out. Normalizing comes last, because it needs the
 * peak of all the roots. Random numbers come only from seeds in the recipe, and filter and
 * oscillator state lives no longer than one render, so equal recipes repeat their result.
 */
#include "songs/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace songs {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small, fixed generator so that noise is the same everywhere.
class Random {
public:
    // The multiplier is odd, so different seeds always give different starting states.
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    double Next() // -1..1
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Divides the 32-bit state by 2^31 and shifts it down: 0x80000000 gives 0.0.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Removes the step of a naive saw or square at its discontinuity, which would
// otherwise alias into audible whistles on high notes.
double PolyBlep(double t, double dt)
{
    // `t` is the phase in 0..1 and `dt` its step per sample. The result climbs from -1 to 0 just
    // after the wrap and from 0 to 1 just before it. A saw at phase 0 becomes -1 - (-1) = 0 and
    // one just below 1 becomes 1 - 1 = 0, so both sides meet in the middle. `dt` must stay below
    // 0.5 or the two zones overlap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Zero-delay-feedback state variable filter: stays stable while its cutoff
// sweeps every sample, which drum and pluck envelopes need.
class Svf {
public:
    Svf(FilterType type, double q) : type_(type), k_(1.0 / q) {}
    double Process(double x, double cutoff, double rate)
    {
        // The tangent below shoots up towards half the sample rate, so the cutoff stops short of
        // it. The lower bound catches envelopes that push the cutoff to zero or below.
        const double fc = std::clamp(cutoff, 10.0, rate * 0.49);
        const double g = std::tan(kPi * fc / rate);
        const double a1 = 1.0 / (1.0 + g * (g + k_)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        // The two integrators carry over between calls, so one Svf serves one signal, fed in
        // sample order.
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (type_) {
        case FilterType::Low: return v2;
        case FilterType::High: return x - k_ * v1 - v2;
        case FilterType::Band: return v1;
        case FilterType::None: break;
        }
        return x;
    }

private:
    FilterType type_;
    double k_;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Level after `t` seconds of a fall of 60 dB per `t60` seconds.
double Fall(double t, double t60)
{
    // At t = t60 the level is 10^-3, which is -60 dB. A t60 of zero or less means no fall at all.
    return t60 > 0.0 ? std::pow(10.0, -3.0 * t / t60) : 1.0;
}

double Envelope(const Layer& l, double t)
{
    // With no attack this test fails at t = 0, so the division never sees a zero. For attack 0.01,
    // hold 0.05 and decay 0.3, the level at 0.36 s is Fall(0.3, 0.3) = 0.001.
    if (t < l.attack)
        return t / l.attack;
    t -= l.attack;
    if (t < l.hold)
        return 1.0;
    return Fall(t - l.hold, l.decay);
}

// Takes cents and returns a frequency ratio: 1200 gives 2, and -1200 gives 0.5.
double Semitones(double cents)
{
    return std::pow(2.0, cents / 1200.0);
}

// Karplus-Strong: a noise burst circulating in a delay line one period long,
// losing its highs on each pass like a plucked string.
std::vector<double> Pluck(const Layer& l, double freq, int rate, size_t n)
{
    std::vector<double> out(n, 0.0);
    const double brightness = std::clamp(1.0 - l.damp * 0.5, 0.5, 1.0); // 0.5 = plain two-point average
    // The loop filter delays by (1 - brightness) samples; the delay line makes up the rest of a period.
    const double delay = std::max(2.0, rate / freq - (1.0 - brightness));
    const double t60 = l.decay > 0.0 ? l.decay : 2.0;
    // The string makes freq * t60 passes in t60 seconds, so each pass loses an equal share of the
    // 60 dB. At 100 Hz and 2 s that is 200 passes at about 0.966.
    const double loss = std::pow(10.0, -3.0 / (freq * t60));
    Random random(l.seed);
    const size_t burst = static_cast<size_t>(delay) + 1;
    std::vector<double> excite(burst);
    double smooth = 0.0;
    const double pick = std::clamp(l.pick, 0.05, 1.0);
    for (double& e : excite) {
        // A one-pole low-pass over the noise: pick 1 leaves it raw, smaller values give a duller
        // attack.
        smooth += pick * (random.Next() - smooth);
        e = smooth;
    }
    double mean = 0.0;
    for (double e : excite)
        mean += e;
    mean /= static_cast<double>(burst);
    for (double& e : excite)
        e -= mean; // a DC offset would circulate forever
    // The slack over the delay keeps the oldest sample still needed from being overwritten in the
    // ring.
    const size_t size = static_cast<size_t>(delay) + 4;
    std::vector<double> line(size, 0.0);
    double previous = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double readPos = static_cast<double>(i) - delay;
        double delayed = 0.0;
        if (readPos >= 0.0) {
            const size_t a = static_cast<size_t>(readPos);
            const double frac = readPos - static_cast<double>(a);
            delayed = line[a % size] * (1.0 - frac) + line[(a + 1) % size] * frac;
        }
        const double filtered = brightness * delayed + (1.0 - brightness) * previous;
        previous = delayed;
        // The burst feeds the line for about one period; from then on only the recirculated signal
        // sounds.
        const double y = (i < burst ? excite[i] : 0.0) + loss * filtered;
        line[i % size] = y;
        out[i] = y;
    }
    return out;
}

std::vector<double> RenderLayer(const Layer& l, double rootFreq, int rate, size_t n)
{
    // A layer with a fixed frequency ignores the root and sounds the same in every sample.
    const double base = l.hz > 0.0 ? l.hz : rootFreq * l.ratio;
    std::vector<double> out(n, 0.0);
    const double nyquist = rate * 0.5;
    if (l.wave == Wave::Pluck) {
        out = Pluck(l, base * Semitones(l.detune), rate, n);
    } else if (l.wave == Wave::Noise) {
        Random random(l.seed);
        for (double& s : out)
            s = random.Next();
    } else {
        Random phases(l.seed);
        const int voices = std::max(1, l.voices);
        // Detuned voices drift apart and add up in power rather than amplitude, so the square root
        // keeps the loudness roughly even.
        const double voiceLevel = 1.0 / std::sqrt(static_cast<double>(voices));
        static const double kMetalRatios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
        for (int v = 0; v < voices; ++v) {
            // Spreads the voices evenly about the centre: three voices over 20 cents sit at -10, 0
            // and +10.
            const double offset = voices > 1 ? l.spread * (static_cast<double>(v) / (voices - 1) - 0.5) : 0.0;
            const double voiceFreq = base * Semitones(l.detune + offset);
            // Several voices start at random phases so that their peaks do not pile up at the
            // onset; a single one starts at phase 0.
            double phase = voices > 1 ? (phases.Next() + 1.0) * 0.5 : 0.0;
            double modPhase = 0.0;
            double metal[6] = {};
            std::vector<double> partialPhase(l.amps.size(), 0.0);
            for (size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / rate;
                // The bend starts `pitch` semitones away and dies out exponentially: with pitch 12
                // it begins an octave up and is about 4.4 semitones up after `glide` seconds.
                // `glide` must not be zero when `pitch` is set.
                const double bend = l.pitch != 0.0 ? std::pow(2.0, l.pitch * std::exp(-t / l.glide) / 12.0) : 1.0;
                const double f = voiceFreq * bend;
                const double dt = std::min(f / rate, 0.49);
                double s = 0.0;
                switch (l.wave) {
                case Wave::Sine: s = std::sin(2.0 * kPi * phase); break;
                case Wave::Saw: s = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
                case Wave::Square: {
                    // The phase measured from the falling edge at `pw`, which needs the opposite
                    // correction to the rising edge at 0. Adding 1 keeps the argument of fmod from
                    // going negative.
                    const double shifted = std::fmod(phase + 1.0 - l.pw, 1.0);
                    s = (phase < l.pw ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
                    break;
                }
                case Wave::Triangle: s = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
                case Wave::Fm: {
                    const double depth = l.index * Fall(t, l.idecay);
                    s = std::sin(2.0 * kPi * phase + depth * std::sin(2.0 * kPi * modPhase));
                    modPhase += f * l.mratio / rate;
                    modPhase -= std::floor(modPhase);
                    break;
                }
                case Wave::Metal:
                    // Six square waves at inharmonic ratios, each with its own phase, averaged.
                    for (int k = 0; k < 6; ++k) {
                        s += metal[k] < 0.5 ? 1.0 : -1.0;
                        metal[k] += f * kMetalRatios[k] / rate;
                        metal[k] -= std::floor(metal[k]);
                    }
                    s /= 6.0;
                    break;
                case Wave::Additive:
                    for (size_t k = 0; k < l.amps.size(); ++k) {
                        const double h = static_cast<double>(k + 1);
                        // Stretch sharpens the higher partials as stiff strings do: at 0.001 the
                        // tenth sits at about 10.49 times the fundamental instead of 10.
                        const double pf = f * h * std::sqrt(1.0 + l.stretch * h * h);
                        // Partials near half the sample rate are muted because they would alias.
                        // Their phase still advances, so one that a falling bend brings back into
                        // range resumes in step.
                        if (pf < nyquist * 0.95)
                            s += l.amps[k] * std::sin(2.0 * kPi * partialPhase[k]);
                        partialPhase[k] += pf / rate;
                        partialPhase[k] -= std::floor(partialPhase[k]);
                    }
                    break;
                case Wave::Noise:
                case Wave::Pluck: break;
                }
                out[i] += s * voiceLevel;
                phase += f / rate;
                phase -= std::floor(phase);
            }
        }
    }
    if (l.lp > 0.0) {
        Svf f(FilterType::Low, l.q);
        for (double& s : out)
            s = f.Process(s, l.lp, rate);
    }
    if (l.hp > 0.0) {
        Svf f(FilterType::High, l.q);
        for (double& s : out)
            s = f.Process(s, l.hp, rate);
    }
    // A plucked string already decays inside its delay line, so only the attack applies here; the
    // full envelope would make it decay twice.
    const bool stringDecays = l.wave == Wave::Pluck;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        out[i] *= l.level * (stringDecays ? (t < l.attack ? t / l.attack : 1.0) : Envelope(l, t));
    }
    return out;
}

// Blends the end of the loop into the audio just before its start, so the
// jump back lands where the waveform already is: no click, no gap.
void CrossfadeLoop(std::vector<double>& s, size_t start, size_t end, size_t fade)
{
    // The weights' squares sum to 1, which holds the power level through the blend. The last
    // blended sample is almost purely s[start - 1], so s[start] follows it naturally. `fade` must
    // not exceed `start`.
    for (size_t i = 0; i < fade; ++i) {
        const double w = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        const double a = std::cos(w * kPi * 0.5), b = std::sin(w * kPi * 0.5);
        s[end - fade + i] = a * s[end - fade + i] + b * s[start - fade + i];
    }
    s.resize(end);
}

SynthSample RenderRoot(const Instrument& ins, int root)
{
    const int rate = ins.rate;
    const size_t n = static_cast<size_t>(std::llround(ins.length * rate));
    const double freq = NoteFrequency(root);
    std::vector<double> mix(n, 0.0);
    for (const Layer& l : ins.layers) {
        const std::vector<double> layer = RenderLayer(l, freq, rate, n);
        for (size_t i = 0; i < n; ++i)
            mix[i] += layer[i];
    }
    if (ins.filter.type != FilterType::None) {
        Svf f(ins.filter.type, ins.filter.q);
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The cutoff begins at cutoff + env and sinks towards cutoff: 500 and 3000 start at
            // 3500 Hz and reach 503 Hz after `edecay` seconds.
            mix[i] = f.Process(mix[i], ins.filter.cutoff + ins.filter.env * Fall(t, ins.filter.edecay), rate);
        }
    }
    if (ins.drive > 0.0) {
        // Dividing by tanh(drive) keeps an input of 1 at 1, so drive adds saturation without
        // lowering full scale.
        const double norm = std::tanh(ins.drive);
        for (double& s : mix)
            s = std::tanh(ins.drive * s) / norm;
    }
    // A DC offset would shift the player's mix and thump at every note start.
    double x1 = 0.0, y1 = 0.0;
    // The feedback of a high-pass with its corner near 8 Hz. It runs before the loop is blended,
    // since a filter with memory would disturb the finished seam.
    const double r = 1.0 - 2.0 * kPi * 8.0 / rate;
    for (double& s : mix) {
        const double y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = y;
    }
    SynthSample out;
    if (ins.loopStart >= 0.0) {
        const size_t start = static_cast<size_t>(std::llround(ins.loopStart * rate));
        const size_t end = std::min(n, static_cast<size_t>(std::llround(ins.loopEnd * rate)));
        // The fade reads audio from before the loop, so it can be no longer than what lies there.
        CrossfadeLoop(mix, start, end, std::min(start, static_cast<size_t>(std::llround(ins.xfade * rate))));
        out.loopStart = static_cast<int>(start);
        out.loopEnd = static_cast<int>(end);
    } else {
        // Drop the inaudible tail, then close with a short fade so the sample never stops on a step.
        double peak = 0.0;
        for (double s : mix)
            peak = std::max(peak, std::fabs(s));
        size_t last = mix.size();
        // The threshold is 80 dB below the peak. A silent mix has peak 0, so nothing compares
        // below it and the length stays.
        while (last > 1 && std::fabs(mix[last - 1]) < peak * 1e-4)
            --last;
        mix.resize(last);
        const size_t fade = std::min(mix.size(), static_cast<size_t>(rate / 200));
        for (size_t i = 0; i < fade; ++i)
            mix[mix.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    out.data.assign(mix.begin(), mix.end());
    return out;
}

} // namespace

double NoteFrequency(double semitones)
{
    // A-4 is semitone 4 * 12 + 9 = 57; 69 gives 880 Hz.
    return 440.0 * std::pow(2.0, (semitones - 57.0) / 12.0);
}

std::vector<SynthSample> Synthesize(const Instrument& ins)
{
    std::vector<SynthSample> samples;
    float peak = 0.0f;
    for (int root : ins.roots) {
        samples.push_back(RenderRoot(ins, root));
        for (float s : samples.back().data)
            peak = std::max(peak, std::fabs(s));
    }
    // One divisor for all the roots preserves their relative loudness. Silence is left alone, as
    // it would divide by zero.
    if (peak > 0.0f)
        for (SynthSample& s : samples)
            for (float& v : s.data)
                v /= peak;
    return samples;
}

} // namespace songs
