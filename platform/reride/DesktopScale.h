// The desktop's scale for a new window: how many pixels the user's desktop
// gives a point (1 at 96 dots per inch, 2 on a "200 %" display). SDL 2 does
// not report it on X11, where desktops publish it as the Xft.dpi resource on
// the root window; on Wayland the compositor scales the drawable itself.
#pragma once

#include <string>

namespace reride {

// The scale in X resources text (the root window's RESOURCE_MANAGER
// property: "name:\tvalue" lines); 1 when it names no usable Xft.dpi.
double ScaleFromXResources(const std::string& resources);

// The scale of the X display SDL uses, 1 elsewhere or when unknown.
double DesktopScale();

} // namespace reride
