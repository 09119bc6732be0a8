// `qmscene import`: turns a scene made in a 3D modelling program (glTF 2.0
// from Blender, and every other format assimp reads) into a binary scene
// file, written through the elements' own Save. The scene always shows the
// model: without a camera in the file one is added that frames the model over
// its whole animation, without a light a key light and an ambient term, and
// the materials' textures are written beside the scene as PNG. What the
// format cannot hold (skinning, morph targets, lines, more than eight lights)
// is reported and left out.
#pragma once

#include <optional>
#include <string>

namespace qmscene {

struct ImportOptions {
    float timeScale = 1.0f; // scene time units per millisecond of demo time
    // The file's camera the camera track starts with; none: the first.
    std::optional<std::string> camera;
    // What the scene's texture names begin with; none: DefaultTexturePrefix.
    std::optional<std::string> texturePrefix;
};

// Appends what was converted, added and left out to report. False (with
// the reason in report) when nothing was written. The scene and its pictures
// go in place only when all of them could be written; on a failure, or Ctrl-C
// or SIGTERM (qmcli::Interrupted, then without a reason), what this import
// had begun to write is removed and the files that were there are left as
// they were.
bool ImportScene(const char* input, const char* output, const ImportOptions& options, std::string& report);

} // namespace qmscene
