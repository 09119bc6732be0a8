// Byte streams: the common interface of file and memory streams.
#pragma once

#include <cstdint>

#include "Interface.h"

namespace reride {

enum SeekMode {
    kSeekSet = 0,     // from the start
    kSeekCurrent = 1, // from the current offset
    kSeekEnd = 2,     // from the end
};

class Stream : public Interface {
public:
    // Reads up to count bytes; returns how many were read (fewer at the end).
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // Writes count bytes; returns how many were written (0 on a read-only stream).
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // Moves the offset. A target before the start or past the end is clamped
    // to the stream and reported as false.
    virtual bool Seek(int64_t offset, int mode) = 0;
    virtual uint32_t GetOffset() const = 0;
    virtual uint32_t GetSize() const = 0;
    // True once the offset has reached the end.
    bool IsEOS() const { return GetOffset() >= GetSize(); }
};

} // namespace reride
