/*
 * Keeps a byte vector and one offset that reading, writing and seeking share, so a write leaves
 * the offset after its last byte and reading it back needs a seek first.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "FileStream.h"

namespace reride {

MemoryStream::MemoryStream(const char* name)
    : data_(ReadWholeFile(name))
{
}

MemoryStream::MemoryStream(const void* data, uint32_t size)
    : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
}

uint32_t MemoryStream::Read(void* buffer, uint32_t count)
{
    const uint32_t available = offset_ < data_.size() ? static_cast<uint32_t>(data_.size()) - offset_ : 0;
    const uint32_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(buffer, data_.data() + offset_, n);
    offset_ += n;
    return n;
}

uint32_t MemoryStream::Write(const void* buffer, uint32_t count)
{
    if (count == 0)
        return 0;
    // Adding in 64 bits keeps the sum from wrapping: offset 4294967290 plus 10 exceeds UINT32_MAX,
    // so nothing is written and 0 is returned.
    const uint64_t end = static_cast<uint64_t>(offset_) + count;
    if (end > UINT32_MAX)
        return 0;
    if (end > data_.size())
        data_.resize(end);
    std::memcpy(data_.data() + offset_, buffer, count);
    offset_ = static_cast<uint32_t>(end);
    return count;
}

bool MemoryStream::Seek(int64_t offset, int mode)
{
    const int64_t size = static_cast<int64_t>(data_.size());
    int64_t base = 0;
    if (mode == kSeekCurrent)
        base = offset_;
    else if (mode == kSeekEnd)
        base = size;
    else if (mode != kSeekSet)
        return false;
    const int64_t target = base + offset;
    // An out-of-range target still moves the offset to the nearer end although the call returns
    // false: -5 from the start lands on 0.
    offset_ = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
    return target >= 0 && target <= size;
}

} // namespace reride
