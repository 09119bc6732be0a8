#include "model3ds/MorphShapes.h"

#include <cmath>
#include <functional>

namespace model3ds {

namespace {

constexpr double kPi = 3.14159265358979323846;

// u runs once round the z axis, v from the top (0) to the bottom (pi); z is
// up in the file.
using Surface = std::function<Vec3(double u, double v)>;

struct Direction {
    double x, y, z;
};

Direction SphereDirection(double u, double v)
{
    return {std::sin(v) * std::cos(u), std::sin(v) * std::sin(u), std::cos(v)};
}

// A surface seen whole from its centre, so its radius along each direction
// describes it.
Surface Radial(std::function<double(const Direction&, double u, double v)> radius)
{
    return [radius](double u, double v) {
        const Direction d = SphereDirection(u, v);
        const double r = radius(d, u, v);
        return Vec3{float(r * d.x), float(r * d.y), float(r * d.z)};
    };
}

Surface Sphere()
{
    return Radial([](const Direction&, double, double) { return 2.4; });
}

// A ring whose hole is closed by two wide funnels meeting at the centre, so
// both poles of the grid meet at one point as on every other shape and blends
// never open a hole. It tips up and down twice on the way round and swells
// three times.
Surface WavyRing()
{
    return [](double u, double v) {
        const double w = 2.0 * v - kPi;
        const double half = std::cos(w / 2.0);
        // Out from the axis and up; the funnels open wider than a right
        // angle, so the centre stays a clean point.
        const double across = 2.5 * half;
        const double up = (0.8 + 0.2 * std::sin(3.0 * u)) * std::sin(w);
        // No tilt near the axis, where it would push the surface through it.
        const double tilt = 0.4 * std::sin(2.0 * u) * half * half;
        const double radial = across * std::cos(tilt) - up * std::sin(tilt);
        const double height = across * std::sin(tilt) + up * std::cos(tilt);
        return Vec3{float(radial * std::cos(u)), float(radial * std::sin(u)), float(-height)};
    };
}

// Twelve rounded spikes along the corners of an icosahedron, none of them on
// the grid's poles where the grid is too coarse for a point.
Surface StarBall()
{
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const double n = std::sqrt(1.0 + g * g);
    std::vector<Direction> spikes;
    for (double a : {-1.0, 1.0})
        for (double b : {-g, g}) {
            spikes.push_back({0.0, a / n, b / n});
            spikes.push_back({a / n, b / n, 0.0});
            spikes.push_back({b / n, 0.0, a / n});
        }
    return Radial([spikes](const Direction& d, double, double) {
        double r = 1.9;
        for (const Direction& s : spikes) {
            const double cosine = std::fmax(-1.0, std::fmin(1.0, d.x * s.x + d.y * s.y + d.z * s.z));
            const double angle = std::acos(cosine) / 0.3;
            r += 1.0 * std::exp(-angle * angle);
        }
        return r;
    });
}

// A cube with rounded edges: the unit sphere of the 6-norm.
Surface RoundedCube()
{
    return Radial([](const Direction& d, double, double) {
        const double sum = std::pow(d.x, 6) + std::pow(d.y, 6) + std::pow(d.z, 6);
        return 2.0 / std::pow(sum, 1.0 / 6.0);
    });
}

// Six petals round the middle, swirling as they go from top to bottom.
Surface Blossom()
{
    return Radial([](const Direction&, double u, double v) {
        const double s = std::sin(v);
        return 2.1 + 0.6 * s * s * s * s * std::cos(6.0 * u + 2.0 * v);
    });
}

Object3DS GridMesh(const std::string& name, const Surface& surface)
{
    Object3DS mesh;
    mesh.name = name.c_str();
    const int stride = kShapeColumns + 1;
    for (int j = 0; j <= kShapeRows; ++j)
        for (int i = 0; i <= kShapeColumns; ++i) {
            const double u = 2.0 * kPi * i / kShapeColumns;
            const double v = kPi * j / kShapeRows;
            const Vec3 p = surface(u, v);
            mesh.vertices.push_back(FileVertex(p[0], p[1], p[2], float(i) / kShapeColumns, float(j) / kShapeRows));
        }
    // Each cell's two triangles run anticlockwise seen from outside (the
    // right-hand rule gives the outward normal); the reader's turn of the
    // axes and of the face order cancel out, so the player sees them the same.
    for (int j = 0; j < kShapeRows; ++j)
        for (int i = 0; i < kShapeColumns; ++i) {
            const auto a = static_cast<uint16_t>(j * stride + i);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + stride);
            const auto d = static_cast<uint16_t>(c + 1);
            mesh.faces.push_back(FileFace(a, c, d));
            mesh.faces.push_back(FileFace(a, d, b));
        }
    for (Face3DS& face : mesh.faces)
        face.smoothing = 1;
    return mesh;
}

} // namespace

std::vector<MorphShape> MakeMorphShapes()
{
    const std::pair<const char*, Surface> shapes[] = {
        {"sphere", Sphere()},
        {"wavy_ring", WavyRing()},
        {"star_ball", StarBall()},
        {"rounded_cube", RoundedCube()},
        {"blossom", Blossom()},
    };
    std::vector<MorphShape> result;
    int number = 1;
    for (const auto& [name, surface] : shapes)
        result.push_back({"shape" + std::to_string(number++) + ".3ds", GridMesh(name, surface)});
    return result;
}

} // namespace model3ds
