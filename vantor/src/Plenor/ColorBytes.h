// Float colour components (0 to 1) as the bytes of a 32-bit ARGB colour:
// clamped, times 255, truncated.
#pragma once

#include <cstdint>

namespace plenor {

// Values past either end stick to it; a NaN counts as 0.
inline float Clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

inline uint32_t UnitToByte(float v)
{
    return static_cast<uint32_t>(Clamp01(v) * 255.0f);
}

inline uint32_t PackArgb(float alpha, float red, float green, float blue)
{
    return UnitToByte(alpha) << 24 | UnitToByte(red) << 16 | UnitToByte(green) << 8 | UnitToByte(blue);
}

} // namespace plenor
