// A vertex buffer of the device: the vertices kept in memory for Lock and
// SetVertex, and copied into an OpenGL buffer object on Unlock or Commit
// (only the range written since), or at the first draw that needs them.
#pragma once

#include <cstdint>
#include <vector>

#include "Device3D.h"
#include "GlApi.h"
#include "Resource.h"

namespace vodu {

// More vertices than 16-bit indices can reach are useless; this bound only
// keeps absurd requests from allocating.
constexpr uint32_t kMaxBufferVertices = 1u << 20;

class VertexBufferGl : public VertexBuffer, public GlResource {
public:
    // Null for format bits outside position/normal/colour/(u, v), no
    // vertices or too many.
    static VertexBufferGl* Create(ResourceRegistry& owner, uint32_t format, uint32_t count);

    uint32_t GetFormat() const override { return format_; }
    uint32_t GetCount() const override { return count_; }
    bool Lock(uint32_t first, uint32_t count) override;
    void SetVertex(uint32_t index, const void* vertex) override;
    void Unlock() override;
    void Commit() override;

    // The buffer object holding every vertex written so far; 0 when the
    // device has gone.
    GLuint Prepare(GlState& gl);

private:
    VertexBufferGl(ResourceRegistry& owner, uint32_t format, uint32_t count);
    ~VertexBufferGl() override;
    void DeleteGlObjects() override;
    void Upload();

    uint32_t format_;
    uint32_t count_;
    uint32_t stride_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint32_t lockBegin_ = 0;
    uint32_t lockEnd_ = 0;
    uint32_t dirtyBegin_;
    uint32_t dirtyEnd_;
    GLuint name_ = 0;
};

} // namespace vodu
