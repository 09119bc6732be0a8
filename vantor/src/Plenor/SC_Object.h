// A mesh object of a scene: its 16-bit indices into the scene's vertex pool,
// a material index, an animated placement and a parent in the object
// hierarchy. Objects without indices are group nodes. An "obj " element of
// the "objs" chunk.
#pragma once

#include <vector>

#include "AnimationTrack.h"
#include "SC_Camera.h"
#include "SC_Element.h"
#include "VectorMath.h"

namespace plenor {

class SC_VertexPool;

class SC_Object : public SC_Element {
public:
    SC_Object();
    // Warns and releases an index buffer that Release has not.
    ~SC_Object() override;

    bool Load(reride::Stream& stream, bool keep);
    bool Load(reride::Stream& stream) override { return Load(stream, preserve); }
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    // Makes the index buffer and the bounds from the pool's vertices. An
    // object whose indices name vertices the pool does not have is kept as a
    // group node and never drawn.
    bool Initialize(Device3D* device, const SC_VertexPool& pool);
    bool Initialize(Device3D* device) override;
    void Release() override;

    // Evaluates the placement tracks into the local matrix (world, until the
    // scene multiplies in the parents).
    void Update(uint32_t frame);
    // Draws the object; camera (may be null) culls it against its view volume.
    void Draw(SC_Camera* camera);

    bool IsDummy() const { return indexBuffer == nullptr; }
    bool IsBlended() const { return (flags & 32) != 0; }

    uint32_t flags = 1;
    uint32_t indexCount = 0;
    std::vector<uint16_t> indices; // held until uploaded without preserve
    int32_t materialIndex = 0;
    int32_t parentId = -1;
    vantor::AnimationTrack position{vantor::Vector3, "position"};
    vantor::AnimationTrack rotation{vantor::Rotation, "rotation"};
    vantor::AnimationTrack scale{vantor::Vector3, "scale"};

    bool preserve = true;
    vantor::Matrix4 world;
    SC_Object* parent = nullptr;
    SC_Object* firstChild = nullptr;
    SC_Object* nextSibling = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    vantor::Vec3 boxMin;
    vantor::Vec3 boxMax;
    vantor::Vec3 sphereCenter;
    float sphereRadius = 3.4028235e38f;
    vantor::Matrix4 worldView;
    // View-space depth of the sphere centre, set with worldView; the drawing
    // sort compares it.
    float depth = 0.0f;
    bool visible = true;

private:
    void ComputeBounds(const SC_VertexPool& pool);
};

} // namespace plenor
