// The scene object that clears the frame (colour, depth or both) at its place
// in the drawing order, with an animated colour and an on/off switch. Type
// "BackgroundCleaner".
#pragma once

#include "SceneObject.h"
#include "TrackSet.h"

namespace plenor {

class SO_BackgroundCleaner : public vantor::SceneObject {
public:
    enum Track { kActive, kMode, kColor, kTrackCount };

    SO_BackgroundCleaner(Device3D* device, const reride::TiXmlNode* element);

    const char* GetType() const override { return "BackgroundCleaner"; }
    void LoadTracks(const reride::TiXmlNode* element) override;
    void SaveTracks(reride::TiXmlNode* element) const override;
    void Update(uint32_t time) override;
    int GetTrackCount() const override { return tracks_.Count(); }
    vantor::AnimationTrack* GetTrack(int index) override { return tracks_.Get(index); }
    // Clears with the colour's x, y, z as red, green, blue (alpha always
    // opaque) and its w as the depth; the mode's two low bits pick the buffers.
    void Render() override;

private:
    TrackSet tracks_;
};

} // namespace plenor
