// How an imported model is made to show: the box it fills, whether a camera
// sees any of it, a camera that frames all of it, and the lighting added to a
// model that brings none, so that its colours read as its modelling program
// shows them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <assimp/types.h>

#include "SC_Scene.h"

namespace qmscene {

constexpr float kFramingFov = 45.0f; // vertical, degrees
extern const char kFramingCameraName[];
extern const char kKeyLightName[];

// An axis-aligned box in scene coordinates.
struct Box {
    aiVector3D min{1e30f, 1e30f, 1e30f};
    aiVector3D max{-1e30f, -1e30f, -1e30f};

    bool Empty() const { return min.x > max.x; }
    void Add(const aiVector3D& p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return; // a broken vertex must not move the camera to infinity
        min = aiVector3D(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = aiVector3D(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    aiVector3D Centre() const { return Empty() ? aiVector3D() : (min + max) * 0.5f; }
    float Radius() const
    {
        const float r = Empty() ? 0.0f : (max - min).Length() * 0.5f;
        return r > 1e-6f ? r : 1.0f;
    }
    std::vector<aiVector3D> Corners() const
    {
        std::vector<aiVector3D> corners;
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
        return corners;
    }
};

// Whether a camera at eye looking at target with the vertical field of view
// (degrees) on the player's 4:3 screen sees any of the box.
bool Sees(const aiVector3D& eye, const aiVector3D& target, float fov, const Box& box);

// A camera that frames the whole box from the front (the model's -z once
// turned left-handed) and a little above, looking at its centre, its near
// and far planes around the box.
std::unique_ptr<plenor::SC_Camera> FramingCamera(const Box& box, int32_t id);

// A key light from the front, above and to the left, and an ambient term
// that shows every material's own colour where the light does not reach.
void AddLighting(plenor::SC_Scene& scene, const Box& box);

} // namespace qmscene
