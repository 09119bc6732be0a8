/*
 * Keeps an off-screen frame and moves its pixels to the window, to another frame or to a bitmap.
 * Allocate does the storage work for Create, Resize and SetSamples, and those record the new size
 * or sample count only when it succeeds. Whatever takes the picture out goes through Resolve
 * first, because it reads framebuffer_ and never the multisampled buffers. Some binds go straight
 * to OpenGL, so each such stretch ends by restoring the binding or by telling GlState.
 */
#include "RenderTarget.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "GlState.h"
#include "Letterbox.h"

namespace vodu {

namespace {

// glReadPixels gives the bottom row first; pictures are top row first.
void ReadRows(int width, int height, reride::Bitmap& into)
{
    const reride::PixelFormat argb = reride::PixelFormat::ARGB8888();
    if (into.GetWidth() != width || into.GetHeight() != height || into.GetFormat() != argb)
        into.SetImage(width, height, argb);
    uint8_t* pixels = into.GetImage();
    const int pitch = into.GetPitch();
    // The pitch is in bytes and OpenGL wants pixels; with the row length set, rows land where the
    // bitmap expects them.
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<uint8_t> swap(static_cast<size_t>(pitch));
    // Swaps rows in pairs from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and row
    // 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        uint8_t* bottom = pixels + static_cast<std::ptrdiff_t>(height - 1 - y) * pitch;
        std::memcpy(swap.data(), top, swap.size());
        std::memcpy(top, bottom, swap.size());
        std::memcpy(bottom, swap.data(), swap.size());
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = 0xFF;
    }
}

} // namespace

bool RenderTarget::Create(GlState& gl, int depthBits, int width, int height)
{
    glGenTextures(1, &color_);
    gl.EditTexture(color_);
    // The default minifying filter needs mipmaps, and this texture only has level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    // Has to come before Allocate, which takes a non-zero depth_ to mean that a depth buffer is
    // wanted.
    if (depthBits > 0) {
        depthFormat_ = depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
        glGenRenderbuffers(1, &depth_);
    }
    if (!Allocate(gl, width, height, 0))
        return false;
    width_ = width;
    height_ = height;
    return true;
}

bool RenderTarget::Allocate(GlState& gl, int width, int height, int samples)
{
    // Drains older errors, so the check at the end speaks only for the calls made here.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.EditTexture(color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindFramebuffer(framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depth_) {
        // Without samples the depth belongs with the colour texture; with
        // them only the multisampled buffers are drawn into.
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // With samples the single-sample depth buffer is unused: it shrinks to 1 x 1 and is
        // detached, as its size no longer matches the colour.
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat_, samples > 1 ? 1 : width, samples > 1 ? 1 : height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, samples > 1 ? 0 : depth_);
    }
    // Has to be asked now, while framebuffer_ is bound; the multisampled framebuffer gets its own
    // check below.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 1) {
        // The names are made once and given new storage on later calls.
        if (!multisampled_) {
            glGenFramebuffers(1, &multisampled_);
            glGenRenderbuffers(1, &multisampledColor_);
            if (depth_)
                glGenRenderbuffers(1, &multisampledDepth_);
        }
        gl.BindFramebuffer(multisampled_);
        glBindRenderbuffer(GL_RENDERBUFFER, multisampledColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGB8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampledColor_);
        if (multisampledDepth_) {
            glBindRenderbuffer(GL_RENDERBUFFER, multisampledDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat_, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multisampledDepth_);
        }
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else if (multisampled_) {
        // Samples switched off: the multisampled buffers go.
        gl.ForgetFramebuffer(multisampled_);
        glDeleteFramebuffers(1, &multisampled_);
        glDeleteRenderbuffers(1, &multisampledColor_);
        if (multisampledDepth_)
            glDeleteRenderbuffers(1, &multisampledDepth_);
        multisampled_ = multisampledColor_ = multisampledDepth_ = 0;
    }
    return complete && glGetError() == GL_NO_ERROR;
}

