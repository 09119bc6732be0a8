// The fill bound a real frame is measured against: the same number of pixels
// drawn as full-screen quads. Either all of them one way (opaque and
// unfiltered, or filtered and blended as pictures and glyphs are), or each
// kind of pixel the frame wrote the way the frame wrote it: clears as clears,
// untextured as untextured, each filtering with its own sampler, blended
// where the frame blended. A frame that needs much more time than its bound
// spends it on something other than writing pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "Device3D.h"
#include "TestHooks.h"
#include "reride/Bitmap.h"

namespace qmbench {

class FillBoundFrame {
public:
    // `picture` is stretched over the screen; without one, a 256 x 256
    // pattern is drawn one texel per pixel. `clear` clears colour and depth
    // before every frame, for frames that do so themselves.
    FillBoundFrame(Device3D* device, double pixels, bool blended, const reride::Bitmap* picture = nullptr,
                   bool clear = false);
    // The pixels `frames` frames wrote, as the renderer counted them, divided
    // among the frames. Mipmapped pixels read the pattern slightly minified,
    // so that two levels are filtered as in a picture stretched over the screen.
    FillBoundFrame(Device3D* device, const PixelCounts& counts, int frames);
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
    // Pixels drawn one way: with a shader (none: untextured), blended or not.
    struct Layer {
        TextureShader* shader = nullptr;
        bool blended = false;
        std::vector<std::vector<Vertex>> quads;
    };

    Layer& AddLayer(bool textured, int filter, int mipFilter, bool blended);
    // Whole screens, then one strip of the rest; (du, dv) is the texture
    // coordinates' span across a whole screen.
    static void Cover(Layer& layer, double pixels, float du, float dv);

    Device3D* device_;
    bool clear_ = false;
    // Rows of colour clears a frame: whole screens, then a strip.
    std::vector<int> clearRows_;
    Texture* texture_ = nullptr;
    std::vector<Layer> layers_;
};

} // namespace qmbench
