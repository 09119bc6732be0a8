// The scene-object types the player provides itself (the type "hum"),
// registered with a demo's registry before its script is loaded so that they
// come before any plug-in's types of the same name.
#pragma once

#include "ObjectRegistry.h"

// Adds the built-in table to the registry; false only for a null registry.
bool RegisterBuiltinObjects(vantor::ObjectRegistry* registry);

// The built-in table for the demo library's version, null for any other.
const vantor::ObjectTable* GetBuiltinObjectsInfo(uint32_t version);
