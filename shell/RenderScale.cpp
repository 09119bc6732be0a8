/*
 * Reads the renderscale setting strictly: the whole text must be "auto", in any case, or one
 * number.
 */
#include "RenderScale.h"

#include <charconv>
#include <cmath>
#include <strings.h>

std::optional<float> ParseRenderScale(const std::string& text)
{
    if (strcasecmp(text.c_str(), "auto") == 0)
        return 0.0f;
    // Read the same whatever the locale's decimal separator.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts "nan", which slips through both range comparisons, hence isfinite; "0.5x"
    // leaves stop short of end.
    if (error != std::errc() || stop != end || !std::isfinite(value) || value <= 0 || value > 1)
        return std::nullopt;
    return static_cast<float>(value);
}
