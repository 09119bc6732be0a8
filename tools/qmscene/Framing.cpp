/*
 * Decides whether a camera sees a box and, for models that need them, places a camera and a
 * directional light around that box. Both placements are measured in multiples of the box's
 * radius, so a tiny model and a huge one are framed and lit alike. A box without points still
 * yields centre 0 and radius 1, which keeps the camera and the light at finite places.
 */
#include "Framing.h"

#include <algorithm>
#include <cmath>

namespace qmscene {

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kFramingElevation = 0.26f; // radians above the horizon: a little above
constexpr float kViewAspect = 4.0f / 3.0f; // the player's 640 x 480
constexpr uint32_t kAddedAmbient = 0xFF595959; // 0.35 of every material's colour
constexpr float kKeyLightLevel = 0.75f;

vantor::AnimationKey VectorKey(float x, float y, float z, float w = 0.0f)
{
    vantor::AnimationKey key;
    key.position = 0;
    key.value = vantor::Vec4{x, y, z, w};
    return key;
}

} // namespace

const char kFramingCameraName[] = "framing camera";
const char kKeyLightName[] = "key light";

bool Sees(const aiVector3D& eye, const aiVector3D& target, float fov, const Box& box)
{
    // With nothing measured there is nothing to miss: the answer is true, and the importer then
    // keeps the file's own camera.
    if (box.Empty())
        return true;
    if (eye.x >= box.min.x && eye.x <= box.max.x && eye.y >= box.min.y && eye.y <= box.max.y &&
        eye.z >= box.min.z && eye.z <= box.max.z)
        return true;
    aiVector3D z = target - eye;
    if (z.SquareLength() == 0)
        return false;
    z.Normalize();
    aiVector3D x = aiVector3D(0, 1, 0) ^ z;
    // Looking straight up or down makes the cross product zero, which cannot be normalised; the x
    // axis takes its place.
    if (x.SquareLength() < 1e-12f)
        x = aiVector3D(1, 0, 0);
    x.Normalize();
    const aiVector3D y = z ^ x;
    // At 45 degrees the slope is 0.414: a point 10 units ahead is in view up to 4.14 above or
    // below the axis and 5.52 to either side.
    const float slope = std::tan(fov / kDegrees * 0.5f);
    std::vector<aiVector3D> points = box.Corners();
    points.push_back(box.Centre());
    for (const aiVector3D& p : points) {
        const aiVector3D v = p - eye;
        const float depth = v * z;
        if (depth > 0 && std::fabs(v * x) <= depth * slope * kViewAspect && std::fabs(v * y) <= depth * slope)
            return true;
    }
    return false;
}

std::unique_ptr<plenor::SC_Camera> FramingCamera(const Box& box, int32_t id)
{
    const aiVector3D centre = box.Centre();
    const float radius = box.Radius();
    // A sphere touches the edge of the view cone at radius / sin(half the angle): radius 1 needs
    // 2.61, and the 5 percent margin makes it 2.74. The near and far planes then fall at 1.64 and
    // 3.84.
    const float distance = radius / std::sin(kFramingFov / kDegrees * 0.5f) * 1.05f;
    // A model flat across x shows only its edge from the front: it is
    // seen from the side it faces instead.
    const aiVector3D size = box.Empty() ? aiVector3D() : box.max - box.min;
    const bool edgeOn = size.x <= 0.01f * std::max(size.y, size.z);
    const float up = std::sin(kFramingElevation), away = std::cos(kFramingElevation);
    const aiVector3D eye = centre + (edgeOn ? aiVector3D(-away, up, 0) : aiVector3D(0, up, -away)) * distance;
    auto camera = std::make_unique<plenor::SC_Camera>();
    camera->id = id;
    camera->SetName(kFramingCameraName);
    camera->nearPlane = std::max(distance - radius * 1.1f, radius * 0.01f);
    camera->farPlane = distance + radius * 1.1f;
    camera->position.Clear();
    camera->position.AddKey(VectorKey(eye.x, eye.y, eye.z));
    camera->target.Clear();
    camera->target.AddKey(VectorKey(centre.x, centre.y, centre.z));
    camera->fov.Clear();
    camera->fov.AddKey(VectorKey(0, 0, 0, kFramingFov));
    return camera;
}

void AddLighting(plenor::SC_Scene& scene, const Box& box)
{
    const aiVector3D centre = box.Centre();
    const aiVector3D from = centre + aiVector3D(-0.5f, 0.8f, -1.0f) * (2.0f * box.Radius());
    auto light = std::make_unique<plenor::SC_Light>();
    light->id = 0;
    light->SetName(kKeyLightName);
    light->light.type = 2; // directional
    light->light.ambient = 0xFF000000;
    light->position.Clear();
    light->position.AddKey(VectorKey(from.x, from.y, from.z));
    light->target.Clear();
    light->target.AddKey(VectorKey(centre.x, centre.y, centre.z));
    light->diffuse.Clear();
    light->diffuse.AddKey(VectorKey(kKeyLightLevel, kKeyLightLevel, kKeyLightLevel, 1.0f));
    scene.lights.push_back(std::move(light));
    scene.ambient = kAddedAmbient;
    // The diffuse colour is taken over with full alpha, 0x80CC0000 giving 0xFFCC0000, and replaces
    // whatever ambient colour the importer had read.
    for (const auto& material : scene.materials)
        material->material.ambient = material->material.diffuse | 0xFF000000u;
}

} // namespace qmscene
