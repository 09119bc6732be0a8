// The base classes of everything a demo script shows. Objects are made inside
// plug-in libraries and driven by the player through these virtual
// operations, so both sides build against this one definition.
#pragma once

#include <cstdint>

#include "AnimationTrack.h"
#include "Device3D.h"
#include "reride/String.h"
#include "reride/Xml.h"

namespace vantor {

// An object that owns animation tracks and is stepped with the demo time.
class AnimationObject {
public:
    AnimationObject() = default;
    virtual ~AnimationObject() = default;

    virtual void LoadTracks(const reride::TiXmlNode* element) { (void)element; }
    virtual void SaveTracks(reride::TiXmlNode* element) const { (void)element; }
    // Called once per frame with the demo time in ms.
    virtual void Update(uint32_t time) = 0;
    virtual int GetTrackCount() const = 0;
    // Null for an index the object does not have.
    virtual AnimationTrack* GetTrack(int index) = 0;

protected:
    int32_t reserved_ = 0;
};

// An object that draws through the 3D device.
class RenderObject {
public:
    explicit RenderObject(Device3D* device = nullptr) : device(device) {}
    virtual ~RenderObject() = default;

    // Reads the object's CONFIG child and makes its device resources.
    virtual void Initialize(const reride::TiXmlNode* element) { (void)element; }
    virtual void Render() = 0;
    // Frees the device resources while the device still exists.
    virtual void Release() {}

    Device3D* device; // not owned
};

class SceneObject : public AnimationObject, public RenderObject {
public:
    // Reads only the priority attribute of a SCENEOBJECT element.
    SceneObject(Device3D* device, const reride::TiXmlNode* element);
    ~SceneObject() override = default;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual const char* GetName() const { return name.c_str(); }
    virtual void SetName(const char* text) { name = text; }
    virtual void SetName(const reride::String& text) { name = text; }
    // The name the object's type is registered under ("hum", "3DImage", ...).
    virtual const char* GetType() const = 0;
    // Priority, name, tracks, then Initialize. A node that is not an element
    // changes nothing.
    virtual void Load(const reride::TiXmlNode* element);
    // Appends a SCENEOBJECT element: name, priority, CONFIG, tracks.
    virtual void Save(reride::TiXmlNode* parent) const;
    // A derived type writes its CONFIG element here.
    virtual void SaveConfig(reride::TiXmlNode* element) const { (void)element; }
    // Whether the object draws depth-tested 3D at the time. Everything up to
    // the last such object is drawn at the resolution the frame rate allows;
    // what is drawn over it is the flat layer, at the screen's own.
    virtual bool Draws3DAt(uint32_t time)
    {
        (void)time;
        return false;
    }

    float priority = 0.0f;
    reride::String name;
};

} // namespace vantor
