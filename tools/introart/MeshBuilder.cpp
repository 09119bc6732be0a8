/*
 * Builds round walls, discs, double pyramids and floors out of triangles. Each shape method
 * appends its vertices to the one pool through Add and returns indices that count from the pool's
 * start, so earlier meshes stay valid as later ones join. With positive sizes and y1 above y0,
 * corners are ordered so that the cross product of the edges from the first corner to the second
 * and third points out of the face. Vertices added before Add throws stay in the pool.
 */
#include "MeshBuilder.h"

#include <cmath>
#include <stdexcept>

namespace introart {

namespace {

constexpr float kTurn = 6.28318531f;

} // namespace

uint16_t MeshBuilder::Add(const PoolVertex& v)
{
    // A full pool uses indices 0 to 65535; one vertex more would wrap to 0 in the cast below.
    if (pool_.size() >= 65536)
        throw std::length_error("the scene's vertices exceed what 16-bit indices reach");
    pool_.push_back(v);
    return static_cast<uint16_t>(pool_.size() - 1);
}

std::vector<uint16_t> MeshBuilder::Wall(float radius, float y0, float y1, int segments)
{
    std::vector<uint16_t> out;
    // Taken before any vertex is added, as the base for this wall's indices. On a full pool it
    // wraps to 0, but the first Add then throws before it is used.
    const uint16_t first = static_cast<uint16_t>(pool_.size());
    // One column more than there are segments: the last stands where the first does but has u = 1,
    // so the texture does not run backwards over the closing segment. Eight segments give 18
    // vertices and 48 indices; segments must be at least 1.
    for (int i = 0; i <= segments; ++i) {
        const float a = kTurn * i / segments;
        const float c = std::cos(a), s = std::sin(a);
        const float u = static_cast<float>(i) / segments;
        Add({radius * c, y0, radius * s, c, 0, s, u, 1});
        Add({radius * c, y1, radius * s, c, 0, s, u, 0});
    }
    for (int i = 0; i < segments; ++i) {
        // Columns alternate bottom and top, so with first = 10 segment 3 uses 16, 17, 18 and 19.
        const uint16_t b0 = static_cast<uint16_t>(first + 2 * i), t0 = static_cast<uint16_t>(b0 + 1);
        const uint16_t b1 = static_cast<uint16_t>(b0 + 2), t1 = static_cast<uint16_t>(b0 + 3);
        out.insert(out.end(), {b0, t0, t1, b0, t1, b1});
    }
    return out;
}

std::vector<uint16_t> MeshBuilder::Cap(float radius, float y, int segments, bool up)
{
    std::vector<uint16_t> out;
    const float ny = up ? 1.0f : -1.0f;
    const uint16_t centre = Add({0, y, 0, 0, ny, 0, 0.5f, 0.5f});
    const uint16_t first = static_cast<uint16_t>(pool_.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = kTurn * i / segments;
        const float c = std::cos(a), s = std::sin(a);
        // Seen from above (+y, with +z away from the viewer) the picture's
        // top is at +z.
        Add({radius * c, y, radius * s, 0, ny, 0, 0.5f + 0.5f * c, 0.5f - 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) {
        const uint16_t a = static_cast<uint16_t>(first + i), b = static_cast<uint16_t>(first + i + 1);
        // Swapping the two rim corners turns the winding over to match ny.
        if (up)
            out.insert(out.end(), {centre, b, a});
        else
            out.insert(out.end(), {centre, a, b});
    }
    return out;
}

// The sign test corrects only the normal; the index order stays as passed, so the caller must wind
// the corners itself.
void MeshBuilder::Facet(std::vector<uint16_t>& out, const float* a, const float* b, const float* c)
{
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area gets a zero normal instead of a division by zero.
    for (float& x : n)
        x = length > 0 ? x / length : 0;
    // Outward from the shape's centre at the origin.
    const float centre[3] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
    const float sign = n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0 ? -1.0f : 1.0f;
    for (const float* p : {a, b, c})
        out.push_back(Add({p[0], p[1], p[2], sign * n[0], sign * n[1], sign * n[2], 0, 0}));
}

std::vector<uint16_t> MeshBuilder::Octahedron(float radius, float height)
{
    std::vector<uint16_t> out;
    const float top[3] = {0, height, 0}, bottom[3] = {0, -height, 0};
    const float ring[4][3] = {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
    for (int i = 0; i < 4; ++i) {
        const float* a = ring[i];
        // The modulo joins the last ring corner back to the first.
        const float* b = ring[(i + 1) % 4];
        Facet(out, top, b, a);
        Facet(out, bottom, a, b);
    }
    return out;
}

std::vector<uint16_t> MeshBuilder::Floor(float half, float y, float repeats)
{
    // With half = 10 and repeats = 4, one copy of the picture covers 5 units.
    const uint16_t a = Add({-half, y, half, 0, 1, 0, 0, 0});
    const uint16_t b = Add({half, y, half, 0, 1, 0, repeats, 0});
    const uint16_t c = Add({half, y, -half, 0, 1, 0, repeats, repeats});
    const uint16_t d = Add({-half, y, -half, 0, 1, 0, 0, repeats});
    return {a, b, c, a, c, d};
}

} // namespace introart
