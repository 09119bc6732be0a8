#include "FillBound.h"

#include <cstddef>

namespace qmbench {

namespace {

constexpr double kScreen = 640.0 * 480.0;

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
    : device_(device), blended_(blended), clear_(clear)
{
    reride::Bitmap pattern;
    if (!picture)
        MakePattern(pattern);
    texture_ = device_->CreateTexture(picture ? picture : &pattern, 0);
    shader_ = device_->CreateTextureShader();
    shader_->SetTexture(0, texture_);
    const int filter = blended ? 2 : 1;
    shader_->SetFilters(0, filter, filter, 0);
    if (blended)
        shader_->SetBlendFactors(4, 5);

    // Texture coordinates across the whole screen.
    const float du = picture ? 1.0f : 640.0f / 256;
    const float dv = picture ? 1.0f : 480.0f / 256;
    auto quad = [&](float rows) {
        const float v = dv * rows / 480;
        quads_.push_back({{0, 0, 0.5f, 0xFFFFFFFF, 0, 0}, {640, 0, 0.5f, 0xFFFFFFFF, du, 0},
                          {640, rows, 0.5f, 0xFFFFFFFF, du, v}, {0, rows, 0.5f, 0xFFFFFFFF, 0, v}});
    };
    double left = pixels;
    for (; left >= kScreen; left -= kScreen)
        quad(480);
    quad(static_cast<float>(left / 640));
}

FillBoundFrame::~FillBoundFrame()
{
    shader_->Release();
    texture_->Release();
}

void FillBoundFrame::Draw()
{
    if (clear_)
        device_->Clear(3);
    device_->BeginScene();
    device_->ResetTransform(1);
    device_->ResetTransform(2);
    device_->SetOrthoProjection(0, 640, 0, 480, 0, 1);
    // Nothing but filling: no depth test, lighting or fog left over from
    // the frame measured before.
    device_->Disable(4);
    device_->Disable(9);
    device_->Disable(11);
    device_->SetTextureShader(shader_);
    if (blended_)
        device_->Enable(2);
    for (const auto& q : quads_)
        device_->DrawPrimitive(6, 0x101, 4, q.data());
    device_->Disable(2);
    device_->SetTextureShader(nullptr);
    device_->EndScene();
    device_->Present(1);
}

} // namespace qmbench
