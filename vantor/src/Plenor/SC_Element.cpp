/*
 * Holds what scene elements share: the id and padded name, the device reference, and the helpers
 * for headers and tracks. A derived Load starts with ReadElementHeader or RereadChunkHeader, which
 * clears the invalid mark, and then reads the base fields and its own. LoadTrack may set the mark
 * again, which tells forbidden content apart from a plain failed read.
 */
#include "SC_Element.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

#include "reride/Debug.h"

namespace plenor {

namespace {

// Every element trims into this one buffer: the descriptions and log lines
// use the text at once, one at a time, on the one thread that loads scenes.
char trimmedName[SC_Element::kNameSize + 1];

} // namespace

unsigned AddressText(const void* address)
{
    // Keeps the low 32 bits to suit the log's %x, so on a 64-bit build two addresses can print
    // alike.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

const char* BoolText(bool value)
{
    return value ? "true" : "false";
}

SC_Element::SC_Element()
{
    std::memset(name, ' ', kNameSize);
    name[kNameSize] = '\0';
}

SC_Element::~SC_Element()
{
    reride::SafeRelease(device);
}

bool SC_Element::Load(reride::Stream& stream)
{
    if (!ReadI32(stream, id))
        return false;
    const bool complete = ReadBytes(stream, name, kNameSize);
    name[kNameSize] = '\0';
    // A name cut short keeps what arrived; a zero byte inside would end the
    // text early, so it reads as a space.
    for (char& c : name)
        if (&c != &name[kNameSize] && c == '\0')
            c = ' ';
    return complete;
}

bool SC_Element::Save(reride::Stream& stream) const
{
    return WriteI32(stream, id) && WriteBytes(stream, name, kNameSize);
}

uint32_t SC_Element::GetSize() const
{
    return kBaseSize;
}

void SC_Element::Print() const
{
    reride::dprintf("SC_Element(%d):%s {%0#10x}", id, TrimmedName(), AddressText(this));
}

bool SC_Element::Initialize(Device3D* newDevice)
{
    // The new reference is taken before the old one is dropped, so passing the device already held
    // cannot destroy it in between. Null just gives up the old device.
    if (newDevice)
        newDevice->AddRef();
    reride::SafeRelease(device);
    device = newDevice;
    return true;
}

void SC_Element::Release()
{
    reride::SafeRelease(device);
}

const char* SC_Element::TrimmedName() const
{
    std::memcpy(trimmedName, name, kNameSize);
    int end = kNameSize;
    // Stopping at 1 leaves a blank name as a single space.
    while (end > 1 && trimmedName[end - 1] == ' ')
        --end;
    trimmedName[end] = '\0';
    return trimmedName;
}

void SC_Element::SetName(const char* text)
{
    // The name is blanked before text is copied, so text must not point into it. Longer text is
    // cut to 32 characters, and null leaves all spaces.
    std::memset(name, ' ', kNameSize);
    const size_t length = text ? std::min<size_t>(std::strlen(text), kNameSize) : 0;
    if (length)
        std::memcpy(name, text, length);
}

bool SC_Element::ReadElementHeader(reride::Stream& stream, uint32_t tag, const char* loadName, ChunkHeader* header)
{
    invalidContent_ = false;
    ChunkHeader read;
    if (!ReadHeader(stream, read))
        return false;
    if (header)
        *header = read;
    if (read.tag != tag) {
        // The name shown is the one held before this load, as the header comes ahead of it in the
        // file.
        Findings().Report("%s {%s}, Invalid chunk ID", loadName, TrimmedName());
        return false;
    }
    return true;
}

bool SC_Element::RereadChunkHeader(reride::Stream& stream, uint32_t tag, const char* loadName, ChunkHeader* header)
{
    // Expects the stream just past the chunk header. The cast comes before the minus so that the
    // offset is negative even from an unsigned constant.
    if (!stream.Seek(-static_cast<int64_t>(kChunkHeaderSize), reride::kSeekCurrent))
        return false;
    return ReadElementHeader(stream, tag, loadName, header);
}

bool SC_Element::WriteElementHeader(reride::Stream& stream, uint32_t tag, uint32_t count) const
{
    // GetSize is virtual, so the header gets the derived element's full body size.
    return WriteHeader(stream, tag, count, GetSize());
}

bool SC_Element::LoadTrack(reride::Stream& stream, vantor::AnimationTrack& track, const char* loadName)
{
    uint32_t kind = 0;
    switch (ReadTrack(stream, track, &kind)) {
    case TrackRead::kOk:
        return true;
    case TrackRead::kBadKind:
        Findings().Report("%s {%s}, Invalid track kind %u", loadName, TrimmedName(), kind);
        MarkInvalid();
        return false;
    // Other failures are neither logged nor marked as invalid content.
    default:
        return false;
    }
}

void SC_Element::MarkInvalid()
{
    invalidContent_ = true;
}

} // namespace plenor
