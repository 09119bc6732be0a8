// The qm.ini setting `renderscale`: how many pixels draw the picture, as
// "auto" (the renderer chooses each frame to hold the display's rate) or a
// fixed fraction of the screen's own resolution such as 0.5 or 1.
#pragma once

#include <optional>
#include <string>

// 0 for "auto", the fraction for a number in (0, 1]; nothing for anything
// else.
std::optional<float> ParseRenderScale(const std::string& text);
