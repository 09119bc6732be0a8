// The desktop's scale as X desktops publish it: Xft.dpi among the root
// window's resources.
#include <gtest/gtest.h>

#include "reride/DesktopScale.h"

namespace {

TEST(DesktopScale, ReadsXftDpiFromTheResources)
{
    const struct {
        const char* resources;
        double scale;
    } cases[] = {
        {"", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {"Xft.dpi: 144", 1.5},               // no line end, spaces
        {"Xft.dpi:\t120.0\n", 1.25},         // fractional scales
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2}, // the last one wins
        {"*dpi:\t192\n", 1},                 // not the key desktops set
        {"Xft.dpiX:\t192\n", 1},
        {"Xft.dpi:\tlarge\n", 1},
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\t-96\n", 1},
        {"Xft.dpi:\t1e9\n", 1},
        {"Xft.dpi:\n", 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.scale, reride::ScaleFromXResources(c.resources)) << c.resources;
}

} // namespace
