#include "Noise.h"

#include <cmath>

namespace fxart {

namespace {

uint32_t Mix(uint32_t a, uint32_t b, uint32_t seed)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Quintic, so the noise has no visible creases along the lattice lines.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

float Hash01(uint32_t a, uint32_t b, uint32_t seed)
{
    return (Mix(a, b, seed) >> 8) * (1.0f / 16777216.0f);
}

float Noise::At(float x, float y) const
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float dx = x - fx, dy = y - fy;
    auto corner = [&](int cx, int cy) {
        const float angle = Hash01(static_cast<uint32_t>(ix + cx), static_cast<uint32_t>(iy + cy), seed_) * 6.2831853f;
        return std::cos(angle) * (dx - cx) + std::sin(angle) * (dy - cy);
    };
    const float u = Fade(dx), v = Fade(dy);
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * u;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * u;
    // Unit gradients reach at most about 0.71; scale towards the full range.
    return (top + (bottom - top) * v) * 1.41f;
}

float Noise::Fractal(float x, float y, int octaves, float gain) const
{
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is offset so their lattices never line up.
        sum += amplitude * At(x * frequency + i * 17.31f, y * frequency - i * 9.77f);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return sum / total;
}

} // namespace fxart
