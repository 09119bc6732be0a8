/*
 * Formats findings and hands them to a sink, by default the global log.
 */
#include "LoadReport.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "reride/Debug.h"

namespace plenor {

namespace {

class LogLines : public LoadReport {
public:
    void Finding(const std::string& text) override { reride::dprintf("%s", text.c_str()); }
};

} // namespace

void LoadReport::Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more for the terminator: 3 characters take 4. A formatting error leaves an empty
    // finding.
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    Finding(text.data());
}

LoadReport& LogReport()
{
    // Holds no state: one for every scene.
    static LogLines log;
    return log;
}

} // namespace plenor
