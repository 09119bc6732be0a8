// The scene object that draws one textured, tinted square over the frame: a
// logo, a picture, a fading title card. Placement, colour, blending and the
// picture shown are tracks; every picture a key names is loaded up front.
// Type "3DImage".
#pragma once

#include <vector>

#include "SceneObject.h"
#include "TrackSet.h"

namespace plenor {

class SO_3DImage : public vantor::SceneObject {
public:
    enum Track { kActive, kPosition, kPivot, kRotation, kScale, kRenderMode, kFilterMode, kColor, kImage, kTrackCount };

    SO_3DImage(Device3D* device, const reride::TiXmlNode* element);
    // Frees what Release has not (the host calls Release first).
    ~SO_3DImage() override;

    const char* GetType() const override { return "3DImage"; }
    void LoadTracks(const reride::TiXmlNode* element) override;
    void SaveTracks(reride::TiXmlNode* element) const override;
    void Update(uint32_t time) override;
    int GetTrackCount() const override { return tracks_.Count(); }
    vantor::AnimationTrack* GetTrack(int index) override { return tracks_.Get(index); }

    // Loads the picture of every "image" key and makes the shader. A picture
    // that cannot be loaded is logged; its keys draw the quad untextured.
    void Initialize(const reride::TiXmlNode* element) override;
    void Render() override;
    // Releases the shader and exactly the texture references Initialize took.
    void Release() override;

private:
    TrackSet tracks_;
    TextureShader* shader_ = nullptr; // one reference
    std::vector<Texture*> textures_;  // one reference each, one per loaded key
};

} // namespace plenor
