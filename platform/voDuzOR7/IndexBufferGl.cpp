/*
 * Collects index writes in memory between Lock and Unlock, then sends the whole array to OpenGL if
 * anything changed. The dirty flag links the steps: SetIndex and DeleteGlObjects set it, and
 * Upload clears it only after the data has gone out.
 */
#include "IndexBufferGl.h"

#include <algorithm>

#include "GlState.h"

namespace vodu {

IndexBufferGl* IndexBufferGl::Create(ResourceRegistry& owner, uint32_t count)
{
    // Refusing 0 also guarantees Upload a smallest and largest element to read.
    if (count == 0 || count > kMaxBufferIndices)
        return nullptr;
    return new IndexBufferGl(owner, count);
}

IndexBufferGl::IndexBufferGl(ResourceRegistry& owner, uint32_t count) : GlResource(&owner), indices_(count, 0)
{
}

IndexBufferGl::~IndexBufferGl()
{
    Detach();
}

void IndexBufferGl::DeleteGlObjects()
{
    if (name_ == 0)
        return;
    Owner()->State().ForgetBuffer(name_);
    glDeleteBuffers(1, &name_);
    name_ = 0;
    dirty_ = true;
}

bool IndexBufferGl::Lock(uint32_t first, uint32_t count)
{
    const uint32_t size = GetCount();
    // Written as a subtraction because first + count could wrap: 4 + 0xFFFFFFFF would give 3.
    if (first > size || count > size - first)
        return false;
    locked_ = true;
    lockBegin_ = first;
    lockEnd_ = first + count;
    return true;
}

void IndexBufferGl::SetIndex(uint32_t index, const uint16_t* value)
{
    if (!locked_ || !value || index < lockBegin_ || index >= lockEnd_)
        return;
    indices_[index] = *value;
    dirty_ = true;
}

void IndexBufferGl::Unlock()
{
    locked_ = false;
    Upload();
}

void IndexBufferGl::Upload()
{
    if (!dirty_)
        return;
    // Done before the owner check, so the limits are right even without a device; dirty_ then
    // stays set.
    const auto range = std::minmax_element(indices_.begin(), indices_.end());
    min_ = *range.first;
    max_ = *range.second;
    if (!Owner())
        return;
    Owner()->MakeCurrent();
    GlState& gl = Owner()->State();
    if (name_ == 0)
        glGenBuffers(1, &name_);
    gl.BindElementBuffer(name_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                 indices_.data(), GL_DYNAMIC_DRAW);
    GlCheck("index buffer upload");
    dirty_ = false;
}

GLuint IndexBufferGl::Prepare(GlState&)
{
    Upload();
    return name_;
}

} // namespace vodu
