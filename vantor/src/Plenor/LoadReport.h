// Where the findings of reading a scene file go: why the file or one of its
// elements was refused. The global log by default (the player's quill.log);
// a tool that wants them as data, like qmscene check, hands its own.
#pragma once

#include <string>

namespace plenor {

class LoadReport {
public:
    virtual ~LoadReport() = default;
    virtual void Finding(const std::string& text) = 0;

    // Finding with printf formatting.
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The report that writes each finding as a line of the global log.
LoadReport& LogReport();

} // namespace plenor
