// A stream held whole in memory: a named file read at once, or a growable
// buffer to write into.
#pragma once

#include <vector>

#include "Stream.h"

namespace reride {

class MemoryStream : public Stream {
public:
    // An empty, writable stream.
    MemoryStream() = default;
    // The whole named file (package member or plain file); throws an
    // Exception naming the file when it cannot be read.
    explicit MemoryStream(const char* name);
    // A copy of the given bytes.
    MemoryStream(const void* data, uint32_t size);

    uint32_t Read(void* buffer, uint32_t count) override;
    // Writes at the offset, growing the stream as needed.
    uint32_t Write(const void* buffer, uint32_t count) override;
    bool Seek(int64_t offset, int mode) override;
    uint32_t GetOffset() const override { return offset_; }
    uint32_t GetSize() const override { return static_cast<uint32_t>(data_.size()); }

    uint8_t* GetData() { return data_.data(); }
    const uint8_t* GetData() const { return data_.data(); }

private:
    std::vector<uint8_t> data_;
    uint32_t offset_ = 0;
};

} // namespace reride
