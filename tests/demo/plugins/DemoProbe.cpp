// A scene-object plug-in for the demo library's tests. Its objects draw
// nothing; they write what happens to them to the log (their updates with the
// time, their release and deletion with the device's reference count), and
// the library notes its own unloading there too, so a test can read the order
// of events across the library boundary.
//
// Types: 0 "probe"; 1 "hum", a probe under the built-in type's name;
// 2 "probe3d", a probe that says it draws 3D for the first 100 ms.
#include <new>

#include "ObjectTable.h"
#include "SceneObject.h"
#include "reride/Debug.h"

namespace {

class Probe : public vantor::SceneObject {
public:
    Probe(Device3D* device, const reride::TiXmlNode* element, const char* type, bool draws3D = false)
        : SceneObject(device, element), type_(type), draws3D_(draws3D)
    {
    }
    ~Probe() override { reride::dprintf("probe %s deleted, device refs %d", GetName(), Refs()); }

    const char* GetType() const override { return type_; }
    int GetTrackCount() const override { return 0; }
    vantor::AnimationTrack* GetTrack(int) override { return nullptr; }
    void Update(uint32_t time) override { reride::dprintf("probe %s update %u", GetName(), time); }
    bool Draws3DAt(uint32_t time) override { return draws3D_ && time < 100; }
    void Initialize(const reride::TiXmlNode*) override { reride::dprintf("probe %s initialized", GetName()); }
    void Render() override {}
    void Release() override { reride::dprintf("probe %s released, device refs %d", GetName(), Refs()); }

private:
    int Refs() const { return device ? device->GetRefCount() : 0; }

    const char* type_;
    bool draws3D_;
};

vantor::SceneObject* Create(uint32_t typeIndex, const reride::TiXmlElement* element, Device3D* device)
{
    switch (typeIndex) {
    case 0:
        return new (std::nothrow) Probe(device, element, "probe");
    case 1:
        return new (std::nothrow) Probe(device, element, "hum");
    case 2:
        return new (std::nothrow) Probe(device, element, "probe3d", true);
    default:
        return nullptr;
    }
}

const reride::String kNames[] = {"probe", "hum", "probe3d"};
const vantor::ObjectTable kTable{vantor::kDemoLibraryVersion, 3, kNames, Create};

struct UnloadNote {
    ~UnloadNote() { reride::dprintf("probe library unloaded"); }
} unloadNote;

} // namespace

extern "C" __attribute__((visibility("default"))) const vantor::ObjectTable* GetSceneObjectsInfo(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kTable : nullptr;
}
