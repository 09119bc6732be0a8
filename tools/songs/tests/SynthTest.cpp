// Instrument synthesis: every kind of layer renders repeatably at full scale,
// pitched layers sound at their root, and loops wrap without a step.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "songs/Synth.h"

namespace {

using songs::Instrument;
using songs::Layer;
using songs::Wave;

// A half-second, single-layer instrument with one root, so Synthesize returns one sample. Roots
// count from 0, with A-3 as 45, and so lie one below the note numbers of score cells. Additive and
// Fm get the extra settings they need to sound like themselves.
Instrument Recipe(Wave wave, int root = 45)
{
    Instrument ins;
    ins.rate = 22050;
    ins.roots = {root};
    ins.length = 0.5;
    Layer l;
    l.wave = wave;
    if (wave == Wave::Additive)
        l.amps = {1.0, 0.5, 0.25};
    if (wave == Wave::Fm)
        l.index = 2.0;
    ins.layers.push_back(l);
    return ins;
}

// Fundamental from the first autocorrelation peak, between 50 Hz and 1 kHz,
// that comes near the strongest (later peaks at whole periods score as high).
double Pitch(const std::vector<float>& s, int rate)
{
    // Skips the first quarter to stay clear of the attack. At 22050 Hz a half-second sample has
    // 11025 frames, and the highest index read is below 2756 + 5512 + 442 = 8710, so the lagged
    // reads stay inside.
    const size_t from = s.size() / 4, count = s.size() / 2;
    const int lo = rate / 1000, hi = rate / 50;
    std::vector<double> score(static_cast<size_t>(hi) + 2, 0.0);
    double best = 0;
    // Goes one lag beyond each end so that every candidate in the next loop has both neighbours
    // scored.
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += s[i] * s[i + static_cast<size_t>(lag)];
        score[static_cast<size_t>(lag)] = sum;
        best = std::max(best, sum);
    }
    for (size_t lag = static_cast<size_t>(lo); lag <= static_cast<size_t>(hi); ++lag) {
        const double a = score[lag - 1], b = score[lag], c = score[lag + 1];
        // Taking the first peak within 80% of the best avoids picking two or three periods, which
        // would report an octave or more too low.
        if (b >= 0.8 * best && b >= a && b >= c)
            return rate / (static_cast<double>(lag) + 0.5 * (a - c) / (a - 2 * b + c));
    }
    // No peak qualified, and 0 fails the caller's tolerance check.
    return 0.0;
}

TEST(Synth, EveryLayerKindRendersRepeatablyAtFullScale)
{
    for (Wave w : {Wave::Sine, Wave::Saw, Wave::Square, Wave::Triangle, Wave::Noise, Wave::Fm, Wave::Pluck, Wave::Metal, Wave::Additive}) {
        const auto a = songs::Synthesize(Recipe(w));
        const auto b = songs::Synthesize(Recipe(w));
        ASSERT_EQ(1u, a.size());
        // Compared exactly, so even the noise has to come out the same on every call.
        EXPECT_EQ(a[0].data, b[0].data) << static_cast<int>(w);
        float peak = 0;
        for (float v : a[0].data) {
            // Checked before the maximum is taken, because std::max would quietly pass over a NaN
            // here.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_NEAR(1.0f, peak, 1e-6f) << static_cast<int>(w);
    }
}

TEST(Synth, PitchedLayersSoundAtTheirRoot)
{
    for (Wave w : {Wave::Sine, Wave::Saw, Wave::Square, Wave::Fm, Wave::Pluck, Wave::Additive}) {
        for (int root : {45, 52}) { // A-3 and E-4
            const auto s = songs::Synthesize(Recipe(w, root));
            const double expected = songs::NoteFrequency(root);
            // The 0.3% tolerance is about 5 cents. Whole lags alone would be too coarse: near 220
            // Hz, lags 100 and 101 are 1% apart, which is why Pitch fits a parabola through the
            // peak.
            EXPECT_NEAR(expected, Pitch(s[0].data, 22050), expected * 0.003) << static_cast<int>(w) << " root " << root;
        }
    }
}

TEST(Synth, LoopsWrapWithoutAStep)
{
    Instrument ins = Recipe(Wave::Sine, 48);
    // Five spread voices drift against each other, so the wave does not simply repeat at the loop
    // points and the crossfade has real work to do.
    ins.layers[0].voices = 5;
    ins.layers[0].spread = 25;
    ins.length = 1.0;
    ins.loopStart = 0.4;
    ins.loopEnd = 0.9;
    ins.xfade = 0.1;
    const songs::SynthSample s = songs::Synthesize(ins)[0];
    ASSERT_EQ(static_cast<int>(0.4 * 22050), s.loopStart);
    // The loop end is exclusive and the data stops there, dropping what was rendered beyond it.
    ASSERT_EQ(s.data.size(), static_cast<size_t>(s.loopEnd));
    float largestStep = 0;
    for (int i = s.loopStart + 1; i < s.loopEnd; ++i)
        largestStep = std::max(largestStep, std::fabs(s.data[static_cast<size_t>(i)] - s.data[static_cast<size_t>(i) - 1]));
    // On wrapping, the last frame is followed by the one at loopStart. That jump may be no larger
    // than the largest between neighbours inside the loop.
    const float wrapStep = std::fabs(s.data[static_cast<size_t>(s.loopStart)] - s.data[static_cast<size_t>(s.loopEnd) - 1]);
    EXPECT_LE(wrapStep, largestStep);
}

} // namespace
