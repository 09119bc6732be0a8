// The fill bound a real frame is measured against: the same number of pixels
// drawn as full-screen textured quads, either opaque and unfiltered or
// filtered and blended as pictures and glyphs are. A frame that needs much
// more time than its bound spends it on something other than writing pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "Device3D.h"
#include "reride/Bitmap.h"

namespace qmbench {

class FillBoundFrame {
public:
    // `picture` is stretched over the screen; without one, a 256 x 256
    // pattern is drawn one texel per pixel. `clear` clears colour and depth
    // before every frame, for frames that do so themselves.
    FillBoundFrame(Device3D* device, double pixels, bool blended, const reride::Bitmap* picture = nullptr,
                   bool clear = false);
    ~FillBoundFrame();
    FillBoundFrame(const FillBoundFrame&) = delete;
    FillBoundFrame& operator=(const FillBoundFrame&) = delete;

    // One frame, presented.
    void Draw();

private:
    struct Vertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };

    Device3D* device_;
    bool blended_;
    bool clear_;
    Texture* texture_ = nullptr;
    TextureShader* shader_ = nullptr;
    std::vector<std::vector<Vertex>> quads_;
};

} // namespace qmbench
