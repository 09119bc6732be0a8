// Lighting and fog: a material lit by each kind of light, lights staying in
// world space when the view turns, vertex colours as diffuse material,
// specular highlights, and the fog formulas.
#include <gtest/gtest.h>

#include "DeviceFixture.h"

using namespace devtest;

namespace {

constexpr float kQuarterTurn = 1.5707963f;

class LightingTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because it provides device_.
        DeviceTest::SetUp();
        // With a quarter turn the view reaches as far from the axis as it is deep, 10 at depth 10.
        // The square below, reaching 1 each way, therefore covers the centre pixel with room to
        // spare.
        device_->SetPerspective(kQuarterTurn, 4.0f / 3, 1, 100);
    }

    // A square at depth 10 on the view axis, facing the viewer.
    void FacingSquare()
    {
        const NormalVertex v[4] = {{-1, 1, 10, 0, 0, -1}, {1, 1, 10, 0, 0, -1}, {1, -1, 10, 0, 0, -1},
                                   {-1, -1, 10, 0, 0, -1}};
        // The second argument has to match the vertex layout: 4 goes with position and normal, 5
        // with a colour added, 1 with position and colour.
        device_->DrawPrimitive(6, 4, 4, v);
    }

    // Grabs anew on each call, so it must follow the draw it is meant to check.
    uint32_t Centre()
    {
        Grab();
        return Pixel(320, 240);
    }

    // dz is the way the light travels. 1 goes away from the viewer and meets the square's face,
    // whose normal is -1; with -1 the light comes from behind.
    static Light Directional(float dz)
    {
        Light light{};
        light.type = 2;
        light.diffuse = 0xFFFFFFFF;
        light.specular = 0xFFFFFFFF;
        light.direction[2] = dz;
        return light;
    }
};

TEST_F(LightingTest, MaterialLitByEachKindOfLight)
{
    device_->Enable(9);
    // This ambient light is what remains when no light reaches the square, hence 0x202020 in the
    // dark cases. Facing light adds the diffuse 0x806040, giving 0xA08060.
    device_->SetRenderState(19, 0xFF202020);
    device_->SetMaterial(Material{0xFFFFFFFF, 0xFF806040, 0xFFFFFFFF, 0, 10});

    Light point{};
    point.type = 0;
    point.diffuse = 0xFFFFFFFF;
    // The point light therefore adds 0x403020 to the ambient, about 0x605040. The expected value
    // is a shade lower and within the tolerance.
    point.attenuation[1] = 0.2f; // half strength at distance 10
    Light spot = point;
    spot.type = 1;
    // The distance term copied from the point light has to go. With the constant term at 1 the
    // spot light does not fade with distance.
    spot.attenuation[1] = 0;
    spot.attenuation[0] = 1;
    spot.direction[2] = 1;
    // Seen from the light, the square's corners are about 0.14 radians off the axis, well within
    // both angles.
    spot.innerAngle = 0.8f;
    spot.outerAngle = 1.0f;
    Light spotAway = spot;
    spotAway.direction[2] = -1;

    struct Case {
        const char* label;
        Light light;
        bool on;
        bool specular;
        uint32_t expected;
        int tolerance;
    };
    const Case cases[] = {
        {"directional, facing", Directional(1), true, false, 0xA08060, 2},
        {"directional, from behind", Directional(-1), true, false, 0x202020, 1},
        {"light switched off", Directional(1), false, false, 0x202020, 1},
        {"point light, attenuated", point, true, false, 0x5F4F3F, 3},
        {"spot light inside its cone", spot, true, false, 0x977A5B, 6},
        {"spot light pointing away", spotAway, true, false, 0x202020, 1},
        {"specular highlight", Directional(1), true, true, 0xFFFFFF, 2},
    };
    for (const Case& c : cases) {
        // Every case reuses slot 3 and sets the light, its switch and the specular switch afresh,
        // so no case depends on the one before.
        device_->SetLight(3, c.light);
        device_->EnableLight(3, c.on);
        if (c.specular)
            device_->Enable(7);
        else
            device_->Disable(7);
        device_->Clear(1);
        FacingSquare();
        EXPECT_TRUE(NearColor(c.expected, Centre(), c.tolerance)) << c.label;
    }

    device_->Disable(9);
    FacingSquare();
    EXPECT_TRUE(NearColor(0xFFFFFF, Centre(), 0)) << "unlit and without colour: white";
}

