/*
 * Clears the frame's buffers from three animated tracks. Update evaluates all of them, even while
 * the object is off, and calls Render only for a non-zero active value; Render sets depth and
 * colour before the clear that uses them.
 */
#include "BackgroundCleaner.h"

#include "ColorBytes.h"

namespace plenor {

namespace {

// In the order of the Track enum, which indexes them.
const TrackSpec kTracks[] = {
    {"active", vantor::Integer},
    {"mode", vantor::Integer},
    {"color", vantor::Vector4},
};
static_assert(sizeof kTracks / sizeof kTracks[0] == SO_BackgroundCleaner::kTrackCount, "one description per track");

} // namespace

SO_BackgroundCleaner::SO_BackgroundCleaner(Device3D* device, const reride::TiXmlNode* element)
    : SceneObject(device, element), tracks_(kTracks, kTrackCount)
{
}

void SO_BackgroundCleaner::LoadTracks(const reride::TiXmlNode* element)
{
    tracks_.Load(element);
}

void SO_BackgroundCleaner::SaveTracks(reride::TiXmlNode* element) const
{
    tracks_.Save(element, GetType());
}

void SO_BackgroundCleaner::Update(uint32_t time)
{
    tracks_.Evaluate(time);
    if (tracks_[kActive].current.intValue != 0)
        Render();
}

void SO_BackgroundCleaner::Render()
{
    if (!device)
        return;
    const vantor::Vec4& color = tracks_[kColor].current.value;
    device->SetClearDepth(Clamp01(color.w));
    device->SetClearColor(PackArgb(1.0f, color.x, color.y, color.z));
    // Higher mode bits are dropped: 5 clears as 1 does, and 4 as 0.
    device->Clear(static_cast<uint32_t>(tracks_[kMode].current.intValue) & 3u);
}

} // namespace plenor
