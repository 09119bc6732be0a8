// What a scene-object plug-in hands the demo player: a table of type names
// and the one function that creates objects of them. The layout is shared
// with plug-in libraries built separately, so it never changes.
#pragma once

#include <cstdint>

#include "Device3D.h"
#include "reride/String.h"
#include "reride/Xml.h"

namespace vantor {

class SceneObject;

// The demo library version a table is asked for: 1.29.
constexpr uint32_t kDemoLibraryVersion = 0x0001001D;

// Makes an object of the table's type index from its SCENEOBJECT element, or
// returns null. The caller owns the object.
using CreateObjectFn = SceneObject* (*)(uint32_t typeIndex, const reride::TiXmlElement* element, Device3D* device);

struct ObjectTable {
    uint32_t version;
    int32_t count;
    const reride::String* names; // count names; index i names type i
    CreateObjectFn create;
};

// The table for that version, or null for any other version.
using ObjectTableFn = const ObjectTable* (*)(uint32_t version);

} // namespace vantor

// The one export of a scene-object plug-in library.
extern "C" const vantor::ObjectTable* GetSceneObjectsInfo(uint32_t version);
