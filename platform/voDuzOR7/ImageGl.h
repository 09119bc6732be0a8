// A 2D picture of the device: a 32-bit ARGB bitmap that callers draw into,
// mirrored by an OpenGL texture that is refreshed only when the bitmap's
// version says its pixels may have changed (or the colour key changed).
// With the key on, pixels whose RGB equals the key's are uploaded with alpha
// 0 and every other pixel with alpha 255, for the alpha test to cut out;
// a keyed pixel takes a solid neighbour's colour, so that a picture filtered
// on its way to a larger frame gets no fringe of the key's colour.
//
// Each upload also notes which parts of the picture are solid, cut out by
// the key, or empty (KeyCoverage), for drawing only what can show.
//
// A picture that changes again gets a second texture and alternates between
// the two: writing a texture the renderer may still be reading from (the
// previous frame's) makes a software renderer wait for that frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Device3D.h"
#include "GlApi.h"
#include "KeyCoverage.h"
#include "Resource.h"

namespace vodu {

class ImageGl : public DeviceImage, public GlResource {
public:
    explicit ImageGl(ResourceRegistry& owner) : GlResource(&owner) {}

    // Sets the key (RGB only; black until set) and switches keying on.
    void SetKey(uint32_t argb);
    void EnableKey(bool on);
    bool KeyOn() const { return keyOn_; }

    // A finer picture of the same drawing, factor times this one's size (the
    // package's name@2x.png beside name.png). It is drawn in this one's
    // place when the picture shows larger than it is, for as long as this
    // one's pixels stay as they were when it was given.
    void SetDetail(std::unique_ptr<reride::Bitmap> detail, int factor);
    // The same from a picture file, read when the picture is first drawn
    // larger than it is; one of the wrong size is then left aside.
    void SetDetailFile(const std::string& file, int factor);
    int DetailFactor() const { return detailFactor_; }
    // The same with a copy of detail (kept in the buffer of the last one
    // when the size agrees: texts change it every frame while they fade).
    void CopyDetail(const reride::Bitmap& detail, int factor);

    // The texture brought up to date, or 0 when there is nothing to draw;
    // smooth: sampled linearly (drawn larger than it is), else texel-exact.
    GLuint Prepare(GlState& gl, bool smooth = false);
    // Where the texture Prepare returned is solid, cut out or empty.
    const KeyCoverage& Coverage() const { return coverage_; }

private:
    ~ImageGl() override;
    void DeleteGlObjects() override;
    // cover: note the coverage too (for this picture's own pixels only).
    const reride::Surface& KeyedPixels(const reride::Surface& argb, bool cover);
    void ReadDetailFile();
    void BleedIntoKeyed(int width, int height);

    uint32_t key_ = 0;
    bool keyOn_ = false;

    struct Slot {
        GLuint name = 0;
        int width = 0;
        int height = 0;
        GLint filter = GL_NEAREST;
        bool mipmapped = false;
    };
    Slot slots_[2];
    static void SetFilter(GlState& gl, Slot& slot, GLint filter);
    int current_ = 0;
    bool uploaded_ = false;
    uint32_t uploadedVersion_ = 0;
    bool uploadedKeyOn_ = false;
    uint32_t uploadedKey_ = 0;
    bool uploadedDetail_ = false;
    std::unique_ptr<reride::Bitmap> detail_;
    std::string detailFile_; // where detail_ is read from, when it is a file
    int detailFactor_ = 1;
    uint32_t detailVersion_ = 0;
    reride::Bitmap scratch_;
    std::vector<uint32_t> keyed_;
    reride::Surface keyedView_;
    KeyCoverage coverage_;
};

} // namespace vodu
