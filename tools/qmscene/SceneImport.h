// `qmscene import`: turns a scene made in a 3D modelling program (glTF 2.0
// from Blender, and every other format assimp reads) into a binary scene
// file, written through the elements' own Save. What the format cannot hold
// (skinning, morph targets, lines, more than eight lights, textures inside
// the file) is reported and left out.
#pragma once

#include <string>

namespace qmscene {

struct ImportOptions {
    float timeScale = 1.0f; // scene time units per millisecond of demo time
};

// Appends what was converted and what was left out to report. False (with
// the reason in report) when nothing was written.
bool ImportScene(const char* input, const char* output, const ImportOptions& options, std::string& report);

} // namespace qmscene
