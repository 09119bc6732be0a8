#include "skin/Zoom.h"

namespace skin {

std::string ZoomedFile(const std::string& name, int k)
{
    if (k == 1)
        return name;
    const std::string suffix = "@" + std::to_string(k) + "x";
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

} // namespace skin
