/*
 * Keeps the vertices in main memory and copies the changed stretch to an OpenGL buffer. Lock opens
 * a range, SetVertex writes into it and widens the dirty range, and Unlock, Commit or Prepare
 * uploads. Because data_ holds a full copy, the OpenGL object can be deleted and made anew by a
 * later upload.
 */
#include "VertexBufferGl.h"

#include <algorithm>
#include <cstring>

#include "Codes.h"
#include "GlState.h"

namespace vodu {

VertexBufferGl* VertexBufferGl::Create(ResourceRegistry& owner, uint32_t format, uint32_t count)
{
    if (!ValidVertexFormat(format) || count == 0 || count > kMaxBufferVertices)
        return nullptr;
    return new VertexBufferGl(owner, format, count);
}

VertexBufferGl::VertexBufferGl(ResourceRegistry& owner, uint32_t format, uint32_t count)
    : GlResource(&owner), format_(format), count_(count), stride_(VertexSize(format)),
      data_(static_cast<size_t>(count) * stride_), dirtyBegin_(0), dirtyEnd_(count)
{
}

VertexBufferGl::~VertexBufferGl()
{
    Detach();
}

void VertexBufferGl::DeleteGlObjects()
{
    if (name_ == 0)
        return;
    Owner()->State().ForgetBuffer(name_);
    glDeleteBuffers(1, &name_);
    name_ = 0;
    // The whole range becomes dirty, since Upload returns early on an empty one and would not
    // create a new buffer.
    dirtyBegin_ = 0;
    dirtyEnd_ = count_;
}

bool VertexBufferGl::Lock(uint32_t first, uint32_t count)
{
    // Subtracting avoids the wrap-around that first + count could have: of 100 vertices, first 90
    // and count 20 fail because 20 > 10.
    if (first > count_ || count > count_ - first)
        return false;
    locked_ = true;
    lockBegin_ = first;
    lockEnd_ = first + count;
    return true;
}

void VertexBufferGl::SetVertex(uint32_t index, const void* vertex)
{
    if (!locked_ || !vertex || index < lockBegin_ || index >= lockEnd_)
        return;
    std::memcpy(data_.data() + static_cast<size_t>(index) * stride_, vertex, stride_);
    // One range covers all writes: after an upload, writing vertices 5 and 9 gives 5 up to 10, so
    // those between are sent again.
    dirtyBegin_ = std::min(dirtyBegin_, index);
    dirtyEnd_ = std::max(dirtyEnd_, index + 1);
}

void VertexBufferGl::Unlock()
{
    locked_ = false;
    Upload();
}

void VertexBufferGl::Commit()
{
    Upload();
}

void VertexBufferGl::Upload()
{
    if (!Owner() || dirtyBegin_ >= dirtyEnd_)
        return;
    Owner()->MakeCurrent();
    GlState& gl = Owner()->State();
    if (name_ == 0) {
        glGenBuffers(1, &name_);
        gl.BindArrayBuffer(name_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size()), data_.data(), GL_DYNAMIC_DRAW);
    } else {
        gl.BindArrayBuffer(name_);
        const size_t begin = static_cast<size_t>(dirtyBegin_) * stride_;
        const size_t end = static_cast<size_t>(dirtyEnd_) * stride_;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(begin), static_cast<GLsizeiptr>(end - begin),
                        data_.data() + begin);
    }
    GlCheck("vertex buffer upload");
    // An empty range, set so that the min and max in SetVertex take the next index written as it
    // is.
    dirtyBegin_ = count_;
    dirtyEnd_ = 0;
}

GLuint VertexBufferGl::Prepare(GlState&)
{
    Upload();
    return name_;
}

} // namespace vodu
