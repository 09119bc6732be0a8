// An index buffer of the device: 16-bit indices kept in memory and copied
// into an OpenGL buffer object on Unlock. The smallest and largest index are
// worked out whenever the indices change, so that a draw checks them against
// the vertex buffer in constant time.
#pragma once

#include <cstdint>
#include <vector>

#include "Device3D.h"
#include "GlApi.h"
#include "Resource.h"

namespace vodu {

constexpr uint32_t kMaxBufferIndices = 1u << 22;

class IndexBufferGl : public IndexBuffer, public GlResource {
public:
    // Null for no indices or too many.
    static IndexBufferGl* Create(ResourceRegistry& owner, uint32_t count);

    uint32_t GetCount() const override { return static_cast<uint32_t>(indices_.size()); }
    bool Lock(uint32_t first, uint32_t count) override;
    void SetIndex(uint32_t index, const uint16_t* value) override;
    void Unlock() override;

    // The buffer object holding every index; 0 when the device has gone.
    GLuint Prepare(GlState& gl);
    uint16_t MinIndex() const { return min_; }
    uint16_t MaxIndex() const { return max_; }

private:
    IndexBufferGl(ResourceRegistry& owner, uint32_t count);
    ~IndexBufferGl() override;
    void DeleteGlObjects() override;
    void Upload();

    std::vector<uint16_t> indices_;
    bool locked_ = false;
    uint32_t lockBegin_ = 0;
    uint32_t lockEnd_ = 0;
    bool dirty_ = true;
    uint16_t min_ = 0;
    uint16_t max_ = 0;
    GLuint name_ = 0;
};

} // namespace vodu
