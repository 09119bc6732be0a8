// A scene-object plug-in built for another version of the demo library: it
// offers no table for this one.
#include "ObjectTable.h"

extern "C" __attribute__((visibility("default"))) const vantor::ObjectTable* GetSceneObjectsInfo(uint32_t)
{
    return nullptr;
}
