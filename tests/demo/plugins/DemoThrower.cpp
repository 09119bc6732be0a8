// A scene-object plug-in whose one type, "thrower", refuses to start: its
// Initialize throws the core library's exception, as a scene object does for
// a file it cannot read. Built like a real plug-in (only its table exported),
// so that nothing of the exception may come from this library: a test unloads
// it before looking at what it threw. It notes its unloading in the log.
#include <new>
#include <string>

#include "ObjectTable.h"
#include "SceneObject.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

namespace {

class Thrower : public vantor::SceneObject {
public:
    Thrower(Device3D* device, const reride::TiXmlNode* element) : SceneObject(device, element) {}

    const char* GetType() const override { return "thrower"; }
    int GetTrackCount() const override { return 0; }
    vantor::AnimationTrack* GetTrack(int) override { return nullptr; }
    void Update(uint32_t) override {}
    void Render() override {}
    void Initialize(const reride::TiXmlNode*) override
    {
        // A message longer than any short-string buffer, made at run time.
        const std::string message = std::string("object \"") + GetName() + "\" refused to start, as it always does";
        throw reride::Exception("Thrower::Initialize", message.c_str(), "DemoThrower");
    }
};

vantor::SceneObject* Create(uint32_t typeIndex, const reride::TiXmlElement* element, Device3D* device)
{
    return typeIndex == 0 ? new (std::nothrow) Thrower(device, element) : nullptr;
}

const reride::String kNames[] = {"thrower"};
const vantor::ObjectTable kTable{vantor::kDemoLibraryVersion, 1, kNames, Create};

struct UnloadNote {
    ~UnloadNote() { reride::dprintf("thrower library unloaded"); }
} unloadNote;

} // namespace

extern "C" __attribute__((visibility("default"))) const vantor::ObjectTable* GetSceneObjectsInfo(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kTable : nullptr;
}
