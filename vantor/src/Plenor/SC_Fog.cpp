/*
 * Loads the scene's fog, evaluates its parameter and colour tracks for a frame, and passes the
 * result to the device. Update fills the fog record that Apply then sends, so it comes first in a
 * frame. FileFlags is the reverse of the flag decoding in Load.
 */
#include "SC_Fog.h"

#include "ColorBytes.h"
#include "reride/Debug.h"

namespace plenor {

namespace {
constexpr uint32_t kTag = MakeTag("fog ");
constexpr const char* kLoadName = "SC_Fog::Load";
constexpr uint32_t kPerVertexFlag = 8; // in the file

bool IsMode(uint32_t bits)
{
    return bits == kFogLinear || bits == kFogExponential || bits == kFogExponentialSquared;
}
} // namespace

bool SC_Fog::Load(reride::Stream& stream)
{
    uint32_t flags = 0;
    if (!RereadChunkHeader(stream, kTag, kLoadName) || !SC_Element::Load(stream) || !ReadU32(stream, flags) ||
        !LoadTrack(stream, params, kLoadName) || !LoadTrack(stream, color, kLoadName))
        return false;
    // Zero means no fog; any set bit turns it on. The tracks are read in either case.
    active = flags != 0;
    // The mask keeps the file's per-vertex bit out of the mode: 9 & 7 is 1. Bits that name no
    // known mode leave the current one in place.
    if (IsMode(flags & 7))
        fog.mode = flags & 7;
    if (!(flags & kPerVertexFlag))
        fog.mode |= kFogPerPixel;
    return true;
}

uint32_t SC_Fog::FileFlags() const
{
    // Fog that is off is stored as 0, so its mode is not kept in the file.
    if (!active)
        return 0;
    uint32_t flags = IsMode(fog.mode & 7) ? fog.mode & 7 : 0;
    if (!(fog.mode & kFogPerPixel))
        flags |= kPerVertexFlag;
    return flags;
}

bool SC_Fog::Save(reride::Stream& stream) const
{
    return WriteElementHeader(stream, kTag) && SC_Element::Save(stream) && WriteU32(stream, FileFlags()) &&
           WriteTrack(stream, params) && WriteTrack(stream, color);
}

uint32_t SC_Fog::GetSize() const
{
    return kBaseSize + 4 + TrackSize(params) + TrackSize(color);
}

void SC_Fog::Print() const
{
    reride::dprintf("SC_Fog(%d):%s {%0#10x}\n\t\tactive=%s\n\t\tmode(%0#10x)\n\t\ttrack: params (#keys=%d)\n\t\t"
                    "track: color (#keys=%d)\n",
                    id, TrimmedName(), AddressText(this), BoolText(active), fog.mode, params.GetKeyCount(),
                    color.GetKeyCount());
}

void SC_Fog::Update(uint32_t frame)
{
    if (!active)
        return;
    params.Evaluate(frame);
    color.Evaluate(frame);
    const vantor::Vec4& c = color.current.value;
    // The track keeps alpha in w, while PackArgb takes it first.
    fog.color = PackArgb(c.w, c.x, c.y, c.z);
    fog.params[0] = params.current.value.x;
    fog.params[1] = params.current.value.y;
    fog.params[2] = params.current.value.z;
}

void SC_Fog::Apply()
{
    if (!device)
        return;
    if (active) {
        device->SetFog(fog);
        device->Enable(kCapFog);
    } else {
        // Switched off explicitly, so fog enabled by an earlier Apply does not stay on.
        device->Disable(kCapFog);
    }
}

} // namespace plenor
