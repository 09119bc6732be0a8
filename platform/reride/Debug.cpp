#include "Debug.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace reride {

namespace {

// The log outlives every object that writes to it, so it lives in a function
// static and is closed by the runtime at exit.
struct DebugLog {
    std::mutex lock;
    FILE* file = nullptr;

    ~DebugLog()
    {
        if (file)
            std::fclose(file);
    }
};

DebugLog& Log()
{
    static DebugLog log;
    return log;
}

} // namespace

bool SetDebugFile(const char* name, bool append)
{
    DebugLog& log = Log();
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.file) {
        std::fclose(log.file);
        log.file = nullptr;
    }
    if (!name || !*name)
        return false;
    log.file = std::fopen(name, append ? "a" : "w");
    return log.file != nullptr;
}

void dprintf(const char* format, ...)
{
    DebugLog& log = Log();
    std::lock_guard<std::mutex> guard(log.lock);
    if (!log.file || !format)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log.file, format, args);
    va_end(args);
    std::fputc('\n', log.file);
    std::fflush(log.file);
}

} // namespace reride
