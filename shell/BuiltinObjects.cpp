/*
 * Offers the object type "hum" to a demo's registry: RegisterBuiltinObjects hands over the query
 * function, whose table carries the names and the factory.
 */
#include "BuiltinObjects.h"

#include <new>

#include "SO_Hum.h"

namespace {

// The index counts into names below, so only 0 is known; another index or a failed allocation
// gives null.
vantor::SceneObject* CreateBuiltinObject(uint32_t typeIndex, const reride::TiXmlElement* element, Device3D* device)
{
    if (typeIndex != 0)
        return nullptr;
    return new (std::nothrow) SO_Hum(device, element);
}

} // namespace

const vantor::ObjectTable* GetBuiltinObjectsInfo(uint32_t version)
{
    static const reride::String names[] = {"hum"};
    static const vantor::ObjectTable table{vantor::kDemoLibraryVersion, 1, names, CreateBuiltinObject};
    return version == vantor::kDemoLibraryVersion ? &table : nullptr;
}

bool RegisterBuiltinObjects(vantor::ObjectRegistry* registry)
{
    return registry && registry->AddTable(GetBuiltinObjectsInfo);
}
