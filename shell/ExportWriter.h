// A sound file being exported: 16-bit stereo frames encoded by libsndfile
// (WAV and FLAC as 16-bit PCM, Ogg Vorbis) with its tags, written under a
// temporary name beside the final one and renamed only when every byte has
// reached the disk. A file that is not committed is removed, so a failure
// never leaves half a song under the final name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sndfile.h>

#include "SongExport.h"

struct ExportTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string track;
};

class ExportWriter {
public:
    ExportWriter() = default;
    ~ExportWriter();
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    // The name written to until the file is committed.
    static std::string TemporaryPath(const std::string& path);

    // False with Error() set when the file cannot be created.
    bool Create(const std::string& path, ExportFormat format, int rate, const ExportTags& tags);
    // False with Error() set when not every frame could be written.
    bool Write(const int16_t* stereo, size_t frames);
    // Finishes the encoding, flushes the file to the disk and gives it its
    // final name. False with Error() set (and the file removed) on failure.
    bool Commit();

    // What failed, naming the file.
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& reason);
    void Discard();

    std::string path_;
    std::string temporary_;
    std::string error_;
    int descriptor_ = -1;
    SNDFILE* file_ = nullptr;
};
