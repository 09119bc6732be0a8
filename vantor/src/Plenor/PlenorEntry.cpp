// The plug-in's face to the player: the object table the registry reads
// through GetSceneObjectsInfo, the function that makes objects of its types,
// and the log lines written when the library is loaded and unloaded.
#include <cstdint>
#include <iterator>
#include <new>

#include "BackgroundCleaner.h"
#include "ImageObject.h"
#include "ObjectTable.h"
#include "SO_3DScene.h"
#include "TextObject.h"
#include "reride/Debug.h"

namespace {

// Built when the library is loaded, destroyed when it is unloaded.
const reride::String kTypeNames[] = {"BackgroundCleaner", "3DImage", "3DText", "3DScene"};

using MakeFn = vantor::SceneObject* (*)(Device3D* device, const reride::TiXmlElement* element);

template <class T>
vantor::SceneObject* Make(Device3D* device, const reride::TiXmlElement* element)
{
    return new T(device, element);
}

// Index i makes type i of kTypeNames.
constexpr MakeFn kMakers[] = {
    &Make<plenor::SO_BackgroundCleaner>,
    &Make<plenor::SO_3DImage>,
    &Make<plenor::SO_3DText>,
    &Make<plenor::SO_3DScene>,
};
static_assert(std::size(kMakers) == std::size(kTypeNames), "one maker per type name");

vantor::SceneObject* CreateObject(uint32_t typeIndex, const reride::TiXmlElement* element, Device3D* device)
{
    if (typeIndex >= std::size(kMakers) || !kMakers[typeIndex])
        return nullptr;
    try {
        return kMakers[typeIndex](device, element);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const vantor::ObjectTable kTable = {
    vantor::kDemoLibraryVersion,
    static_cast<int32_t>(std::size(kTypeNames)),
    kTypeNames,
    &CreateObject,
};

// The library's own version and the demo library it was built against.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 22;
constexpr int kVantorMajor = static_cast<int>(vantor::kDemoLibraryVersion >> 16);
constexpr int kVantorMinor = static_cast<int>(vantor::kDemoLibraryVersion & 0xFFFF);

struct LoadNotice {
    LoadNotice()
    {
        reride::dprintf("Plenor library attached to process. Version %d.%d (build Jan 18 2002 11:28:07). "
                        "Build on Vantor %d.%d",
                        kVersionMajor, kVersionMinor, kVantorMajor, kVantorMinor);
    }
    ~LoadNotice() { reride::dprintf("Plenor library detached."); }
    LoadNotice(const LoadNotice&) = delete;
    LoadNotice& operator=(const LoadNotice&) = delete;
};

const LoadNotice notice;

} // namespace

extern "C" __attribute__((visibility("default"))) const vantor::ObjectTable* GetSceneObjectsInfo(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kTable : nullptr;
}
