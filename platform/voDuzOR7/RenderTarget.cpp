#include "RenderTarget.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "GlState.h"
#include "ImageDrawer.h"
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
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<uint8_t> swap(static_cast<size_t>(pitch));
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
    width_ = width;
    height_ = height;
    glGenTextures(1, &color_);
    gl.EditTexture(color_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Scaled presents filter linearly; the frame's edges must not blend
    // with the opposite edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);

    glGenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depthBits > 0) {
        depthFormat_ = depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat_, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool RenderTarget::Allocate(GlState& gl, int width, int height)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.EditTexture(color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (depth_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat_, width, height);
    }
    gl.BindFramebuffer(framebuffer_);
    return glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool RenderTarget::Resize(GlState& gl, int width, int height)
{
    if (width == width_ && height == height_)
        return true;
    if (!Allocate(gl, width, height)) {
        Allocate(gl, width_, height_);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::Destroy(GlState& gl)
{
    if (framebuffer_) {
        gl.ForgetFramebuffer(framebuffer_);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
    if (color_) {
        gl.ForgetTexture(color_);
        glDeleteTextures(1, &color_);
    }
    framebuffer_ = depth_ = color_ = 0;
}

void RenderTarget::Present(GlState& gl, ImageDrawer& drawer, bool matricesReady, int maxUnits, int windowWidth,
                           int windowHeight, reride::Bitmap* capture)
{
    const PixelRect fit = FitFrame(windowWidth, windowHeight);
    if (fit.width <= 0 || fit.height <= 0)
        return;
    gl.BindFramebuffer(0);
    if (fit.width != windowWidth || fit.height != windowHeight) {
        gl.SetCap(GlState::kScissor, false);
        gl.ClearColor(0xFF000000);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // One texel a pixel when the frame has the window's size, else scaled smoothly.
    const bool exact = fit.width == width_ && fit.height == height_;
    const GLint filter = exact ? GL_NEAREST : GL_LINEAR;
    if (filter != filter_) {
        gl.EditTexture(color_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        filter_ = filter;
    }
    drawer.DrawStretched(gl, color_, fit, matricesReady, maxUnits);
    if (capture)
        ReadRows(windowWidth, windowHeight, *capture);
    gl.BindFramebuffer(framebuffer_);
    GlCheck("present");
}

void RenderTarget::Read(GlState& gl, reride::Bitmap& argb)
{
    gl.BindFramebuffer(framebuffer_);
    ReadRows(width_, height_, argb);
}

} // namespace vodu
