// The export's progress on the terminal: on a terminal one line per song
// redrawn as it renders, "[ 3/12] 03 - Title.flac  [#####.....]  45%";
// elsewhere (a log, a pipe) one line per song once it is written.
#pragma once

#include <cstdio>
#include <string>

// The line for song `number` of `total`, `fraction` (0 to 1) of it done.
std::string ProgressLine(int number, int total, const std::string& name, double fraction);

class ExportProgress {
public:
    // `live`: redraw the line in place (out is a terminal).
    ExportProgress(std::FILE* out, bool live, int total);

    void Begin(int number, const std::string& name);
    // Redraws only when the shown percentage changes.
    void Advance(double fraction);
    // The song is written.
    void Finish();
    // The song failed: ends a live line, so the message that follows starts
    // on a line of its own.
    void Abandon();

private:
    void Draw(double fraction);

    std::FILE* out_;
    bool live_;
    int total_;
    int number_ = 0;
    std::string name_;
    int shown_ = -1;
    bool open_ = false;
};