TEST_F(LightingTest, LightsStayInWorldSpaceWhenTheViewTurns)
{
    device_->Enable(9);
    // Diffuse alone, with no ambient or emissive part, so a face the light misses is pure black.
    device_->SetMaterial(Material{0, 0xFFFFFFFF, 0, 0, 0});
    // The camera turned half round: it looks along world -z.
    const float turned[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // A square at world z = -10 facing world +z, i.e. facing that camera.
    const NormalVertex v[4] = {{-1, 1, -10, 0, 0, 1}, {1, 1, -10, 0, 0, 1}, {1, -1, -10, 0, 0, 1},
                               {-1, -1, -10, 0, 0, 1}};
    struct Case {
        float dz;
        uint32_t expected;
    };
    // Light travelling along world -z meets the square's face; along +z it
    // would only light it if it were (wrongly) turned with the camera.
    for (const Case& c : {Case{-1, 0xFFFFFF}, Case{1, 0x000000}}) {
        // The light is first used under another view, then the view turns.
        device_->ResetTransform(2);
        device_->SetLight(0, Directional(c.dz));
        device_->EnableLight(0, true);
        FacingSquare();
        // The light is deliberately not set again after this. The turn maps world z -10 to depth
        // 10 in front of the camera, so a light fixed in the world along -z still meets the
        // square's +z normal and gives white.
        device_->SetTransform(2, turned);
        device_->Clear(1);
        device_->DrawPrimitive(6, 4, 4, v);
        EXPECT_TRUE(NearColor(c.expected, Centre(), 2)) << "light along z " << c.dz;
    }
}

TEST_F(LightingTest, VertexColourIsTheDiffuseMaterialWhileLit)
{
    device_->Enable(9);
    device_->SetRenderState(19, 0xFF202020);
    device_->SetMaterial(Material{0xFFFFFFFF, 0xFF806040, 0, 0, 0});
    device_->SetLight(0, Directional(1));
    device_->EnableLight(0, true);
    struct ColoredNormalVertex {
        float x, y, z, nx, ny, nz;
        uint32_t color;
    };
    const ColoredNormalVertex v[4] = {{-1, 1, 10, 0, 0, -1, 0xFF00C000}, {1, 1, 10, 0, 0, -1, 0xFF00C000},
                                      {1, -1, 10, 0, 0, -1, 0xFF00C000}, {-1, -1, 10, 0, 0, -1, 0xFF00C000}};
    device_->DrawPrimitive(6, 5, 4, v);
    // Ambient 0x20 plus the vertex colour 0x00C000 is 0x20E020. The material's 0x806040 has no
    // part in it, yet must be in force again for the next square.
    EXPECT_TRUE(NearColor(0x20E020, Centre(), 2));
    FacingSquare();
    EXPECT_TRUE(NearColor(0xA08060, Centre(), 2)) << "the material is back for vertices without colour";
}

TEST_F(LightingTest, FogFormulasBlendTowardsTheFogColour)
{
    struct Case {
        const char* label;
        bool on;
        uint32_t mode;
        float start, end, density;
        float depth;
        uint32_t expected;
    };
    // Blue is full in both the white square and the fog, so red and green show the blend. Linear
    // keeps (20 - 10) / 20, or 0x80, at depth 10 and three quarters, 0xBF, at depth 5. Exponential
    // keeps e to the -0.5, about 0.61 or 0x9B; squared keeps e to the -0.25, about 0.78 or 0xC7.
    const Case cases[] = {
        {"linear, halfway", true, 1, 0, 20, 0, 10, 0x8080FF},
        {"linear, a quarter", true, 1, 0, 20, 0, 5, 0xBFBFFF},
        {"linear, per pixel", true, 1 | 8, 0, 20, 0, 10, 0x8080FF},
        {"exponential", true, 2, 0, 0, 0.05f, 10, 0x9B9BFF},
        {"exponential squared", true, 4, 0, 0, 0.05f, 10, 0xC7C7FF},
        {"no formula", true, 0, 0, 20, 0.05f, 10, 0xFFFFFF},
        {"fog switched off", false, 1, 0, 20, 0, 10, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        // The formula is set even when fog is then disabled, so the last case shows that the
        // switch wins over a valid formula, and the one before it that the switch alone does
        // nothing.
        device_->SetFog(Fog{c.mode, 0xFF0000FF, {c.start, c.end, c.density}});
        if (c.on)
            device_->Enable(11);
        else
            device_->Disable(11);
        device_->Clear(1);
        const float z = c.depth;
        const ColorVertex v[4] = {
            {-1, 1, z, 0xFFFFFFFF}, {1, 1, z, 0xFFFFFFFF}, {1, -1, z, 0xFFFFFFFF}, {-1, -1, z, 0xFFFFFFFF}};
        device_->DrawPrimitive(6, 1, 4, v);
        EXPECT_TRUE(NearColor(c.expected, Centre(), 3)) << c.label;
    }
}

} // namespace
