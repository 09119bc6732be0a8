#include "ImageDrawer.h"

#include <cstdint>
#include <cstring>

#include "Codes.h"
#include "GlState.h"
#include "Letterbox.h"
#include "VertexArrays.h"

namespace vodu {

namespace {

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

void ImageDrawer::Draw(GlState& gl, GLuint texture, bool keyed, int x, int y, int width, int height,
                       bool matricesReady, int maxUnits)
{
    static const TexEnv kReplace = ReplaceWithTexture();

    gl.Viewport(0, 0, kFrameWidth, kFrameHeight);
    gl.SetCap(GlState::kCull, false);
    gl.SetCap(GlState::kBlend, false);
    gl.SetCap(GlState::kDepthTest, false);
    gl.SetCap(GlState::kLighting, false);
    gl.SetCap(GlState::kFog, false);
    gl.SetCap(GlState::kScissor, false);
    // Keyed pixels were uploaded with alpha 0, all others with 255.
    gl.SetCap(GlState::kAlphaTest, keyed);
    gl.PolygonMode(GL_FILL);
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
    for (int u = 1; u < maxUnits; ++u)
        gl.EnableTexture(u, false);

    const float left = 2.0f * x / kFrameWidth - 1;
    const float right = 2.0f * (x + width) / kFrameWidth - 1;
    const float top = 1 - 2.0f * y / kFrameHeight;
    const float bottom = 1 - 2.0f * (y + height) / kFrameHeight;
    const float corners[4][5] = {
        {left, top, 0, 0, 0},
        {right, top, 0, 1, 0},
        {right, bottom, 0, 1, 1},
        {left, bottom, 0, 0, 1},
    };
    // Kept in a member: the array pointers stay set from one picture to the next.
    std::memcpy(corners_, corners, sizeof corners_);
    BindVertexArrays(gl, 0, reinterpret_cast<uintptr_t>(&corners_[0][0]), kFormatUv, 1, maxUnits);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    GlCheck("draw image");
}

} // namespace vodu
