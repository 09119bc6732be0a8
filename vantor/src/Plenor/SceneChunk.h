// Reading and writing the pieces every scene file is made of: little-endian
// numbers, the 12-byte chunk and element headers, and animation tracks in
// their binary form. Every read reports whether it was complete, and counts
// taken from the file are checked against the bytes the file still holds
// before anything is allocated for them.
#pragma once

#include <cstdint>
#include <string>

#include "AnimationTrack.h"
#include "reride/Stream.h"

namespace plenor {

// A tag as the four ASCII bytes stored in file order ("vpol" is 'v','o','p','l').
constexpr uint32_t MakeTag(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// The tag's four bytes as text, unprintable bytes shown as '?'.
std::string TagText(uint32_t tag);

struct ChunkHeader {
    uint32_t tag = 0;
    uint32_t count = 0;
    uint32_t size = 0; // bytes after the header
};
constexpr uint32_t kChunkHeaderSize = 12;

// Bytes between the stream's offset and its end.
uint32_t BytesLeft(const reride::Stream& stream);

bool ReadBytes(reride::Stream& stream, void* buffer, uint32_t count);
bool ReadU32(reride::Stream& stream, uint32_t& value);
bool ReadI32(reride::Stream& stream, int32_t& value);
bool ReadF32(reride::Stream& stream, float& value);
bool ReadHeader(reride::Stream& stream, ChunkHeader& header);

bool WriteBytes(reride::Stream& stream, const void* buffer, uint32_t count);
bool WriteU32(reride::Stream& stream, uint32_t value);
bool WriteI32(reride::Stream& stream, int32_t value);
bool WriteF32(reride::Stream& stream, float value);
bool WriteHeader(reride::Stream& stream, uint32_t tag, uint32_t count, uint32_t size);

// Outcome of reading one encoded track.
enum class TrackRead {
    kOk,
    kShort,   // the file ended inside the track
    kBadKind, // a kind the format does not have (above 3)
};

// Replaces the track's kind and keys with the encoded ones; keys with equal
// positions keep the later record, as AnimationTrack::AddKey would.
TrackRead ReadTrack(reride::Stream& stream, vantor::AnimationTrack& track, uint32_t* badKind = nullptr);
bool WriteTrack(reride::Stream& stream, const vantor::AnimationTrack& track);
// 8 + 40 per key.
uint32_t TrackSize(const vantor::AnimationTrack& track);

// Adds the keys to the track as one AddKey per key would (a later key
// replaces an earlier one of the same position), in n log n rather than a
// key-by-key insertion, so a large damaged track cannot stall a load.
void AddKeys(vantor::AnimationTrack& track, std::vector<vantor::AnimationKey> added);

} // namespace plenor
