// The morphing background: a lit 3D object behind the panel that spins and
// morphs without end through a cycle of key shapes, each the first object of
// a 3DS file. All shapes share the first shape's triangles and differ only in
// their vertex positions and normals.
#pragma once

#include <cstdint>
#include <vector>

#include "Device3D.h"

class Scene3DS;
namespace skinxml {
struct MorphSection;
}

class CBckgrndFX {
public:
    struct MorphEntry {
        float frame;
        Scene3DS* scene; // one reference
    };

    CBckgrndFX() = default;
    ~CBckgrndFX();
    CBckgrndFX(const CBckgrndFX&) = delete;
    CBckgrndFX& operator=(const CBckgrndFX&) = delete;

    // Loads every key shape. Throws a reride::Exception ("CBckgrndFX::Init")
    // when the section, a shape or the device cannot be used.
    void Init(Device3D* device, const skinxml::MorphSection& section);
    void Draw();
    void Release();

    // The two shapes blended at morph frame f and the weight of the second.
    void ChooseBlend(float f, int& from, int& to, float& weight) const;
    // The morph frame at timer time t: t x fps, wrapped into [0, period].
    float FrameAt(double t) const;
    float GetPeriod() const { return period_; }
    const float* GetViewMatrix() const { return view_; }

private:
    Device3D* device_ = nullptr;
    Material material_{};
    Light light_{};
    TextureShader* shader_ = nullptr;
    float view_[16] = {};
    float world_[16] = {};
    float position_[3] = {};
    float scale_ = 1.0f;
    float fps_ = 0.0f;
    float period_ = 0.0f;
    std::vector<MorphEntry> entries_;
    int vertexCount_ = 0;
    std::vector<uint16_t> indices_;
    VertexBuffer* vertexBuffer_ = nullptr;
    float aspect_ = 4.0f / 3.0f;
    bool driverFix_ = false;
};
