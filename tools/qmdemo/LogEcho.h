// Shows the log on stderr as well: follows the log file and copies to stderr
// whatever has been written to it since the last look.
#pragma once

#include <cstdio>
#include <string>

namespace qmdemo {

class LogEcho {
public:
    explicit LogEcho(const std::string& path);
    ~LogEcho();
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;

    // Copies the lines written since the last call.
    void Flush();
    // The last whole line copied, without its line end.
    const std::string& LastLine() const { return lastLine_; }

private:
    FILE* file_ = nullptr;
    std::string line_; // the line being copied
    std::string lastLine_;
};

} // namespace qmdemo
