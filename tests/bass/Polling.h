// Waiting on the sound library's real-time outputs: polls a condition until
// it holds or a generous limit passes, so a slow machine only waits longer.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace qmtest {

inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace qmtest
