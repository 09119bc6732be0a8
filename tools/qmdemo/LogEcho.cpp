#include "LogEcho.h"

namespace qmdemo {

namespace {

// How a report of a failure gives its message in the log.
const std::string kReport = "Message: ";

} // namespace

LogEcho::LogEcho(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

LogEcho::~LogEcho()
{
    if (file_)
        std::fclose(file_);
}

void LogEcho::Flush()
{
    if (!file_)
        return;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
        std::fwrite(buffer, 1, n, stderr);
        for (size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                if (line_.compare(0, kReport.size(), kReport) == 0)
                    reports_.push_back(line_.substr(kReport.size()));
                lastLine_ = line_;
                line_.clear();
            } else if (buffer[i] != '\r') {
                line_ += buffer[i];
            }
        }
    }
    std::clearerr(file_); // at the end for now; the log may grow
    std::fflush(stderr);
}

std::vector<std::string> LogEcho::TakeReports()
{
    std::vector<std::string> taken;
    taken.swap(reports_);
    return taken;
}

} // namespace qmdemo