bool RenderTarget::Resize(GlState& gl, int width, int height)
{
    if (width == width_ && height == height_)
        return true;
    // A failed attempt may already have replaced the storage, so the old size is allocated afresh.
    // width_ and height_ still hold it, as they change only after success.
    if (!Allocate(gl, width, height, samples_)) {
        Allocate(gl, width_, height_, samples_);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool RenderTarget::SetSamples(GlState& gl, int samples)
{
    // 0 and 1 both mean none; folding them together keeps a switch between them from reallocating.
    samples = samples > 1 ? samples : 0;
    if (samples == samples_)
        return true;
    if (!Allocate(gl, width_, height_, samples)) {
        Allocate(gl, width_, height_, 0);
        samples_ = 0;
        return false;
    }
    samples_ = samples;
    return true;
}

void RenderTarget::Resolve(GlState& gl)
{
    if (samples_ <= 1)
        return;
    // The blit is clipped by the scissor like any drawing.
    gl.SetCap(GlState::kScissor, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Resolving samples requires source and destination rectangles of the same size, so any
    // scaling is left to CopyInto.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The binds above went past GlState, so it is told that the binding has changed.
    gl.FramebufferChanged();
}

void RenderTarget::Destroy(GlState& gl)
{
    for (GLuint* framebuffer : {&framebuffer_, &multisampled_}) {
        if (*framebuffer) {
            gl.ForgetFramebuffer(*framebuffer);
            glDeleteFramebuffers(1, framebuffer);
        }
    }
    for (GLuint renderbuffer : {depth_, multisampledColor_, multisampledDepth_})
        if (renderbuffer)
            glDeleteRenderbuffers(1, &renderbuffer);
    if (color_) {
        gl.ForgetTexture(color_);
        glDeleteTextures(1, &color_);
    }
    // The loop over renderbuffers worked on copies, so the names are cleared here; a second
    // Destroy then deletes nothing.
    framebuffer_ = multisampled_ = depth_ = multisampledColor_ = multisampledDepth_ = color_ = 0;
    samples_ = 0;
    width_ = height_ = 0;
}

void RenderTarget::Present(GlState& gl, int windowWidth, int windowHeight, reride::Bitmap* capture)
{
    const PixelRect fit = FitFrame(windowWidth, windowHeight);
    // A window without pixels shows nothing, and capture is left untouched.
    if (fit.width <= 0 || fit.height <= 0)
        return;
    Resolve(gl);
    gl.BindFramebuffer(0);
    gl.SetCap(GlState::kScissor, false);
    // Cleared only when bars will show; otherwise the copy covers every pixel of the window.
    if (fit.width != windowWidth || fit.height != windowHeight) {
        gl.ClearColor(0xFF000000);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    CopyInto(0, fit);
    // CopyInto has bound the window for reading again, so this reads the window with its bars, at
    // the window's size rather than the frame's.
    if (capture)
        ReadRows(windowWidth, windowHeight, *capture);
    gl.BindFramebuffer(Framebuffer());
    GlCheck("present");
}

void RenderTarget::StretchInto(GlState& gl, RenderTarget& into)
{
    Resolve(gl);
    gl.BindFramebuffer(into.Framebuffer());
    gl.SetCap(GlState::kScissor, false);
    CopyInto(into.Framebuffer(), PixelRect{0, 0, into.width_, into.height_});
    GlCheck("stretch frame");
}

// Expects the samples resolved, the scissor off and the destination already bound for drawing.
void RenderTarget::CopyInto(GLuint framebuffer, const PixelRect& rect)
{
    // One texel a pixel when the sizes agree, else scaled smoothly. A blit
    // costs a software renderer far less than drawing the frame as a
    // picture with the fixed-function pipeline.
    const bool exact = rect.width == width_ && rect.height == height_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height,
                      GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void RenderTarget::Read(GlState& gl, reride::Bitmap& argb)
{
    Resolve(gl);
    // glReadPixels cannot read a multisampled framebuffer, so the resolved one is read.
    gl.BindFramebuffer(framebuffer_);
    ReadRows(width_, height_, argb);
}

} // namespace vodu
