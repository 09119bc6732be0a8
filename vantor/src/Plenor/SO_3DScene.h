// The scene object that plays a whole animated 3D scene from a binary scene
// file: the CONFIG element names the file, "active" switches it on and off,
// "timeoffset" shifts the scene's clock against the demo clock. Type
// "3DScene".
#pragma once

#include "SC_Scene.h"
#include "SceneObject.h"
#include "TrackSet.h"
#include "reride/String.h"

namespace plenor {

class SO_3DScene : public vantor::SceneObject {
public:
    enum Track { kActive, kPosition, kPivot, kRotation, kTimeOffset, kTrackCount };

    SO_3DScene(Device3D* device, const reride::TiXmlNode* element);
    ~SO_3DScene() override = default;

    const char* GetType() const override { return "3DScene"; }
    void LoadTracks(const reride::TiXmlNode* element) override;
    void SaveTracks(reride::TiXmlNode* element) const override;
    void SaveConfig(reride::TiXmlNode* element) const override;
    void Update(uint32_t time) override;
    bool Draws3DAt(uint32_t time) override;
    int GetTrackCount() const override { return tracks_.Count(); }
    vantor::AnimationTrack* GetTrack(int index) override { return tracks_.Get(index); }

    // Loads the scene file CONFIG names and makes its device objects. A file
    // that cannot be loaded throws a reride::Exception naming it.
    void Initialize(const reride::TiXmlNode* element) override;
    void Render() override;
    void Release() override;

    // What the scene's own Initialize answered (false: some device objects
    // are missing; the object draws what was made).
    bool Initialized() const { return initialized_; }

    reride::String sceneFile{"none"};
    SC_Scene scene;

private:
    TrackSet tracks_;
    bool initialized_ = false;
};

} // namespace plenor
