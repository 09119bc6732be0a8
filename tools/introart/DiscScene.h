// The demos' 3D scene: the disk's emblem disc turning on a tiled floor, a
// ring of gold notes circling above it, each note bobbing and spinning on
// its own, teal columns standing around in the fog; a warm key light and a
// teal light that circles the disc. A shot says where the cameras go and
// when the picture cuts from one to another. Built element by element and
// written through the elements' own Save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SC_Scene.h"

namespace introart {

struct CameraKey {
    uint32_t at; // scene time, ms
    float eye[3];
    float target[3];
};

struct SceneShot {
    std::string textureDirectory; // package directory of the disc label and the floor tile, e.g. "res.pak/intro/"
    uint32_t length = 10000;      // last valid scene time, ms
    std::vector<std::vector<CameraKey>> cameras;
    std::vector<std::pair<uint32_t, int>> cuts; // (time, camera) keys of the camera track
    float fogStart = 18, fogEnd = 60;
};

// Names of the textures the scene's shaders load, inside textureDirectory.
extern const char kDiscLabelFile[];
extern const char kFloorTileFile[];

void BuildDiscScene(const SceneShot& shot, plenor::SC_Scene& scene);

// Writes the scene file; throws std::runtime_error naming the file.
void SaveScene(const plenor::SC_Scene& scene, const std::string& path);

} // namespace introart
