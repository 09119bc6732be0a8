// Textures: loading and the name cache, modulation and blending, exact
// coverage of any size, the stage operations of a texture shader, and
// generated texture coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DeviceFixture.h"
#include "reride/Exception.h"
#include "support/TempDir.h"

using namespace devtest;

namespace {

using TextureTest = DeviceTest;

// The cache is checked through pointer identity and the reference count. A second load of the same
// file must return the same object with a count of 2, and a lookup must leave that count alone.
// Once the count reaches zero the name has to be forgotten.
TEST_F(TextureTest, LoadingByNameGivesTheSameTextureUntilItIsGone)
{
    qmtest::TempDir dir;
    reride::Bitmap picture(5, 3, reride::PixelFormat::RGB888());
    const std::string file = dir.Path() + "/wood.png";
    picture.SaveImage(file.c_str());

    Texture* first = device_->LoadTexture(file.c_str(), 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(5, first->GetWidth());
    EXPECT_EQ(3, first->GetHeight());
    Texture* second = device_->LoadTexture(file.c_str(), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, first->GetRefCount());
    EXPECT_EQ(first, device_->GetTexture(file.c_str()));
    EXPECT_EQ(2, first->GetRefCount()) << "GetTexture adds no reference";
    EXPECT_EQ(nullptr, device_->GetTexture("never loaded"));
    EXPECT_EQ(nullptr, device_->GetTexture(nullptr));
    // Each LoadTexture call is paired with its own Release. The count goes from 2 to 1 here and to
    // 0 on the next line, after which neither pointer may be used, only the file name.
    second->Release();
    first->Release();
    EXPECT_EQ(nullptr, device_->GetTexture(file.c_str())) << "gone with its last reference";

    const std::string missing = dir.Path() + "/no-such-texture.png";
    // A missing file throws, and the text of the exception is checked as well, so the test catches
    // it by hand and reports a failure if the load returns normally.
    try {
        device_->LoadTexture(missing.c_str(), 0);
        ADD_FAILURE() << "no exception";
    } catch (const reride::Exception& e) {
        EXPECT_NE(std::string::npos, e.Describe().find("no-such-texture.png")) << e.Describe();
    }
    // The failed load must leave no entry behind under its name.
    EXPECT_EQ(nullptr, device_->GetTexture(missing.c_str()));
    // Null names, null bitmaps and empty bitmaps give a null texture instead of the exception that
    // a missing file raises.
    EXPECT_EQ(nullptr, device_->LoadTexture(nullptr, 0));
    EXPECT_EQ(nullptr, device_->CreateTexture(nullptr, 0));
    reride::Bitmap empty;
    EXPECT_EQ(nullptr, device_->CreateTexture(&empty, 0));
}

TEST_F(TextureTest, FanModulatesTextureByDiffuseAndBlendsByAlpha)
{
    reride::Bitmap* picture = Solid(4, 4, 0x80FF8040);
    Texture* texture = device_->CreateTexture(picture, 0);
    picture->Release();
    ASSERT_NE(nullptr, texture);
    PixelSpace();
    device_->Enable(2);

    // Texture (FF, 80, 40) x diffuse half grey = (80, 40, 20), alpha 0.5,
    // over blue with factors 4, 5: (40, 20, 10 + 7F).
    const uint32_t expected = 0x40208F;
    struct Case {
        const char* label;
        bool shader;
    };
    for (const Case& c : {Case{"device blend states", false}, Case{"shader's blend factors", true}}) {
        TextureShader* shader = nullptr;
        if (c.shader) {
            // The shader carries the texture and the factors 4 and 5 itself. The device gets
            // different factors (1, 0) and no texture, so the expected colour can come only from
            // the shader's settings.
            shader = device_->CreateTextureShader();
            shader->SetTexture(0, texture);
            shader->SetBlendFactors(4, 5);
            device_->SetRenderState(1, 1);
            device_->SetRenderState(2, 0);
            device_->SetTexture(0, nullptr);
        } else {
            device_->SetRenderState(1, 4);
            device_->SetRenderState(2, 5);
            device_->SetTexture(0, texture);
        }
        device_->SetTextureShader(shader);
        // The blend depends on what is already in the target, so every case starts again from
        // plain blue.
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        TexturedQuad(100, 100, 200, 200, 0xFF808080);
        Grab();
        EXPECT_TRUE(NearColor(expected, Pixel(150, 150), 2)) << c.label;
        // Column 99 lies just left of the quad, so the clear colour must be there unchanged, with
        // no tolerance.
        EXPECT_TRUE(NearColor(0x0000FF, Pixel(99, 150), 0)) << c.label;
        device_->SetTextureShader(nullptr);
        // In the first case shader is still null, so a direct shader->Release() would dereference
        // a null pointer.
        reride::SafeRelease(shader);
    }

    // No texture: the diffuse colour alone.
    device_->Disable(2);
    // With blending off and no texture set, the quad simply replaces the earlier picture, which is
    // why no clear is needed and the match is exact.
    device_->SetTexture(0, nullptr);
    TexturedQuad(100, 100, 200, 200, 0xFF336699);
    Grab();
    EXPECT_TRUE(NearColor(0x336699, Pixel(150, 150), 0));
    texture->Release();
}

TEST_F(TextureTest, AnySizedTextureCoversTheQuadExactly)
{
    reride::Bitmap picture(3, 2, reride::PixelFormat::ARGB8888());
    // All six texels differ, so a swapped row or column, or a shift by one texel, changes at least
    // one probe.
    const uint32_t colors[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y, colors[y][x]);
    Texture* texture = device_->CreateTexture(&picture, 0);
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetTexture(0, texture);
    // With zero tolerance below, any mixing of neighbouring texels would fail.
    shader->SetFilters(0, 1, 1, 0);
    shader->SetAddressing(0, 1, 1);
    device_->SetTextureShader(shader);
    PixelSpace();
    // A 3 x 2 texture on 30 x 20 pixels gives each texel a cell of 10 x 10 pixels.
    TexturedQuad(0, 0, 30, 20, 0xFFFFFFFF);
    Grab();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The probes sit near two opposite corners of each cell. Texel (2, 1), for example, is
            // read at (21, 11) and (28, 18).
            EXPECT_TRUE(NearColor(colors[y][x], Pixel(x * 10 + 1, y * 10 + 1), 0)) << x << ", " << y;
            EXPECT_TRUE(NearColor(colors[y][x], Pixel(x * 10 + 8, y * 10 + 8), 0)) << x << ", " << y;
        }
    // The quad fills columns 0 to 29, so column 30 must still show the background.
    EXPECT_EQ(0xFF000000u, Pixel(30, 5));

    // A mip filter makes mipmaps; a one-colour texture stays that colour.
    reride::Bitmap* grey = Solid(64, 32, 0xFF808080);
    Texture* small = device_->CreateTexture(grey, 0);
    grey->Release();
    shader->SetTexture(0, small);
    shader->SetFilters(0, 2, 2, 2);
    // 64 x 32 texels are squeezed into 8 x 8 pixels, 8 to 1 across and 4 to 1 down, so the smaller
    // levels matter. A level with wrong contents would show as something other than grey.
    TexturedQuad(0, 0, 8, 8, 0xFFFFFFFF);
    Grab();
    EXPECT_TRUE(NearColor(0x808080, Pixel(4, 4), 1));

    device_->SetTextureShader(nullptr);
    shader->Release();
    small->Release();
    texture->Release();
}

TEST_F(TextureTest, StageOperationsCombineAsTheCodeTableSays)
{
    // Texture T = (A0, 60, 40) alpha C0, diffuse D = (20, 40, 80) alpha 40.
    reride::Bitmap* picture = Solid(2, 2, 0xC0A06040);
    Texture* texture = device_->CreateTexture(picture, 0);
    picture->Release();
    const uint32_t diffuse = 0x40204080;
    PixelSpace();

    struct Case {
        const char* label;
        int op, arg1, arg2;
        uint32_t expected;
    };
    // Arguments are 0 for diffuse, 1 for current, 2 for texture and 3 for specular. Worked red
    // values with T = A0 and D = 20: modulate is A0 x 20 / FF = 14, add signed is A0 + 20 - 80 =
    // 40, and blending by texture alpha is A0 x 0.75 + 20 x 0.25 = 80. Subtract stops at zero, as
    // in blue, where 40 - 80 gives 00.
    const Case cases[] = {
        {"first argument", 1, 2, 0, 0xA06040},
        {"second argument", 2, 2, 0, 0x204080},
        {"current is diffuse at stage 0", 1, 1, 2, 0x204080},
        {"modulate", 3, 2, 0, 0x141820},
        {"modulate x2", 4, 2, 0, 0x283040},
        {"modulate x4", 5, 2, 0, 0x506080},
        {"add", 6, 2, 0, 0xC0A0C0},
        {"add signed", 7, 2, 0, 0x402040},
        {"subtract", 8, 2, 0, 0x802000},
        {"subtract other way", 8, 0, 2, 0x000040},
        {"blend by texture alpha", 9, 2, 0, 0x805850},
        {"blend by diffuse alpha", 10, 2, 0, 0x404870},
        {"specular reads black", 1, 3, 2, 0x000000},
        {"disabled: diffuse", 0, 2, 0, 0x204080},
    };
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetTexture(0, texture);
    device_->SetTextureShader(shader);
    for (const Case& c : cases) {
        shader->SetColorOp(0, c.op);
        shader->SetColorArgs(0, c.arg1, c.arg2);
        // Each quad covers the one before it at the same place, so the cases need no clear between
        // them.
        TexturedQuad(0, 0, 10, 10, diffuse);
        Grab();
        EXPECT_TRUE(NearColor(c.expected, Pixel(5, 5), 2)) << c.label;
    }

    // Two stages: texture at stage 0, plus diffuse at stage 1.
    shader->SetColorOp(0, 1);
    shader->SetColorArgs(0, 2, 0);
    // Stage 1 adds diffuse to the current value, which is now the texture colour from stage 0. The
    // sum therefore equals that of the single-stage "add" case.
    shader->SetColorOp(1, 6);
    shader->SetColorArgs(1, 1, 0);
    shader->SetAlphaOp(1, 1);
    shader->SetAlphaArgs(1, 1, 0);
    TexturedQuad(0, 0, 10, 10, diffuse);
    Grab();
    EXPECT_TRUE(NearColor(0xC0A0C0, Pixel(5, 5), 2)) << "two stages";

    // Alpha from the diffuse colour (40 of FF) drives blending.
    shader->SetColorOp(1, 0);
    // Operation 2 picks the second argument, so alpha becomes the diffuse 40, about a quarter.
    // Stage 0 still outputs the texture colour, and over black A0, 60, 40 become 28, 18, 10.
    shader->SetAlphaOp(0, 2);
    shader->SetAlphaArgs(0, 2, 0);
    device_->Enable(2);
    device_->SetRenderState(1, 4);
    device_->SetRenderState(2, 5);
    device_->SetClearColor(0xFF000000);
    device_->Clear(1);
    TexturedQuad(0, 0, 10, 10, diffuse);
    Grab();
    EXPECT_TRUE(NearColor(0x281810, Pixel(5, 5), 2)) << "alpha operation";

    // Alpha left alone at stage 0 is the texture's own (C0 of FF).
    shader->SetColorOp(0, 1);
    shader->SetColorArgs(0, 2, 0);
    shader->SetAlphaOp(0, 0);
    // Blending would otherwise mix in the previous quad: a quarter of its red 28 adds about 0A,
    // more than the tolerance of 2. Over black, A0 x C0 / FF gives 78.
    device_->Clear(1);
    TexturedQuad(0, 0, 10, 10, diffuse);
    Grab();
    EXPECT_TRUE(NearColor(0x784830, Pixel(5, 5), 2)) << "texture alpha kept";

    device_->SetTextureShader(nullptr);
    shader->Release();
    texture->Release();
}

TEST_F(TextureTest, GeneratedCoordinatesReplaceTheVertexOnes)
{
    // Two texels, red then green, repeated.
    reride::Bitmap picture(2, 1, reride::PixelFormat::ARGB8888());
    picture.SetPixel(0, 0, 0xFFFF0000);
    picture.SetPixel(1, 0, 0xFF00FF00);
    Texture* texture = device_->CreateTexture(&picture, 0);
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetTexture(0, texture);
    shader->SetFilters(0, 1, 1, 0);
    device_->SetTextureShader(shader);
    device_->SetOrthoProjection(-1, 1, 1, -1, -1, 1);

    // Every vertex has (u, v) = (0, 0): red unless coordinates are generated.
    const TexturedVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                    {1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                    {1, -1, 0.5f, 0xFFFFFFFF, 0, 0},
                                    {-1, -1, 0.5f, 0xFFFFFFFF, 0, 0}};
    struct Case {
        uint32_t mode;
        uint32_t at[4]; // pixels 80, 240, 400, 560 of row 240
    };
    // In the first mode, pixel 80 has x = -0.75, which repeats to u = 0.25 and hits the red texel,
    // while pixel 240 has x = -0.25, which repeats to 0.75 and hits green. Mode 33 comes second,
    // so it also shows that the vertices' own (0, 0) is used again after generation.
    const Case cases[] = {
        {0x43, {0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00}}, // u = camera-space x, from -1 to 1
        {33, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},
    };
    for (const Case& c : cases) {
        device_->SetTexCoordMode(0, c.mode, 0);
        device_->DrawPrimitive(6, 0x101, 4, quad);
        Grab();
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(NearColor(c.at[i], Pixel(80 + 160 * i, 240), 0)) << "mode " << c.mode << " probe " << i;
    }

    // A sphere map shows its centre where a surface faces the viewer head on.
    reride::Bitmap grid(3, 3, reride::PixelFormat::ARGB8888());
    // Only the middle texel is yellow. It spans a third of the map each way, which leaves room for
    // the slight tilt of the view ray towards the quad's corners, about 1 in 10.
    grid.Clear(0xFF0000FF);
    grid.SetPixel(1, 1, 0xFFFFFF00);
    Texture* sphere = device_->CreateTexture(&grid, 0);
    shader->SetTexture(0, sphere);
    shader->SetAddressing(0, 1, 1);
    device_->SetTexCoordMode(0, 0x40, 0);
    // At depth 10 half the view height is 10 x tan(0.5) = 5.46 units for 240 pixels, about 44
    // pixels per unit, so the quad from -1 to 1 reaches 44 pixels either side of the centre.
    device_->SetPerspective(1.0f, 4.0f / 3, 1, 100);
    struct NormalUvVertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    const NormalUvVertex facing[4] = {{-1, 1, 10, 0, 0, -1, 0, 0},
                                      {1, 1, 10, 0, 0, -1, 0, 0},
                                      {1, -1, 10, 0, 0, -1, 0, 0},
                                      {-1, -1, 10, 0, 0, -1, 0, 0}};
    device_->DrawPrimitive(6, 0x104, 4, facing);
    Grab();
    // The quad covers about 276..364 x 196..284; all of it reflects the
    // middle of the map (a mirrored eye space would spread it to the edges).
    EXPECT_TRUE(NearColor(0xFFFF00, Pixel(320, 240), 0));
    // This probe and the next lie near opposite corners, where a wrongly mirrored reflection
    // strays furthest from the middle.
    EXPECT_TRUE(NearColor(0xFFFF00, Pixel(280, 200), 0));
    EXPECT_TRUE(NearColor(0xFFFF00, Pixel(360, 280), 0));

    device_->SetTextureShader(nullptr);
    shader->Release();
    sphere->Release();
    texture->Release();
}

} // namespace
