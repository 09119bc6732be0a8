// The debug log: one formatted line per call, flushed at once so the log
// survives a crash.
#pragma once

#include <cstdio>

namespace reride {

// Opens the log file. append=false starts a fresh log; true adds to an old one.
// Returns false when the file cannot be opened (later lines are then dropped).
bool SetDebugFile(const char* name, bool append);

// Sends the log to a stream the caller opened and keeps (a tool printing a
// dump to stdout); it is flushed, never closed, by the log. Null stops it.
void SetDebugStream(FILE* stream);

// Writes one line (a line end is added) to the log.
void dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace reride
