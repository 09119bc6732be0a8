/*
 * Turns the solid and cut-out rectangles of a picture into textured triangles in clip space and
 * draws each kind with one call. Draw sets the viewport, lets SetUp bring the switches, matrices
 * and texture units to a known state, then calls DrawRects twice, with the alpha test off and then
 * on. Both calls refill the same corner vector, which works because glDrawArrays has read the
 * corners by the time it returns.
 */
#include "ImageDrawer.h"

#include <cstdint>

#include "Codes.h"
#include "GlState.h"
#include "KeyCoverage.h"
#include "Letterbox.h"
#include "VertexArrays.h"

namespace vodu {

namespace {

// GL_REPLACE reads source 0 alone, so the texel passes through unchanged. The other sources and
// operands still need valid enums, because SetTexEnv sends any field that differs from its cache,
// and a zero from env{} would be an OpenGL error.
TexEnv ReplaceWithTexture()
{
    TexEnv env{};
    GLint* v = env.value;
    v[TexEnv::kCombineRgb] = v[TexEnv::kCombineAlpha] = GL_REPLACE;
    v[TexEnv::kSrc0Rgb] = v[TexEnv::kSrc0Alpha] = GL_TEXTURE;
    v[TexEnv::kSrc1Rgb] = v[TexEnv::kSrc1Alpha] = GL_PREVIOUS;
    v[TexEnv::kSrc2Rgb] = v[TexEnv::kSrc2Alpha] = GL_CONSTANT;
    v[TexEnv::kOperand0Rgb] = v[TexEnv::kOperand1Rgb] = v[TexEnv::kOperand2Rgb] = GL_SRC_COLOR;
    v[TexEnv::kOperand0Alpha] = v[TexEnv::kOperand1Alpha] = v[TexEnv::kOperand2Alpha] = GL_SRC_ALPHA;
    v[TexEnv::kRgbScale] = v[TexEnv::kAlphaScale] = 1;
    return env;
}

} // namespace

void ImageDrawer::SetUp(GlState& gl, GLuint texture, bool matricesReady, int maxUnits)
{
    static const TexEnv kReplace = ReplaceWithTexture();

    gl.SetCap(GlState::kCull, false);
    gl.SetCap(GlState::kBlend, false);
    // With the depth test off OpenGL writes no depth either, so the depth mask can stay as it is.
    gl.SetCap(GlState::kDepthTest, false);
    gl.SetCap(GlState::kLighting, false);
    gl.SetCap(GlState::kFog, false);
    gl.SetCap(GlState::kScissor, false);
    gl.PolygonMode(GL_FILL);
    // glLoadIdentity bypasses the cache and acts on the current matrix mode, so each mode is
    // selected just before it.
    if (!matricesReady) {
        gl.MatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gl.MatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    gl.BindTexture(0, texture);
    gl.EnableTexture(0, true);
    gl.SetTexEnv(0, kReplace);
    gl.TexGen(0, 0);
    // A unit left on from a 3D draw would still combine its texture over the picture. maxUnits
    // must not exceed kMaxUnits, the size of the cache's arrays.
    for (int u = 1; u < maxUnits; ++u)
        gl.EnableTexture(u, false);
}

void ImageDrawer::Draw(GlState& gl, GLuint texture, const KeyCoverage& coverage, int x, int y, int width,
                       int height, bool matricesReady, int maxUnits, const PixelRect& frame)
{
    gl.Viewport(frame.x, frame.y, frame.width, frame.height);
    SetUp(gl, texture, matricesReady, maxUnits);
    // Keyed pixels were uploaded with alpha 0, all others with 255.
    gl.SetCap(GlState::kAlphaTest, false);
    DrawRects(gl, coverage.Solid(), x, y, width, height, maxUnits);
    gl.SetCap(GlState::kAlphaTest, true);
    DrawRects(gl, coverage.Cutout(), x, y, width, height, maxUnits);
    GlCheck("draw image");
}

void ImageDrawer::DrawRects(GlState& gl, const std::vector<PixelRect>& rects, int x, int y, int width, int height,
                            int maxUnits)
{
    if (rects.empty())
        return;
    corners_.clear();
    for (const PixelRect& r : rects) {
        // Frame pixels become the range -1 to 1, with y turned over. In a 640 x 480 frame, pixel
        // column 160 gives 320 / 640 - 1 = -0.5 and row 120 gives 1 - 240 / 480 = 0.5.
        const float left = 2.0f * static_cast<float>(x + r.x) / kFrameWidth - 1;
        const float right = 2.0f * static_cast<float>(x + r.x + r.width) / kFrameWidth - 1;
        const float top = 1 - 2.0f * static_cast<float>(y + r.y) / kFrameHeight;
        const float bottom = 1 - 2.0f * static_cast<float>(y + r.y + r.height) / kFrameHeight;
        // Texture coordinates are fractions of the picture's own size, without x and y: column 16
        // of a picture 64 wide gives 0.25.
        const float u0 = static_cast<float>(r.x) / static_cast<float>(width);
        const float u1 = static_cast<float>(r.x + r.width) / static_cast<float>(width);
        const float v0 = static_cast<float>(r.y) / static_cast<float>(height);
        const float v1 = static_cast<float>(r.y + r.height) / static_cast<float>(height);
        const float corners[6][5] = {
            {left, top, 0, u0, v0},     {right, top, 0, u1, v0},    {right, bottom, 0, u1, v1},
            {left, top, 0, u0, v0},     {right, bottom, 0, u1, v1}, {left, bottom, 0, u0, v1},
        };
        corners_.insert(corners_.end(), &corners[0][0], &corners[0][0] + 30);
    }
    // The address is taken after the loop, because inserting may move the vector's storage.
    BindVertexArrays(gl, 0, reinterpret_cast<uintptr_t>(corners_.data()), kVertexUv, 1, maxUnits);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(rects.size() * 6));
}

} // namespace vodu
