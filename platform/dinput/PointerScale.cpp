#include "PointerScale.h"

#include <algorithm>
#include <cmath>

namespace dinput {

double PointerScale::UnitsPerPoint(int windowWidth, int windowHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0)
        return 1;
    // The design's width on screen: the window's, or 4/3 of its height when
    // the window is wider than 4:3.
    const double shown = std::min(static_cast<double>(windowWidth), windowHeight * 4.0 / 3.0);
    return 640.0 / shown;
}

void PointerScale::Apply(int& dx, int& dy, double unitsPerPoint)
{
    const double x = dx * unitsPerPoint + restX_;
    const double y = dy * unitsPerPoint + restY_;
    dx = static_cast<int>(std::trunc(x));
    dy = static_cast<int>(std::trunc(y));
    restX_ = x - dx;
    restY_ = y - dy;
}

} // namespace dinput
