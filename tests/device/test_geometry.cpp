// Geometry: where the projections put things, depth, culling, vertex and
// index buffers, and refusal of draws that would read outside their data.
#include <gtest/gtest.h>

#include <functional>

#include "DeviceFixture.h"

using namespace devtest;

namespace {

// Half of pi, a 90 degree vertical view in radians. The tangent of half of it is 1, so at depth z
// the view reaches z up and down, and size / z * 240 gives pixels.
constexpr float kQuarterTurn = 1.5707963f;

class GeometryTest : public DeviceTest {
protected:
    // A square facing the viewer at depth z, centred on the view axis,
    // clockwise on screen.
    void AxisSquare(float half, float z, uint32_t color)
    {
        const ColorVertex v[4] = {
            {-half, half, z, color}, {half, half, z, color}, {half, -half, z, color}, {-half, -half, z, color}};
        device_->DrawPrimitive(6, 1, 4, v);
    }

    // Fills a four-vertex buffer with the square from (10, 10) to (20, 20). The writes need the
    // Lock, as SetVertex ignores a vertex outside the locked range. The caller owns the returned
    // reference.
    VertexBuffer* QuadBuffer(uint32_t color)
    {
        VertexBuffer* buffer = device_->CreateVertexBuffer(1, 4);
        const ColorVertex v[4] = {{10, 10, 0.5f, color}, {20, 10, 0.5f, color}, {20, 20, 0.5f, color},
                                  {10, 20, 0.5f, color}};
        EXPECT_TRUE(buffer->Lock(0, 4));
        for (uint32_t i = 0; i < 4; ++i)
            buffer->SetVertex(i, &v[i]);
        buffer->Unlock();
        return buffer;
    }
};

TEST_F(GeometryTest, OrthographicProjectionsMapToExpectedPixels)
{
    PixelSpace();
    Quad(10, 20, 11, 21, 0xFFFF0000);
    const ColorVertex point = {100.5f, 200.5f, 0.5f, 0xFF00FF00};
    device_->DrawPrimitive(1, 1, 1, &point);
    Grab();
    EXPECT_EQ(0xFFFF0000u, Pixel(10, 20));
    for (const auto& p : {std::pair<int, int>{9, 20}, {11, 20}, {10, 19}, {10, 21}})
        EXPECT_EQ(0xFF000000u, Pixel(p.first, p.second)) << p.first << ", " << p.second;
    EXPECT_EQ(0xFF00FF00u, Pixel(100, 200));
    EXPECT_EQ(0xFF000000u, Pixel(101, 200));

    // y up: (-1, 1) across, 0.75 at the top.
    device_->SetOrthoProjection(-1, 1, 0.75f, -0.75f, -1, 1);
    // Two units across 640 pixels make 320 per unit, so this quad covers columns 0 to 319 and,
    // being 0.375 high, rows 0 to 119.
    Quad(-1, 0.75f, 0, 0.375f, 0xFF0000FF);
    Grab();
    EXPECT_EQ(0xFF0000FFu, Pixel(0, 0));
    EXPECT_EQ(0xFF0000FFu, Pixel(319, 119));
    EXPECT_NE(0xFF0000FFu, Pixel(320, 119));
    EXPECT_NE(0xFF0000FFu, Pixel(319, 120));
}

TEST_F(GeometryTest, PerspectiveCentresTheAxisAndShrinksWithDistance)
{
    device_->SetPerspective(kQuarterTurn, 4.0f / 3, 1, 100);
    AxisSquare(1, 10, 0xFFFF0000);
    Grab();
    // 90 degrees vertically: at depth 10 the half height 1 is 1/10 of 240.
    EXPECT_EQ(0xFFFF0000u, Pixel(320, 240));
    // The square reaches 24 pixels from the centre, so its last column is 343 and its last row
    // 263. The black probes at 346 and 266 leave some room for edge rounding.
    EXPECT_EQ(0xFFFF0000u, Pixel(343, 263));
    EXPECT_EQ(0xFF000000u, Pixel(346, 240));
    EXPECT_EQ(0xFF000000u, Pixel(320, 266));

    // Behind the viewer, nearer than the near plane or past the far plane:
    // nothing.
    device_->Clear(1);
    AxisSquare(1, -10, 0xFFFF0000);
    // Without clipping it would be about 27 pixels from centre to edge, and the one at depth 150
    // about 1.6, so each would cover the centre pixel that FrameIs looks at.
    AxisSquare(0.1f, 0.9f, 0xFFFF0000);
    AxisSquare(1, 150, 0xFFFF0000);
    EXPECT_TRUE(FrameIs(0xFF000000));
}

TEST_F(GeometryTest, DepthTestAndDepthWrites)
{
    struct Case {
        const char* label;
        bool test;
        uint32_t comparison;
        uint32_t writes;
        bool nearFirst;
        uint32_t expected;
    };
    const Case cases[] = {
        {"nearer drawn first wins", true, 3, 1, true, 0xFF0000},
        {"nearer drawn last wins", true, 3, 1, false, 0xFF0000},
        {"greater keeps the farther", true, 5, 1, false, 0x0000FF},
        {"always: last drawn wins", true, 7, 1, true, 0x0000FF},
        {"no depth writes: last drawn wins", true, 3, 0, true, 0x0000FF},
        {"no depth test: last drawn wins", false, 3, 1, true, 0x0000FF},
    };
    device_->SetPerspective(kQuarterTurn, 4.0f / 3, 1, 100);
    for (const Case& c : cases) {
        if (c.test)
            device_->Enable(4);
        else
            device_->Disable(4);
        device_->SetRenderState(3, c.comparison);
        device_->SetRenderState(17, c.writes);
        // Greater passes only beyond the stored depth, so it has to start from 0; from 1 neither
        // square would be drawn.
        device_->SetClearDepth(c.comparison == 5 ? 0.0f : 1.0f);
        device_->Clear(3);
        if (c.nearFirst) {
            // 1 / 5 and 4 / 20 are the same ratio, so both squares are 48 pixels from centre to
            // edge and the one drawn last would hide the other if depth did not decide.
            AxisSquare(1, 5, 0xFFFF0000);
            AxisSquare(4, 20, 0xFF0000FF);
        } else {
            AxisSquare(4, 20, 0xFF0000FF);
            AxisSquare(1, 5, 0xFFFF0000);
        }
        Grab();
        EXPECT_TRUE(NearColor(c.expected, Pixel(320, 240), 0)) << c.label;
    }
}

TEST_F(GeometryTest, CullingRemovesTheChosenWinding)
{
    struct Case {
        bool on;
        uint32_t mode;
        bool clockwiseShown, counterShown;
    };
    // Mode 1 drops counter-clockwise quads and mode 2 clockwise ones; mode 0 drops neither even
    // when culling is on, and with culling off mode 1 drops nothing.
    const Case cases[] = {{false, 1, true, true}, {true, 1, true, false}, {true, 2, false, true}, {true, 0, true, true}};
    PixelSpace();
    for (const Case& c : cases) {
        if (c.on)
            device_->Enable(0);
        else
            device_->Disable(0);
        device_->SetRenderState(0, c.mode);
        device_->Clear(1);
        Quad(0, 0, 10, 10, 0xFFFF0000);   // clockwise on screen
        Quad(30, 0, 20, 10, 0xFFFF0000);  // mirrored: counter-clockwise
        Grab();
        EXPECT_EQ(c.clockwiseShown, Pixel(5, 5) == 0xFFFF0000u) << "on " << c.on << " mode " << c.mode;
        EXPECT_EQ(c.counterShown, Pixel(25, 5) == 0xFFFF0000u) << "on " << c.on << " mode " << c.mode;
    }
}

TEST_F(GeometryTest, BuffersAreMadeOnlyForValidRequests)
{
    // Each sum of the bits 1, 4 and 0x100 is a valid format, 0 included; the formats refused below
    // each have some other bit set.
    for (uint32_t format : {1u, 4u, 0x100u, 0x101u, 0x104u, 5u, 0x105u, 0u}) {
        VertexBuffer* buffer = device_->CreateVertexBuffer(format, 3);
        ASSERT_NE(nullptr, buffer) << format;
        EXPECT_EQ(format, buffer->GetFormat());
        EXPECT_EQ(3u, buffer->GetCount());
        buffer->Release();
    }
    for (uint32_t format : {2u, 8u, 0x200u, 0x102u, 0x80000000u})
        EXPECT_EQ(nullptr, device_->CreateVertexBuffer(format, 3)) << format;
    EXPECT_EQ(nullptr, device_->CreateVertexBuffer(1, 0));
    // This count times the vertex size does not fit in 32 bits, so the request must be refused
    // rather than wrap to a wrong size.
    EXPECT_EQ(nullptr, device_->CreateVertexBuffer(0x105, 0xFFFFFFFFu));
    EXPECT_EQ(nullptr, device_->CreateIndexBuffer(0, 0));
    EXPECT_EQ(nullptr, device_->CreateIndexBuffer(0, 0xFFFFFFFFu));

    VertexBuffer* vertices = device_->CreateVertexBuffer(1, 4);
    IndexBuffer* indices = device_->CreateIndexBuffer(0, 6);
    struct Range {
        uint32_t first, count;
        bool fits;
    };
    // An empty range may start at the end (4) but not beyond it (5). In the last one 1 +
    // 0xFFFFFFFF wraps to 0 in 32 bits, so a test of the plain sum against the count would accept
    // it.
    for (const Range& r : {Range{0, 4, true}, Range{3, 1, true}, Range{4, 0, true}, Range{3, 2, false},
                           Range{5, 0, false}, Range{1, 0xFFFFFFFFu, false}}) {
        EXPECT_EQ(r.fits, vertices->Lock(r.first, r.count)) << r.first << "+" << r.count;
        vertices->Unlock();
    }
    EXPECT_TRUE(indices->Lock(0, 6));
    EXPECT_FALSE(indices->Lock(6, 1));
    vertices->Release();
    indices->Release();
}

TEST_F(GeometryTest, IndexedDrawsFromBuffers)
{
    PixelSpace();
    VertexBuffer* vertices = QuadBuffer(0xFFFF0000);
    IndexBuffer* indices = device_->CreateIndexBuffer(0, 6);
    const uint16_t list[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(indices->Lock(0, 6));
    for (uint32_t i = 0; i < 6; ++i)
        indices->SetIndex(i, &list[i]);
    indices->Unlock();
    // After the Release below only the device keeps the buffer alive, and the test goes on using
    // the pointer, so the buffer has to stay set until the end.
    device_->SetVertexBuffer(vertices);
    vertices->Release(); // the device keeps its own reference

    device_->DrawIndexedBuffer(4, indices);
    Grab();
    EXPECT_EQ(0xFFFF0000u, Pixel(15, 15));

    // Rewrite two vertices: only what changed needs to reach the buffer.
    const ColorVertex moved[2] = {{20, 10, 0.5f, 0xFF00FF00}, {20, 30, 0.5f, 0xFF00FF00}};
    ASSERT_TRUE(vertices->Lock(1, 2));
    vertices->SetVertex(1, &moved[0]);
    vertices->SetVertex(2, &moved[1]);
    vertices->SetVertex(3, &moved[1]); // outside the locked range: ignored
    vertices->Unlock();
    device_->Clear(1);
    device_->DrawIndexedPrimitive(4, list, 6);
    Grab();
    // The square ended at row 20, so only the moved vertex can bring colour down to row 25. Red
    // and green mix across the triangles, hence the comparison with black. Had vertex 3 moved too,
    // the second triangle would have no area and (12, 19) would be black.
    EXPECT_NE(0xFF000000u, Pixel(19, 25)) << "vertex 2 moved down";
    EXPECT_NE(0xFF000000u, Pixel(12, 19)) << "vertex 3 kept its place";
    indices->Release();
}

TEST_F(GeometryTest, DrawsBeyondTheirDataAreRefused)
{
    PixelSpace();
    VertexBuffer* small = QuadBuffer(0xFFFF0000);
    IndexBuffer* wild = device_->CreateIndexBuffer(0, 3);
    // QuadBuffer holds vertices 0 to 3, so 4 is the first index past the end; the refusal is
    // expected of the draw, not of SetIndex.
    const uint16_t beyond[3] = {0, 1, 4};
    ASSERT_TRUE(wild->Lock(0, 3));
    for (uint32_t i = 0; i < 3; ++i)
        wild->SetIndex(i, &beyond[i]);
    wild->Unlock();
    // Covers the top-left half of the frame, so a draw that got through would redden (0, 0), one
    // of the points FrameIs reads.
    const ColorVertex tri[3] = {{0, 0, 0.5f, 0xFFFF0000}, {640, 0, 0.5f, 0xFFFF0000}, {0, 480, 0.5f, 0xFFFF0000}};
    const uint16_t fine[3] = {0, 1, 2};

    struct Case {
        const char* label;
        // Held as a function so that the draw runs inside the loop, after the vertex buffer has
        // been unset, and not while the table is built.
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"indexed draw without a vertex buffer", [&] { device_->DrawIndexedPrimitive(4, fine, 3); }},
        {"index past the vertex buffer", [&] {
             device_->SetVertexBuffer(small);
             device_->DrawIndexedPrimitive(4, beyond, 3);
         }},
        {"index buffer past the vertex buffer", [&] { device_->DrawIndexedBuffer(4, wild); }},
        {"no index buffer", [&] { device_->DrawIndexedBuffer(4, nullptr); }},
        {"no indices", [&] { device_->DrawIndexedPrimitive(4, nullptr, 3); }},
        {"absurd index count", [&] { device_->DrawIndexedPrimitive(4, fine, 0xFFFFFFFFu); }},
        {"absurd vertex count", [&] { device_->DrawPrimitive(4, 1, 0x7FFFFFFFu, tri); }},
        {"no vertices", [&] { device_->DrawPrimitive(4, 1, 3, nullptr); }},
        {"unknown primitive", [&] { device_->DrawPrimitive(7, 1, 3, tri); }},
        {"primitive 0", [&] { device_->DrawPrimitive(0, 1, 3, tri); }},
        {"unknown format bits", [&] { device_->DrawPrimitive(4, 0x201, 3, tri); }},
        {"unknown primitive from buffers", [&] { device_->DrawIndexedPrimitive(9, fine, 3); }},
    };
    for (const Case& c : cases) {
        device_->SetVertexBuffer(nullptr);
        c.draw();
        EXPECT_TRUE(FrameIs(0xFF000000)) << c.label;
    }
    small->Release();
    wild->Release();
}

TEST_F(GeometryTest, UnknownCodesAndBadArgumentsAreIgnored)
{
    PixelSpace();
    // Bright green, so that a texture bound to stage 0 through a bad stage number would show:
    // modulating 0xFF123456 by it gives 0xFF003400.
    reride::Bitmap* picture = Solid(2, 2, 0xFF00FF00);
    Texture* texture = device_->CreateTexture(picture, 0);
    picture->Release();
    TextureShader* shader = device_->CreateTextureShader();

    device_->Enable(99);
    device_->Enable(-1);
    device_->Disable(1234);
    device_->SetRenderState(99, 1);
    device_->SetRenderState(-5, 1);
    device_->SetRenderState(3, 99);  // unknown comparison
    device_->SetRenderState(1, 42);  // unknown blend factor
    device_->SetRenderState(20, 7);  // unknown fill mode
    device_->SetTexture(-1, texture);
    device_->SetTexture(8, texture);
    device_->SetTexCoordMode(9, 0x40, 0);
    device_->SetTransform(1, nullptr);
    device_->SetTransform(7, nullptr);
    device_->ResetTransform(3);
    device_->SetPerspective(0, 0, 0, 0);
    // Equal near and far planes, or equal left and right edges, would divide by zero in the
    // matrix; the projection from PixelSpace has to survive.
    device_->SetPerspective(1, 1, 5, 5);
    device_->SetOrthoProjection(1, 1, 0, 0, 0, 0);
    device_->SetLight(-1, Light{});
    device_->SetLight(8, Light{});
    device_->EnableLight(42, true);
    shader->SetColorOp(8, 1);
    shader->SetColorOp(0, 77);
    shader->SetColorArgs(0, 9, 9);
    shader->SetTexture(-1, texture);
    shader->SetTexture(8, texture);
    shader->SetAddressing(0, 5, 5);
    shader->SetFilters(0, 3, 3, 3);
    shader->SetBlendFactors(10, -1);
    device_->SetTextureShader(shader);

    // The last good state is still in force: plain pixel-space drawing,
    // stage 0 modulating an absent texture (white) by the vertex colour.
    Quad(0, 0, 10, 10, 0xFF123456);
    Grab();
    EXPECT_EQ(0xFF123456u, Pixel(5, 5));
    device_->SetTextureShader(nullptr);
    shader->Release();
    texture->Release();
}

} // namespace
