// The codes outside the device's table that callers have passed. The device
// still ignores such a code, but writes the first use of each to the log, so
// that a wrong number shows up once instead of silently drawing something
// else every frame. Shared by the device and the texture shaders it makes
// (a shader may outlive its device).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace vodu {

class UnknownCodes {
public:
    // Passes known through; logs "what code" the first time it is unknown.
    bool Check(bool known, const std::string& what, int64_t code);

private:
    std::set<std::pair<std::string, int64_t>> seen_;
};

} // namespace vodu
