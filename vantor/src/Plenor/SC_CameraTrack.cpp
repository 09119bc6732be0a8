/*
 * Reads and writes a track of camera indices stored as 8-byte records, each a key position
 * followed by a value. Load collects the records first and adds them to the track only once all
 * have arrived, so a failed read leaves the keys alone.
 */
#include "SC_CameraTrack.h"

#include <cstring>
#include <vector>

#include "reride/Debug.h"

namespace plenor {

namespace {
constexpr uint32_t kTag = MakeTag("camt");
constexpr uint32_t kRecordSize = 8;
} // namespace

bool SC_CameraTrack::Load(reride::Stream& stream)
{
    uint32_t keyCount = 0;
    if (!RereadChunkHeader(stream, kTag, "SC_CameraTrack::Load") || !SC_Element::Load(stream) ||
        !ReadU32(stream, keyCount))
        return false;
    // Multiplied in 64 bits and checked before anything is allocated: 536870912 keys times 8 would
    // wrap to 0 in 32 bits and pass.
    if (static_cast<uint64_t>(keyCount) * kRecordSize > BytesLeft(stream))
        return false;
    std::vector<int32_t> records(static_cast<size_t>(keyCount) * 2);
    if (!ReadBytes(stream, records.data(), keyCount * kRecordSize))
        return false;
    std::vector<vantor::AnimationKey> keys(keyCount);
    for (uint32_t i = 0; i < keyCount; ++i) {
        keys[i].position = records[2 * i];
        keys[i].intValue = records[2 * i + 1];
    }
    AddKeys(track, std::move(keys));
    return true;
}

bool SC_CameraTrack::Save(reride::Stream& stream) const
{
    if (!WriteElementHeader(stream, kTag) || !SC_Element::Save(stream) ||
        !WriteU32(stream, static_cast<uint32_t>(track.keys.size())))
        return false;
    // Writes the track as it stands, including a default key that Load kept, so the count can
    // exceed that of the file read.
    for (const vantor::AnimationKey& key : track.keys)
        if (!WriteI32(stream, key.position) || !WriteI32(stream, key.intValue))
            return false;
    return true;
}

uint32_t SC_CameraTrack::GetSize() const
{
    return kBaseSize + 4 + kRecordSize * static_cast<uint32_t>(track.keys.size());
}

void SC_CameraTrack::Print() const
{
    reride::dprintf("SC_CameraTrack(%d):%s {%0#10x}\n\t\ttrack: camera_ids (#keys=%d)\n", id, TrimmedName(),
                    AddressText(this), track.GetKeyCount());
}

} // namespace plenor
