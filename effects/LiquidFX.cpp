/*
 * Covers the screen with fixed quads and recomputes the texture coordinates of the grid points on
 * each draw. Init loads the picture and sets up the shader; Draw fills grid_ through GridPoint and
 * then builds the quads from it. Quads that meet read the same grid points, so the picture stays
 * joined along their edges while it sways.
 */
#include "LiquidFX.h"

#include <cmath>

#include "Device3D.h"
#include "Globals.h"
#include "Overlay2D.h"
#include "Timer.h"
#include "reride/Exception.h"

CLiquidFX::~CLiquidFX()
{
    Release();
}

void CLiquidFX::Init(Device3D* device)
{
    Release();
    device_ = device;
    // The quads are flat, so the depth is set once here and Draw leaves index 2 alone.
    for (auto& vertex : quad_)
        vertex[2] = 0.0f;
    texture_ = device_->LoadTexture("res.pak/backgrnd.jpg", 0);
    shader_ = device_->CreateTextureShader();
    if (!shader_)
        throw reride::Exception("CLiquidFX::Init", "Could not create texture shader", "LiquidFX");
    const int filter = g_settings && g_settings->GetInt("dontusehw3d", 0) != 0 ? kFilterNearest : kFilterLinear;
    shader_->SetFilters(0, filter, filter, filter);
    shader_->SetAddressing(0, kAddressClamp, kAddressClamp);
    shader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
    shader_->SetColorOp(0, kStageModulate);
    shader_->SetAlphaArgs(0, kArgTexture, kArgDiffuse);
    shader_->SetAlphaOp(0, kStageModulate);
    shader_->SetTexture(0, texture_);
}

void CLiquidFX::GridPoint(float t, int c, int r, float& u, float& v)
{
    const float fc = static_cast<float>(c);
    const float fr = static_cast<float>(r);
    // At rest point c sits at c / 9, and the sine moves it by up to 1 / 18, half a cell, either
    // way. The column and row terms shift the phase, so neighbours sway out of step. Border points
    // can leave 0 to 1, where the clamped addressing repeats the picture's edge.
    u = fc / 9.0f + std::sin(t + 0.52f * fc + 0.423f * fr) / 18.0f;
    v = fr / 9.0f + std::cos(t + 1.323f * fr + 0.32f * fc) / 18.0f;
}

void CLiquidFX::Draw()
{
    if (!device_ || !shader_)
        return;
    SetOverlay2DState(*device_);
    device_->Disable(kCapCulling);
    device_->SetOrthoProjection(-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f);
    device_->ResetTransform(kWorldTransform);
    device_->ResetTransform(kViewTransform);
    device_->SetTextureShader(shader_);

    // The grid moves with sines of t: only its phase in one turn matters.
    const float t = static_cast<float>(std::fmod(FrameSeconds() * 0.5, 2.0 * M_PI));
    // Nine cells have ten points along each side, hence <= here and kCells + 1 in grid_.
    for (int c = 0; c <= kCells; ++c)
        for (int r = 0; r <= kCells; ++r)
            GridPoint(t, c, r, grid_[c][r][0], grid_[c][r][1]);

    // The screen spans -1 to 1, cut into nine cells. This 9 and those in GridPoint must change
    // together with kCells.
    const float step = 2.0f / 9.0f;
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const float x0 = -1.0f + static_cast<float>(c) * step;
            // Row 0 lies at y = 1 and the rows go down from there, while v grows with the row.
            const float y0 = 1.0f - static_cast<float>(r) * step;
            const struct {
                float x, y;
                int c, r;
            } corners[4] = {{x0, y0, c, r}, {x0 + step, y0, c + 1, r}, {x0 + step, y0 - step, c + 1, r + 1},
                            {x0, y0 - step, c, r + 1}};
            for (int i = 0; i < 4; ++i) {
                quad_[i][0] = corners[i].x;
                quad_[i][1] = corners[i].y;
                quad_[i][3] = grid_[corners[i].c][corners[i].r][0];
                quad_[i][4] = grid_[corners[i].c][corners[i].r][1];
            }
            device_->DrawPrimitive(kTriangleFan, kVertexUv, 4, quad_);
        }
    }
    device_->SetRenderState(kStateDepthWrite, kDepthWriteOn);
}

void CLiquidFX::Release()
{
    reride::SafeRelease(shader_);
    reride::SafeRelease(texture_);
}
