// An animated camera: eye, target, roll and field of view as tracks, the view
// matrix they give, and the view volume the mesh objects are tested against
// before they are drawn. A "cam " element of the "cams" chunk.
#pragma once

#include "AnimationTrack.h"
#include "SC_Element.h"
#include "VectorMath.h"

namespace plenor {

enum class BoxVisibility { kInside, kPartly, kOutside };

class SC_Camera : public SC_Element {
public:
    SC_Camera();

    bool Load(reride::Stream& stream) override;
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    // Evaluates the tracks at the scene frame and builds the view matrix.
    void Update(uint32_t frame);
    // Sets the view and projection on the device and prepares the view volume.
    void Apply();
    // Where a box given in an object's own coordinates lies against the view
    // volume, objectView taking the object into view space.
    BoxVisibility TestBox(const vantor::Vec3& boxMin, const vantor::Vec3& boxMax, const vantor::Matrix4& objectView);

    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    vantor::AnimationTrack position{vantor::Vector3, "position"};
    vantor::AnimationTrack target{vantor::Vector3, "target"};
    vantor::AnimationTrack roll{vantor::Scalar, "roll"};  // degrees, in value.w
    vantor::AnimationTrack fov{vantor::Scalar, "fov"};    // vertical, degrees

    vantor::Matrix4 view;

    // The view volume of the last Apply and the planes of the last box test.
    float planes[6][4] = {};
    vantor::Matrix4 objectView;
    float left = -1.0f, right = 1.0f, top = 1.0f, bottom = -1.0f;
    float volumeNear = 1.0f, volumeFar = 1000.0f;
    bool orthographic = false;
    bool planesDirty = true;

private:
    bool BuildPlanes();
};

// Degrees to radians in single precision, as the camera's roll and field of
// view are turned.
float DegreesToRadians(float degrees);

} // namespace plenor
