/*
 * Turns the basic pieces of a scene file into values and back. The number and header functions
 * report a short read or write as false, and callers chain them with && so that the first failure
 * stops the rest. Tracks are stored as a kind, a key count and fixed-size key records; ReadTrack
 * decodes all records before it changes the track, and AddKeys puts the keys in order without
 * duplicates. KeyFromRecord and RecordFromKey have to agree on every offset, and TrackSize has to
 * match what WriteTrack writes.
 */
#include "SceneChunk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plenor {

namespace {

// One 4-byte position, five floats for the curve's shape (20 bytes) and four floats for the value
// (16 bytes).
constexpr uint32_t kKeyRecordSize = 40;

// Scene files are little-endian, as is every machine this builds for.
template <class T>
bool ReadValue(reride::Stream& stream, T& value)
{
    return stream.Read(&value, sizeof value) == sizeof value;
}

template <class T>
bool WriteValue(reride::Stream& stream, T value)
{
    return stream.Write(&value, sizeof value) == sizeof value;
}

// Copied with memcpy because a record is a plain byte buffer, with no promise that a float in it
// is aligned.
float FloatAt(const uint8_t* record, int offset)
{
    float value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

int32_t IntAt(const uint8_t* record, int offset)
{
    int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

void PutFloat(uint8_t* record, int offset, float value) { std::memcpy(record + offset, &value, sizeof value); }

// The record has the same size for each kind; only the meaning of the last four floats changes. A
// scalar sits in the fourth of them, at offset 36, and not in the first, while a rotation uses
// three for the axis and the fourth for the angle.
vantor::AnimationKey KeyFromRecord(const uint8_t* record, vantor::TrackKind kind)
{
    vantor::AnimationKey key;
    key.position = IntAt(record, 0);
    key.tension = FloatAt(record, 4);
    key.continuity = FloatAt(record, 8);
    key.bias = FloatAt(record, 12);
    key.easeTo = FloatAt(record, 16);
    key.easeFrom = FloatAt(record, 20);
    const float a = FloatAt(record, 24), b = FloatAt(record, 28), c = FloatAt(record, 32), d = FloatAt(record, 36);
    switch (kind) {
    case vantor::Scalar:
        key.value.w = d;
        break;
    case vantor::Vector3:
        key.value = vantor::Vec4{a, b, c, 0.0f};
        break;
    case vantor::Vector4:
        key.value = vantor::Vec4{a, b, c, d};
        break;
    // ReadTrack turns away kinds above Rotation before it decodes a record, so no other kind
    // arrives here.
    default: // Rotation
        key.axis = vantor::Vec3{a, b, c};
        key.angle = d;
        break;
    }
    return key;
}

void RecordFromKey(const vantor::AnimationKey& key, vantor::TrackKind kind, uint8_t* record)
{
    // Floats the kind does not use are written as 0 instead of leftover memory, such as the one at
    // offset 36 of a Vector3 key.
    std::memset(record, 0, kKeyRecordSize);
    std::memcpy(record, &key.position, 4);
    PutFloat(record, 4, key.tension);
    PutFloat(record, 8, key.continuity);
    PutFloat(record, 12, key.bias);
    PutFloat(record, 16, key.easeTo);
    PutFloat(record, 20, key.easeFrom);
    switch (kind) {
    case vantor::Scalar:
        PutFloat(record, 36, key.value.w);
        break;
    case vantor::Vector3:
        PutFloat(record, 24, key.value.x);
        PutFloat(record, 28, key.value.y);
        PutFloat(record, 32, key.value.z);
        break;
    case vantor::Vector4:
        PutFloat(record, 24, key.value.x);
        PutFloat(record, 28, key.value.y);
        PutFloat(record, 32, key.value.z);
        PutFloat(record, 36, key.value.w);
        break;
    case vantor::Rotation:
        PutFloat(record, 24, key.axis.x);
        PutFloat(record, 28, key.axis.y);
        PutFloat(record, 32, key.axis.z);
        PutFloat(record, 36, key.angle);
        break;
    default: // kinds without a binary form write their position only
        break;
    }
}

} // namespace

// Takes the lowest byte first, the reverse of MakeTag: 0x6C6F7076 gives "vpol". A zero byte
// becomes '?' too, so the text has four visible places.
std::string TagText(uint32_t tag)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

uint32_t BytesLeft(const reride::Stream& stream)
{
    const uint32_t offset = stream.GetOffset();
    const uint32_t size = stream.GetSize();
    // An offset at or past the end counts as nothing left. Plain subtraction would wrap: size 100
    // and offset 120 would give 4294967276 and defeat the checks made with this number.
    return offset < size ? size - offset : 0;
}

bool ReadBytes(reride::Stream& stream, void* buffer, uint32_t count)
{
    return stream.Read(buffer, count) == count;
}

bool ReadU32(reride::Stream& stream, uint32_t& value) { return ReadValue(stream, value); }
bool ReadI32(reride::Stream& stream, int32_t& value) { return ReadValue(stream, value); }
bool ReadF32(reride::Stream& stream, float& value) { return ReadValue(stream, value); }

// The fields are read in file order. On a short read the earlier ones may already be filled, so
// the header is usable only when this returns true.
bool ReadHeader(reride::Stream& stream, ChunkHeader& header)
{
    return ReadU32(stream, header.tag) && ReadU32(stream, header.count) && ReadU32(stream, header.size);
}

bool WriteBytes(reride::Stream& stream, const void* buffer, uint32_t count)
{
    return stream.Write(buffer, count) == count;
}

bool WriteU32(reride::Stream& stream, uint32_t value) { return WriteValue(stream, value); }
bool WriteI32(reride::Stream& stream, int32_t value) { return WriteValue(stream, value); }
bool WriteF32(reride::Stream& stream, float value) { return WriteValue(stream, value); }

bool WriteHeader(reride::Stream& stream, uint32_t tag, uint32_t count, uint32_t size)
{
    return WriteU32(stream, tag) && WriteU32(stream, count) && WriteU32(stream, size);
}

// Example: a track with positions 0, 10, 20 is given 10, 5, 10. Sorted, that is 0, 5, 10, 10, 10,
// 20, and the result is 0, 5, 10, 20 with the last added key at 10.
void AddKeys(vantor::AnimationTrack& track, std::vector<vantor::AnimationKey> added)
{
    const auto earlier = [](const vantor::AnimationKey& a, const vantor::AnimationKey& b) {
        return a.position < b.position;
    };
    // Keys as tools write them, strictly ascending into an empty track, need
    // no sorting.
    const bool ascending = std::adjacent_find(added.begin(), added.end(), [](const vantor::AnimationKey& a,
                                                                             const vantor::AnimationKey& b) {
                               return !(a.position < b.position);
                           }) == added.end();
    // Equal neighbours count as not ascending, so added positions 5, 5 take the sorting path,
    // which drops the first of them.
    if (track.keys.empty() && ascending) {
        track.Clear();
        track.keys = std::move(added);
        track.PrepareKeys();
        return;
    }
    std::vector<vantor::AnimationKey> keys = std::move(track.keys);
    keys.insert(keys.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    // The track's own keys stand before the added ones, and a stable sort keeps that order among
    // equal positions. The loop below relies on it to find the latest key last; std::sort would
    // not promise this.
    std::stable_sort(keys.begin(), keys.end(), earlier);
    // Of each run of equal positions the last (the latest added) stays.
    std::vector<vantor::AnimationKey> unique;
    unique.reserve(keys.size());
    // The test for the last index comes first so that keys[i + 1] stays in range. Only keys[i] is
    // moved out, after its position has been compared.
    for (size_t i = 0; i < keys.size(); ++i)
        if (i + 1 == keys.size() || keys[i + 1].position != keys[i].position)
            unique.push_back(std::move(keys[i]));
    track.Clear();
    track.keys = std::move(unique);
    track.PrepareKeys();
}

// On any failure the track keeps its former kind and keys. badKind is written only for kBadKind.
TrackRead ReadTrack(reride::Stream& stream, vantor::AnimationTrack& track, uint32_t* badKind)
{
    uint32_t kind = 0, keyCount = 0;
    if (!ReadU32(stream, kind) || !ReadU32(stream, keyCount))
        return TrackRead::kShort;
    if (kind > vantor::Rotation) {
        if (badKind)
            *badKind = kind;
        return TrackRead::kBadKind;
    }
    // Multiplied in 64 bits: 536870912 keys of 40 bytes would come to 0 in 32 bits, pass the check
    // and reach the reserve below.
    if (static_cast<uint64_t>(keyCount) * kKeyRecordSize > BytesLeft(stream))
        return TrackRead::kShort;
    std::vector<vantor::AnimationKey> keys;
    keys.reserve(keyCount);
    // A few records at a time through a small buffer: most tracks hold one
    // to a handful of keys.
    uint8_t records[16 * kKeyRecordSize];
    for (uint32_t done = 0; done < keyCount;) {
        // 35 keys are read as 16, 16 and 3.
        const uint32_t batch = std::min<uint32_t>(keyCount - done, 16);
        if (!ReadBytes(stream, records, batch * kKeyRecordSize))
            return TrackRead::kShort;
        for (uint32_t i = 0; i < batch; ++i)
            keys.push_back(KeyFromRecord(records + static_cast<size_t>(i) * kKeyRecordSize,
                                         static_cast<vantor::TrackKind>(kind)));
        done += batch;
    }
    // The first change to the track, made once all records are decoded. Clear removes the old
    // keys, so AddKeys does not merge them with the new ones.
    track.kind = static_cast<vantor::TrackKind>(kind);
    track.Clear();
    AddKeys(track, std::move(keys));
    return TrackRead::kOk;
}

// Writes kind and count in the order ReadTrack expects them. A track without keys takes just these
// 8 bytes.
bool WriteTrack(reride::Stream& stream, const vantor::AnimationTrack& track)
{
    const uint32_t keyCount = static_cast<uint32_t>(track.keys.size());
    if (!WriteU32(stream, static_cast<uint32_t>(track.kind)) || !WriteU32(stream, keyCount))
        return false;
    std::vector<uint8_t> records(static_cast<size_t>(keyCount) * kKeyRecordSize);
    for (uint32_t i = 0; i < keyCount; ++i)
        RecordFromKey(track.keys[i], track.kind, records.data() + static_cast<size_t>(i) * kKeyRecordSize);
    return WriteBytes(stream, records.data(), static_cast<uint32_t>(records.size()));
}

uint32_t TrackSize(const vantor::AnimationTrack& track)
{
    // The 8 bytes are the kind and the key count, so a track of 3 keys takes 128 bytes.
    return 8 + kKeyRecordSize * static_cast<uint32_t>(track.keys.size());
}

} // namespace plenor
