// Smooth, seeded randomness for the procedural pictures: lattice gradient
// noise, its fractal sum, and a plain hash for scattering things. The same
// seed gives the same values on every run, so the pictures are reproducible.
#pragma once

#include <cstdint>

namespace fxart {

class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}

    // Smooth noise in about -1..1 with roughly one feature per unit.
    float At(float x, float y) const;
    // Octaves at doubling frequency, each `gain` times as strong as the one
    // before, rescaled back to about -1..1.
    float Fractal(float x, float y, int octaves, float gain = 0.5f) const;

private:
    uint32_t seed_;
};

// A value in [0, 1) fixed by the three integers.
float Hash01(uint32_t a, uint32_t b, uint32_t seed);

} // namespace fxart
