// `qmscene view`: shows a scene file, or any model assimp reads (imported on
// the way into a temporary directory), so that nobody has to write a demo
// script just to look at it. The demo player plays it with the 3D scene
// object over a plain background; in a window the mouse orbits the camera
// about the point it looks at (left button) and moves it nearer or farther
// (right button, up and down), or one frame is rendered to a PNG file.
#pragma once

#include <string>

namespace qmscene {

struct ViewOptions {
    std::string file;    // a scene file (.sc) or a model
    std::string pak;     // where res.pak/ names resolve; empty: see ViewScene
    bool frame = false;  // render one frame instead of opening a window
    uint32_t time = 0;   // the frame's demo time, ms
    std::string out;     // the frame's PNG file
};

// Plays the scene. The package, unless named, is the directory above the
// scene file's own (or the res.pak directory it lies in), where the textures
// an import wrote beside the scene resolve. Returns the exit status; problems
// are printed to stderr.
int ViewScene(const ViewOptions& options);

} // namespace qmscene
