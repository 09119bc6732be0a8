// A stream on one named file. Names beginning "res.pak/" are members of the
// resource package beside the program (read-only); other names are plain
// files, relative ones taken from the base path.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Stream.h"

namespace reride {

enum FileMode {
    kFileRead = 1,
    kFileWrite = 2, // creates or truncates
};

class FileStream : public Stream {
public:
    // Opens the file; throws an Exception naming it when that fails.
    FileStream(const char* name, int mode);
    ~FileStream() override;

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    bool Seek(int64_t offset, int mode) override;
    uint32_t GetOffset() const override;
    uint32_t GetSize() const override;

    const std::string& GetName() const { return name_; }

    // The directory that relative plain-file names are taken from ("" = the
    // current directory). Package names and absolute paths ignore it.
    static void SetBasePath(const char* path);
    static const std::string& GetBasePath();
    // The path a name refers to once the base path is applied.
    static std::string ResolveName(const char* name);

private:
    std::string name_;
    int mode_;
    FILE* file_ = nullptr;           // plain files
    std::vector<uint8_t> member_;    // package members, read whole
    uint32_t memberOffset_ = 0;
    uint32_t size_ = 0;
};

// Reads a whole named file (package member or plain file); throws an
// Exception naming it when it cannot.
std::vector<uint8_t> ReadWholeFile(const char* name);

} // namespace reride
