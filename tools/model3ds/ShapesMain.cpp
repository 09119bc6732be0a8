// qm_shapes <output dir>: writes the morph key shapes as shape1.3ds,
// shape2.3ds, ... into the directory (res.pak/morph/ in the package).
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model3ds/MorphShapes.h"
#include "model3ds/Writer3DS.h"

// Saves each morph shape as a 3DS file of its own in the directory named on the command line,
// making the directory if needed. Each mesh travels in its own scene, which WriteScene turns into
// bytes. Wrong usage returns 2; the first failure returns 1 and leaves files already written in
// place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_shapes <output dir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "qm_shapes: cannot create %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    for (const model3ds::MorphShape& shape : model3ds::MakeMorphShapes()) {
        Scene3DS* scene = new Scene3DS();
        scene->objects.push_back(shape.mesh);
        const std::vector<uint8_t> bytes = model3ds::WriteScene(*scene);
        // The bytes stand on their own, so the scene can go before they are saved.
        scene->Release();
        const std::string path = (dir / shape.fileName).string();
        if (!model3ds::SaveFile(path, bytes)) {
            std::fprintf(stderr, "qm_shapes: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
