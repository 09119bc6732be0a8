// An off-screen frame that draws go to: a framebuffer object with a
// colour texture and (when the mode asks for depth bits) a depth buffer, as
// large as the device chooses (the 640 x 480 design drawn at the window's
// own resolution, or fewer pixels when the renderer cannot keep up). Present
// puts it into the window keeping 4:3 with black bars: copied when the sizes
// agree, else drawn as a picture, scaled smoothly.
//
// With multisampling the drawing goes to multisampled buffers, which are
// resolved into the colour texture before the frame is shown or read.
//
// The colour buffer has no alpha channel, like the usual 32-bit display
// modes: blend factors reading destination alpha see 1.
#pragma once

#include "GlApi.h"
#include "Letterbox.h"
#include "reride/Bitmap.h"

namespace vodu {

class GlState;

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // depthBits 0: no depth buffer; up to 16: 16 bits; more: 24 bits.
    bool Create(GlState& gl, int depthBits, int width, int height);
    // New storage of another size (the contents are lost); false when the
    // driver refuses it, the old size then stays.
    bool Resize(GlState& gl, int width, int height);
    // Samples a pixel (0 or 1: none); false when the driver refuses the
    // count, which leaves multisampling off.
    bool SetSamples(GlState& gl, int samples);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    // With the context current.
    void Destroy(GlState& gl);
    // Where drawing goes.
    GLuint Framebuffer() const { return samples_ > 1 ? multisampled_ : framebuffer_; }

    // Puts the frame into the window's back buffer (the swap is the
    // caller's); capture, when given, receives that back buffer as ARGB, top
    // row first.
    void Present(GlState& gl, int windowWidth, int windowHeight, reride::Bitmap* capture);
    // Puts the frame over the whole of another target (scaled smoothly when
    // the sizes differ), leaving that one bound.
    void StretchInto(GlState& gl, RenderTarget& into);
    // The frame as opaque ARGB, top row first, into an ARGB8888 bitmap of
    // the frame's size.
    void Read(GlState& gl, reride::Bitmap& argb);

private:
    bool Allocate(GlState& gl, int width, int height, int samples);
    // The colour (resolved) over rect of the framebuffer bound for drawing,
    // which is given to be bound for reading too afterwards.
    void CopyInto(GLuint framebuffer, const PixelRect& rect);
    // The multisampled drawing into the colour texture.
    void Resolve(GlState& gl);

    GLuint framebuffer_ = 0; // the colour texture (and, without samples, the depth)
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint multisampled_ = 0; // colour and depth, multisampled
    GLuint multisampledColor_ = 0;
    GLuint multisampledDepth_ = 0;
    int samples_ = 0;
    GLenum depthFormat_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace vodu
