/*
 * Keeps one flat list of type names, each with its creating function and its index, and searches
 * it from the front. Entries of a plug-in point into that library's code, so the library must stay
 * loaded while they exist.
 */
#include "ObjectRegistry.h"

#include <cstring>

namespace vantor {

// A path could load any library file on the machine.
bool IsBareLibraryName(const char* name)
{
    return name && *name && !std::strchr(name, '/') && !std::strstr(name, "..");
}

ObjectRegistry::~ObjectRegistry()
{
    entries_.clear();
    for (reride::Plugin* library : libraries_)
        library->Release();
    libraries_.clear();
}

bool ObjectRegistry::AddTable(ObjectTableFn tableFn)
{
    const ObjectTable* table = tableFn ? tableFn(kDemoLibraryVersion) : nullptr;
    if (!table || table->count < 0 || (table->count > 0 && (!table->names || !table->create)))
        return false;
    // The index restarts at 0 for each table, because create expects a position in its own table.
    for (int32_t i = 0; i < table->count; ++i)
        entries_.push_back(Entry{table->names[i], static_cast<int>(i), table->create});
    return true;
}

bool ObjectRegistry::AddPlugin(const char* name)
{
    if (!IsBareLibraryName(name))
        return false;
    reride::Plugin* library = new reride::Plugin(name, true);
    ObjectTableFn tableFn = nullptr;
    // AddTable adds nothing when it refuses a table, so releasing the library leaves no entry
    // pointing into it.
    if (!library->GetAddress(tableFn, "GetSceneObjectsInfo") || !AddTable(tableFn)) {
        library->Release();
        return false;
    }
    libraries_.push_back(library);
    return true;
}

SceneObject* ObjectRegistry::Create(const char* typeName, const reride::TiXmlElement* element, Device3D* device) const
{
    if (!typeName)
        return nullptr;
    for (const Entry& entry : entries_)
        if (entry.name == typeName)
            return entry.create(static_cast<uint32_t>(entry.index), element, device);
    return nullptr;
}

} // namespace vantor
