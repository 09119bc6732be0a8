// A scene-object plug-in whose table offers no types.
#include "ObjectTable.h"

namespace {

const vantor::ObjectTable kTable{vantor::kDemoLibraryVersion, 0, nullptr, nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) const vantor::ObjectTable* GetSceneObjectsInfo(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kTable : nullptr;
}
