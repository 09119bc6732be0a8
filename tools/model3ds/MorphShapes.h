// The morphing background's key shapes. Every shape is a closed surface laid
// over the same grid of columns x rows points, so vertex i is the same grid
// point in each and the first shape's triangles serve them all; in-between
// frames are plain blends of the positions.
#pragma once

#include <string>
#include <vector>

#include "model3ds/Writer3DS.h"

namespace model3ds {

constexpr int kShapeColumns = 64;
constexpr int kShapeRows = 48;

struct MorphShape {
    std::string fileName; // shape1.3ds, shape2.3ds, ...
    Object3DS mesh; // in the file's terms, made with FileVertex and FileFace
};

// In playing order; all have (kShapeColumns + 1) x (kShapeRows + 1) vertices
// and the same faces, wound so that the reader's normals point outward.
std::vector<MorphShape> MakeMorphShapes();

} // namespace model3ds
