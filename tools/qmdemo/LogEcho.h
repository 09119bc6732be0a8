// Shows the log on stderr as well: follows the log file and copies to stderr
// whatever has been written to it since the last look.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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
    // What the failures reported in the lines copied since the last call
    // said (the text of each report's "Message: " line), taken away: the
    // failures something caught and went on past, such as a picture that
    // cannot be read.
    std::vector<std::string> TakeReports();

private:
    FILE* file_ = nullptr;
    std::vector<std::string> reports_;
    std::string line_; // the line being copied
    std::string lastLine_;
};

} // namespace qmdemo
