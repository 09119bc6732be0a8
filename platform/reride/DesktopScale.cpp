/*
 * Works out a scale factor from the X display's resource text. DesktopScale fetches the text and
 * hands it to ScaleFromXResources, which needs no display and does all the parsing. Every failure
 * along the way ends in a scale of 1.
 */
#include "DesktopScale.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <X11/Xlib.h>

namespace reride {

namespace {

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

} // namespace

double ScaleFromXResources(const std::string& resources)
{
    double dpi = 0;
    size_t start = 0;
    while (start < resources.size()) {
        size_t end = resources.find('\n', start);
        // The last line may lack its line end.
        if (end == std::string::npos)
            end = resources.size();
        const std::string line = resources.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || Trim(line.substr(0, colon)) != "Xft.dpi")
            continue;
        const std::string value = Trim(line.substr(colon + 1));
        double parsed = 0;
        const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The number must fill the whole value, so "96dpi" is ignored and an earlier good value
        // stays. from_chars does not depend on the locale's decimal point.
        if (error == std::errc() && stop == value.data() + value.size())
            dpi = parsed; // the last one wins, as in the resource database
    }
    // Beyond 8 x it is no desktop scale but a broken setting.
    if (!(dpi >= 48 && dpi <= 96 * 8))
        return 1;
    // 144 gives 1.5, and the lowest accepted value, 48, gives 0.5.
    return dpi / 96;
}

double DesktopScale()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const char* resources = XResourceManagerString(display);
    // Parsed before the display is closed, because the resource string belongs to the display.
    const double scale = ScaleFromXResources(resources ? resources : "");
    XCloseDisplay(display);
    return scale;
}

} // namespace reride
