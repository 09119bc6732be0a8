// All vertices of a scene's meshes in one device vertex buffer: the "vpol"
// chunk. The first three floats of every vertex are its position, which the
// mesh objects read for their bounds before the pool uploads and (without
// preserve) frees its copy.
#pragma once

#include <cstring>
#include <vector>

#include "SC_Element.h"
#include "VectorMath.h"

namespace plenor {

class SC_VertexPool : public SC_Element {
public:
    SC_VertexPool() = default;
    // Warns and releases a vertex buffer that Release has not.
    ~SC_VertexPool() override;

    // The scene calls this form after it has read the chunk header.
    bool Load(reride::Stream& stream, bool keep);
    bool Load(reride::Stream& stream) override { return Load(stream, preserve); }
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    // Uploads the vertices; an empty pool is logged and is not a failure.
    bool Initialize(Device3D* device) override;
    void Release() override;

    bool HasData() const { return !data.empty(); }
    // Vertex i's position (first three floats); i < vertexCount and HasData().
    vantor::Vec3 Position(uint32_t i) const
    {
        vantor::Vec3 p;
        std::memcpy(&p, data.data() + static_cast<size_t>(i) * vertexSize, sizeof p);
        return p;
    }

    uint32_t vertexFormat = 260;
    uint32_t vertexSize = 32;
    uint32_t vertexCount = 0;
    std::vector<uint8_t> data; // vertexCount * vertexSize bytes while held
    bool preserve = true;
    VertexBuffer* vertexBuffer = nullptr;
};

} // namespace plenor
