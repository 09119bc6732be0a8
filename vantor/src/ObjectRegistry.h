// Maps the type names of a demo script's scene objects ("hum", "3DImage")
// to the functions that create them. Types come from tables the program
// registers itself and from scene-object plug-in libraries named by the
// script; the libraries stay loaded until the registry is destroyed, which the
// demo player does only after every object made from them is gone.
#pragma once

#include <cstddef>
#include <vector>

#include "ObjectTable.h"
#include "reride/Plugin.h"
#include "reride/String.h"

namespace vantor {

// Whether a script's library name is a bare name, looked for only in the
// plug-in directories: no directory part and no "..".
bool IsBareLibraryName(const char* name);

class ObjectRegistry {
public:
    ObjectRegistry() = default;
    // Forgets the types, then unloads the libraries in load order.
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    // Adds every type of the table the function gives for this library's
    // version. False when it gives none (or a table that cannot be read).
    bool AddTable(ObjectTableFn tableFn);
    // Loads a scene-object plug-in library by name and adds its table. False
    // (and the library unloaded again) when it cannot be loaded, exports no
    // GetSceneObjectsInfo or offers no table. A name with a directory part or
    // ".." is refused: scripts name libraries of the plug-in directories only.
    bool AddPlugin(const char* name);
    // A new object of the first type registered under that exact name, or
    // null. The caller owns it.
    SceneObject* Create(const char* typeName, const reride::TiXmlElement* element, Device3D* device) const;

    size_t GetTypeCount() const { return entries_.size(); }
    size_t GetLibraryCount() const { return libraries_.size(); }

private:
    struct Entry {
        reride::String name;
        int index;
        CreateObjectFn create;
    };

    std::vector<Entry> entries_;
    std::vector<reride::Plugin*> libraries_; // one reference each, in load order
};

} // namespace vantor
