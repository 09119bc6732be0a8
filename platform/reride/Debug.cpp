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
    bool owned = false; // opened by the log, so closed by it

    ~DebugLog() { Close(); }

    void Close()
    {
        if (file && owned)
            std::fclose(file);
        file = nullptr;
        owned = false;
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
    log.Close();
    if (!name || !*name)
        return false;
    log.file = std::fopen(name, append ? "a" : "w");
    log.owned = log.file != nullptr;
    return log.file != nullptr;
}

void SetDebugStream(FILE* stream)
{
    DebugLog& log = Log();
    std::lock_guard<std::mutex> guard(log.lock);
    log.Close();
    log.file = stream;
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
