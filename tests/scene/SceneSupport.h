// Helpers for the scene format's tests: scenes built element by element and
// written through the elements' own Save, byte patches of the written file,
// and the log lines a load leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "SC_Scene.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"

namespace scenetest {

using Bytes = std::vector<uint8_t>;

// One key of a numeric track: position and up to four values (x, y, z, w).
struct NumberKey {
    int32_t position;
    float x = 0, y = 0, z = 0, w = 0;
};
void SetKeys(vantor::AnimationTrack& track, std::initializer_list<NumberKey> keys);
// A scalar track keeps its number in value.w.
void SetScalar(vantor::AnimationTrack& track, float value);
void SetVector(vantor::AnimationTrack& track, float x, float y, float z, float w = 0.0f);
// Axis-angle keys of a rotation track, angle in radians.
void SetRotation(vantor::AnimationTrack& track, float angle, float x, float y, float z);

// A pool of vertices of format 260 (position, normal, (u, v)).
struct PoolVertex {
    float x, y, z;
    float nx = 0, ny = 0, nz = -1;
    float u = 0, v = 0;
};
void SetVertices(plenor::SC_VertexPool& pool, const std::vector<PoolVertex>& vertices);

// A mesh object with scale 1 at the given place.
std::unique_ptr<plenor::SC_Object> MakeObject(int32_t id, const char* name, std::vector<uint16_t> indices,
                                              int32_t parentId = -1, uint32_t flags = 1, int32_t material = 0);
void Place(plenor::SC_Object& object, float x, float y, float z);
// A camera at eye looking at target with a vertical field of view (degrees).
std::unique_ptr<plenor::SC_Camera> MakeCamera(int32_t id, const char* name, vantor::Vec3 eye, vantor::Vec3 target,
                                              float fov = 45.0f, float nearPlane = 1.0f, float farPlane = 1000.0f);
std::unique_ptr<plenor::SC_Material> MakeMaterial(int32_t id, const char* name, uint32_t diffuse = 0xFFCCCCCC);
std::unique_ptr<plenor::SC_Shader> MakeShader(int32_t id, const char* name, uint32_t flags = 2,
                                              const char* texture = "");
std::unique_ptr<plenor::SC_Light> MakeLight(int32_t id, const char* name, vantor::Vec3 position,
                                            vantor::Vec3 target);

// A small valid scene: four vertices, one quad object (two triangles) with
// one material and shader, one camera 10 units in front of it.
void FillQuadScene(plenor::SC_Scene& scene);

Bytes SaveScene(const plenor::SC_Scene& scene);
// Loads bytes as SC_Scene::Load does a file.
bool LoadScene(plenor::SC_Scene& scene, const Bytes& bytes, bool preserve = true);
// The same, the findings handed to report instead of the log.
bool LoadScene(plenor::SC_Scene& scene, const Bytes& bytes, plenor::LoadReport& report);

// Offset of the first occurrence of the 4-byte tag at or after `from`; the
// test fails when there is none.
size_t FindTag(const Bytes& bytes, const char* tag, size_t from = 0);
void PutU32(Bytes& bytes, size_t offset, uint32_t value);
void PutF32(Bytes& bytes, size_t offset, float value);
uint32_t GetU32(const Bytes& bytes, size_t offset);

// Sends the log to a temporary file while alive; Text() reads it back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string Text() const;
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    qmtest::TempDir dir_;
    std::string path_;
};

// A recording device released with the holder.
struct Device {
    qmtest::RecordingDevice* device = new qmtest::RecordingDevice();
    ~Device() { device->Release(); }
    qmtest::RecordingDevice* operator->() const { return device; }
    operator Device3D*() const { return device; }
};

} // namespace scenetest
