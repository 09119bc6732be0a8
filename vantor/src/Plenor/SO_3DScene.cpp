/*
 * Plays a 3D scene file as one object of the demo. Initialize takes the file name from CONFIG,
 * refuses names that lead outside, loads the file and then makes the device objects. After that
 * each Update evaluates the tracks, sets the scene's clock and draws in the same call, unless the
 * "active" track is 0.
 */
#include "SO_3DScene.h"

#include <cstring>
#include <memory>

#include "reride/Debug.h"
#include "reride/Exception.h"

namespace plenor {

namespace {

// The tracks are looked up by the Track enum, so the entries must stand in its order; the
// assertion below checks only their number.
const TrackSpec kTracks[] = {
    {"active", vantor::Integer},    {"position", vantor::Vector3},  {"pivot", vantor::Vector3},
    {"rotation", vantor::Rotation}, {"timeoffset", vantor::Integer},
};
static_assert(sizeof kTracks / sizeof kTracks[0] == SO_3DScene::kTrackCount, "one entry per track");


const reride::TiXmlElement* FindConfig(const reride::TiXmlNode* element)
{
    if (!element)
        return nullptr;
    const reride::TiXmlNode* config = element->FirstChild("CONFIG");
    return config ? config->ToElement() : nullptr;
}

} // namespace

SO_3DScene::SO_3DScene(Device3D* device, const reride::TiXmlNode* element)
    : SceneObject(device, element), tracks_(kTracks, kTrackCount)
{
}

void SO_3DScene::LoadTracks(const reride::TiXmlNode* element)
{
    tracks_.Load(element);
}

void SO_3DScene::SaveTracks(reride::TiXmlNode* element) const
{
    tracks_.Save(element, GetType());
}

void SO_3DScene::SaveConfig(reride::TiXmlNode* element) const
{
    if (!element)
        return;
    // The unique_ptr owns the element until LinkEndChild hands it to the parent, so an exception
    // while the attribute is set does not leak it.
    auto config = std::make_unique<reride::TiXmlElement>("CONFIG");
    config->SetAttribute("scene", sceneFile.c_str());
    element->LinkEndChild(config.release());
}

void SO_3DScene::Initialize(const reride::TiXmlNode* element)
{
    if (const reride::TiXmlElement* config = FindConfig(element)) {
        if (const char* file = config->Attribute("scene")) {
            // Stored before the check and the load, so sceneFile names the requested file even
            // when one of them throws.
            sceneFile = file;
            // The name comes from a script: it may name the package or files
            // below the data directory, never a path that climbs out.
            if (!IsContainedName(file)) {
                reride::dprintf("%s: Scene \"%s\" lies outside the package and the data directory",
                                "SO_3DScene::Initialize", file);
                throw reride::Exception("SO_3DScene::Initialize - Could not load scene", file, "SO_3DScene");
            }
            if (!scene.Load(file, false))
                throw reride::Exception("SO_3DScene::Initialize - Could not load scene", file, "SO_3DScene");
        }
    }
    // Also reached without a CONFIG or a scene name. Without a device the file stays loaded but no
    // device objects are made, and Initialized answers false rather than throwing.
    initialized_ = device && scene.Initialize(device);
}

void SO_3DScene::Update(uint32_t time)
{
    // Evaluated alone first, so an inactive object neither moves its scene's clock nor draws.
    tracks_[kActive].Evaluate(time);
    if (tracks_[kActive].current.intValue == 0)
        return;
    tracks_.Evaluate(time, kPosition);
    // A negative offset works through unsigned wrap-around: -500 at time 2000 gives 1500. At time
    // 200 the sum wraps to 4294966996, a time far past any ordinary scene's length.
    const uint32_t offset = static_cast<uint32_t>(tracks_[kTimeOffset].current.intValue);
    // The result (false past the scene's length) changes nothing: the scene
    // then shows its time 0.
    scene.Update(time + offset);
    Render();
}

// Evaluates the track for the time asked about, which leaves that time's value as current; Update
// therefore evaluates it again for itself.
bool SO_3DScene::Draws3DAt(uint32_t time)
{
    tracks_[kActive].Evaluate(time);
    return device && tracks_[kActive].current.intValue != 0;
}

void SO_3DScene::Render()
{
    if (!device)
        return;
    // Set anew for each draw, so the scene does not depend on the states the object before it left
    // behind.
    device->Enable(kCapLighting);
    device->Enable(kCapSpecular);
    device->Enable(kCapSmoothShading);
    device->SetRenderState(kStateDepthWrite, kDepthWriteOn);
    device->SetRenderState(kStateDepthCompare, kCompareLessEqual);
    scene.Render();
}

void SO_3DScene::Release()
{
    scene.Release();
}

} // namespace plenor
