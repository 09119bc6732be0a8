// The scene object that writes animated text over the frame with a font made
// from a strip picture (AtlasFont). Placement, glyph size, colour, blending
// and the text are tracks; the font's picture and characters come from the
// object's CONFIG element. Type "3DText".
#pragma once

#include "AtlasFont.h"
#include "SceneObject.h"
#include "TrackSet.h"
#include "reride/String.h"

namespace plenor {

class SO_3DText : public vantor::SceneObject {
public:
    enum Track { kActive, kPosition, kPivot, kRotation, kScale, kRenderMode, kFilterMode, kColor, kText, kTrackCount };

    SO_3DText(Device3D* device, const reride::TiXmlNode* element);
    // Frees what Release has not (the host calls Release first).
    ~SO_3DText() override;

    const char* GetType() const override { return "3DText"; }
    void LoadTracks(const reride::TiXmlNode* element) override;
    void SaveTracks(reride::TiXmlNode* element) const override;
    void SaveConfig(reride::TiXmlNode* element) const override;
    void Update(uint32_t time) override;
    int GetTrackCount() const override { return tracks_.Count(); }
    vantor::AnimationTrack* GetTrack(int index) override { return tracks_.Get(index); }

    // Reads CONFIG, makes the font and the shader. A font picture that cannot
    // be read throws the core library's exception to the demo loader.
    void Initialize(const reride::TiXmlNode* element) override;
    void Render() override;
    void Release() override;

    const AtlasFont* GetFont() const { return font_; }

private:
    void ReadConfig(const reride::TiXmlNode* element);

    TrackSet tracks_;
    // CONFIG.
    reride::String fontFile_;
    int spaceWidth_ = 16;
    int spacing_ = 0;
    reride::String chars_ = " ";

    AtlasFont* font_ = nullptr;       // one reference
    TextureShader* shader_ = nullptr; // one reference
};

} // namespace plenor
