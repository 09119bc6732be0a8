// Triangle meshes for a scene's vertex pool: every mesh's vertices go into
// one shared pool (position, normal, texture coordinates: the 32-byte vertex
// of format 260) and each mesh keeps its own 16-bit indices into it.
#pragma once

#include <cstdint>
#include <vector>

namespace introart {

struct PoolVertex {
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(PoolVertex) == 32, "format 260 is 32 bytes");

class MeshBuilder {
public:
    // The pool's vertices, for the scene's vertex pool.
    const std::vector<PoolVertex>& GetPool() const { return pool_; }

    // Each returns the indices of the triangles it added. Shapes stand on
    // the origin's y = 0 plane unless said otherwise; y is up.
    //
    // The round wall of a cylinder centred on the origin, from y0 to y1.
    std::vector<uint16_t> Wall(float radius, float y0, float y1, int segments);
    // A flat disc facing up (or down) at height y, its texture spread over
    // the whole disc seen from above.
    std::vector<uint16_t> Cap(float radius, float y, int segments, bool up);
    // A faceted double pyramid: eight flat faces.
    std::vector<uint16_t> Octahedron(float radius, float height);
    // A square facing up at height y, the texture repeated `repeats` times.
    std::vector<uint16_t> Floor(float half, float y, float repeats);

private:
    uint16_t Add(const PoolVertex& v);
    // A flat triangle: its own three vertices with the face's normal.
    void Facet(std::vector<uint16_t>& out, const float* a, const float* b, const float* c);

    std::vector<PoolVertex> pool_;
};

} // namespace introart
