// Fuzz target: the 3D Studio reader. Besides not crashing or hanging, what it
// hands the player must be safe to draw: face indices inside their vertex
// list, material indices inside the material list, and nothing larger than
// the file's bytes could describe.
#include <cstdint>
#include <cstdlib>

#include "Reader3DS.h"
#include "Scene3DS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    auto* scene = new Scene3DS();
    Reader3DS reader(scene, data, static_cast<uint32_t>(size));

    for (const Object3DS& object : scene->objects) {
        if (object.vertices.size() * 12 > size || object.faces.size() * 8 > size)
            std::abort();
        for (const Face3DS& face : object.faces) {
            const size_t count = object.vertices.size();
            if (face.a >= count || face.b >= count || face.c >= count)
                std::abort();
            if (face.material != 0 && static_cast<size_t>(face.material) >= scene->materials.size())
                std::abort();
        }
    }
    for (const Node3DS& node : scene->nodes) {
        const size_t keys = node.position.size() + node.rotation.size() + node.scale.size() + node.morph.size() +
                            node.roll.size() + node.fov.size() + node.colour.size();
        if (keys * 7 > size)
            std::abort();
    }
    scene->Release();
    return 0;
}
