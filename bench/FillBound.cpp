/*
 * Turns pixel counts into lists of full-screen quads and colour clears, then draws the same lists
 * for each frame. Both constructors create the shared texture first, add layers with AddLayer and
 * fill them with Cover; Draw only reads the result. The shaders and the texture belong to the
 * object and are released in its destructor, while the device is borrowed and must outlive it.
 */
#include "FillBound.h"

#include <cstddef>

namespace qmbench {

namespace {

constexpr double kScreen = 640.0 * 480.0;
// A pattern texel per screen pixel across the whole screen.
constexpr float kPatternU = 640.0f / 256;
constexpr float kPatternV = 480.0f / 256;
// Mipmapped pixels: a little minified, so that the level between two is
// worked out and both are read.
constexpr float kMinified = 1.25f;

// The alpha of 0xC0 is about three quarters, so blended layers really mix with what lies below.
// Texel (3, 5) becomes 0xC0030506.
void MakePattern(reride::Bitmap& pattern)
{
    std::vector<uint32_t> pixels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels[static_cast<size_t>(y * 256 + x)] = 0xC0000000u | static_cast<uint32_t>(x << 16 | y << 8 | (x ^ y));
    pattern.SetImage(256, 256, reride::PixelFormat::ARGB8888(), pixels.data(), 256 * 4);
}

} // namespace

FillBoundFrame::FillBoundFrame(Device3D* device, double pixels, bool blended, const reride::Bitmap* picture,
                               bool clear)
    : device_(device), clear_(clear)
{
    reride::Bitmap pattern;
    if (!picture)
        MakePattern(pattern);
    texture_ = device_->CreateTexture(picture ? picture : &pattern, 0);
    const int filter = blended ? kFilterLinear : kFilterNearest;
    Layer& layer = AddLayer(true, filter, kFilterNone, blended);
    Cover(layer, pixels, picture ? 1.0f : kPatternU, picture ? 1.0f : kPatternV);
}

FillBoundFrame::FillBoundFrame(Device3D* device, const PixelCounts& counts, int frames) : device_(device)
{
    reride::Bitmap pattern;
    MakePattern(pattern);
    texture_ = device_->CreateTexture(&pattern, 0);
    // With no frames the share is zero, so the clears and kinds below all fall under their
    // thresholds and nothing is added.
    const double perFrame = frames > 0 ? 1.0 / frames : 0.0;

    double clears = static_cast<double>(counts.opaque[PixelCounts::kClear] + counts.blended[PixelCounts::kClear]) *
                    perFrame;
    for (; clears >= kScreen; clears -= kScreen)
        clearRows_.push_back(480);
    // 1.5 screens, 460,800 pixels, give one clear of 480 rows and one of 240. Clears take whole
    // rows, so a rest under 640 pixels is dropped.
    if (clears >= 640)
        clearRows_.push_back(static_cast<int>(clears / 640));

    // Opaque pixels first, then blended ones, as a frame usually draws them.
    for (const bool blended : {false, true}) {
        const uint64_t* kinds = blended ? counts.blended : counts.opaque;
        for (int kind = PixelCounts::kUntextured; kind < PixelCounts::kKinds; ++kind) {
            const double pixels = static_cast<double>(kinds[kind]) * perFrame;
            if (pixels < 1)
                continue;
            const bool mipmapped = kind == PixelCounts::kMipmapped;
            // Untextured pixels get a linear filter here too, but AddLayer makes no shader for
            // them and ignores it.
            const int filter = kind == PixelCounts::kNearest ? kFilterNearest : kFilterLinear;
            const int mipFilter = mipmapped ? kFilterLinear : kFilterNone;
            Layer& layer = AddLayer(kind != PixelCounts::kUntextured, filter, mipFilter, blended);
            const float scale = mipmapped ? kMinified : 1.0f;
            Cover(layer, pixels, kPatternU * scale, kPatternV * scale);
        }
    }
}

FillBoundFrame::~FillBoundFrame()
{
    for (Layer& layer : layers_)
        if (layer.shader)
            layer.shader->Release();
    texture_->Release();
}

// The reference points into layers_ and holds only until the next call, which may move the
// vector's storage, so the constructors fill a layer before adding another. texture_ must already
// be set.
FillBoundFrame::Layer& FillBoundFrame::AddLayer(bool textured, int filter, int mipFilter, bool blended)
{
    Layer layer;
    layer.blended = blended;
    if (textured) {
        layer.shader = device_->CreateTextureShader();
        layer.shader->SetTexture(0, texture_);
        layer.shader->SetFilters(0, filter, filter, mipFilter);
        if (blended)
            layer.shader->SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha);
    }
    layers_.push_back(std::move(layer));
    return layers_.back();
}

void FillBoundFrame::Cover(Layer& layer, double pixels, float du, float dv)
{
    auto quad = [&](float rows) {
        // The strip's v span shrinks with its height, so the texel density stays that of a whole
        // screen: 240 rows span half of dv.
        const float v = dv * rows / 480;
        layer.quads.push_back({{0, 0, 0.5f, 0xFFFFFFFF, 0, 0}, {640, 0, 0.5f, 0xFFFFFFFF, du, 0},
                               {640, rows, 0.5f, 0xFFFFFFFF, du, v}, {0, rows, 0.5f, 0xFFFFFFFF, 0, v}});
    };
    double left = pixels;
    for (; left >= kScreen; left -= kScreen)
        quad(480);
    // A strip may have a fractional height, unlike a clear; an exact number of screens ends with a
    // quad of zero height.
    quad(static_cast<float>(left / 640));
}

void FillBoundFrame::Draw()
{
    if (clear_)
        device_->Clear(kClearColorBuffer | kClearDepthBuffer);
    for (const int rows : clearRows_) {
        device_->SetViewport(Viewport{0, 0, 640, rows, 0.0f, 1.0f});
        device_->Clear(kClearColorBuffer);
    }
    // The last strip's viewport would otherwise squeeze the quads into its rows.
    if (!clearRows_.empty())
        device_->SetViewport(Viewport{0, 0, 640, 480, 0.0f, 1.0f});
    device_->BeginScene();
    device_->ResetTransform(kWorldTransform);
    device_->ResetTransform(kViewTransform);
    device_->SetOrthoProjection(0, 640, 0, 480, 0, 1);
    // Nothing but filling: no depth test, lighting or fog left over from
    // the frame measured before.
    device_->Disable(kCapDepthTest);
    device_->Disable(kCapLighting);
    device_->Disable(kCapFog);
    for (const Layer& layer : layers_) {
        device_->SetTextureShader(layer.shader);
        // Textured layers bring their texture with the shader, so the device's own slot is
        // emptied.
        device_->SetTexture(0, nullptr);
        if (layer.blended)
            device_->Enable(kCapBlending);
        for (const auto& q : layer.quads)
            device_->DrawPrimitive(kTriangleFan, kVertexColor | kVertexUv, 4, q.data());
        device_->Disable(kCapBlending);
    }
    device_->SetTextureShader(nullptr);
    device_->EndScene();
    device_->Present(kPresentFrame);
}

} // namespace qmbench
