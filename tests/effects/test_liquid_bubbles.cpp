// The liquid background's grid and the bubbles' motion.
#include <gtest/gtest.h>

#include <cmath>

#include "BubblesFX.h"
#include "Globals.h"
#include "LiquidFX.h"
#include "Timer.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/MiniSkin.h"
#include "support/RecordingDevice.h"
#include "support/SkinSection.h"
#include "support/TempDir.h"

namespace {

// Both effects run against a small package written to a temporary directory and a device that
// records its calls as text, so the tests compare call strings and counts instead of pixels.
class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmtest::MiniSkin().Write(dir_.Path() + "/res.pak");
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        g_timer = &timer_;
        g_settings = &settings_;
        timer_.Set(3.0f);
        device_ = new qmtest::RecordingDevice();
    }
    void TearDown() override
    {
        // The effects let go of what they hold before the fixture drops its own reference to the
        // device and clears the globals.
        liquid_.Release();
        bubbles_.Release();
        device_->Release();
        // The globals point at members of this fixture, which die with it, so they must not
        // outlive the test.
        g_timer = nullptr;
        g_settings = nullptr;
        reride::Package::SetLocation("");
    }
    static skinxml::BubblesSection Bubbles(const char* xml) { return qmtest::SkinSection(xml, skinxml::ReadBubbles); }

    qmtest::TempDir dir_;
    CTimer timer_;
    reride::Config settings_;
    qmtest::RecordingDevice* device_ = nullptr;
    CLiquidFX liquid_;
    CBubblesFX bubbles_;
};

TEST_F(Effects, LiquidGridSwaysAroundItsRestingPoints)
{
    float u = 0;
    float v = 0;
    CLiquidFX::GridPoint(0.0f, 0, 0, u, v);
    EXPECT_FLOAT_EQ(0.0f, u);
    EXPECT_FLOAT_EQ(1.0f / 18.0f, v);
    // Point (9, 9) rests at 9/9 = 1 in both directions. The sway is added to that, a sine for u
    // and a cosine for v, each divided by 18.
    CLiquidFX::GridPoint(0.0f, 9, 9, u, v);
    EXPECT_NEAR(1.0f + std::sin(8.487f) / 18.0f, u, 1e-5);
    EXPECT_NEAR(1.0f + std::cos(14.787f) / 18.0f, v, 1e-5);
    for (float t : {0.0f, 1.7f, 100.0f})
        for (int c = 0; c <= 9; ++c)
            for (int r = 0; r <= 9; ++r) {
                CLiquidFX::GridPoint(t, c, r, u, v);
                // Resting points are 1/9 apart and each may move by at most 1/18, so neighbours
                // can meet but not pass each other. The extra 1e-6 allows for float rounding.
                EXPECT_LE(std::fabs(u - c / 9.0f), 1.0f / 18.0f + 1e-6f);
                EXPECT_LE(std::fabs(v - r / 9.0f), 1.0f / 18.0f + 1e-6f);
            }
}

TEST_F(Effects, LiquidDrawsEightyOneQuadsWithTheConfiguredFilter)
{
    for (int software : {0, 1}) {
        settings_.SetInt("dontusehw3d", software);
        device_->ClearCalls();
        // Init runs twice on the same object, and each run creates a new shader. That is why the
        // second pass looks for shader#2, there with filter 1 instead of 2.
        liquid_.Init(device_);
        const std::string f = software ? "1" : "2";
        EXPECT_EQ(1u, device_->Count("shader#" + std::to_string(software + 1) + ".SetFilters(0, " + f + ", " + f + ", " + f + ")"));
        device_->ClearCalls();
        liquid_.Draw();
        // The 10 x 10 grid points enclose 9 x 9 cells, with one quad for each.
        EXPECT_EQ(81u, device_->Count("DrawPrimitive(6, 256, 4, data)"));
        EXPECT_EQ("SetOrthoProjection(-1, 1, 1, -1, -1, 1)", device_->Matching("SetOrthoProjection").front());
        EXPECT_EQ("SetRenderState(17, 1)", device_->Calls().back());
    }
}

const char* kBubbles = R"(<bubbles><info number="2" numback="20" numfront="30" maxx="640" maxy="500"/>
    <entry>res.pak/bubble1.png</entry><entry>res.pak/bubble2.png</entry></bubbles>)";

TEST_F(Effects, BubblesStartBelowTheScreenAcrossTheRange)
{
    bubbles_.Init(device_, Bubbles(kBubbles));
    EXPECT_EQ(20u, bubbles_.GetLayer(0).size());
    EXPECT_EQ(30u, bubbles_.GetLayer(1).size());
    Bubble bubble;
    // Respawn's results are checked as ranges, so it is repeated many times to reach values near
    // the limits. The width follows the picture, 8 for the first and 16 for the second.
    for (int i = 0; i < 500; ++i) {
        bubbles_.Respawn(bubble);
        EXPECT_EQ(500.0f, bubble.y);
        EXPECT_GE(bubble.x, -bubble.width);
        EXPECT_LT(bubble.x, 640.0f + bubble.width);
        EXPECT_GE(bubble.speed, 30.0f);
        EXPECT_LE(bubble.speed, 119.0f);
        EXPECT_EQ(bubble.picture == 0 ? 8.0f : 16.0f, bubble.width);
    }
    bubbles_.Burst(1);
    // Burst(1) adds 100 bubbles to both layers, and Burst(0) then adds 20 to the back layer, 120 +
    // 20 = 140.
    EXPECT_EQ(120u, bubbles_.GetLayer(0).size());
    EXPECT_EQ(130u, bubbles_.GetLayer(1).size());
    bubbles_.Burst(0);
    EXPECT_EQ(140u, bubbles_.GetLayer(0).size());
}

TEST_F(Effects, BubblesRiseWithTimeAndSwayByPicture)
{
    bubbles_.Init(device_, Bubbles(kBubbles));
    // The first frame has no time step: nothing rises, everything sways.
    const float y = bubbles_.GetLayer(0)[0]->y;
    bubbles_.Draw(0);
    EXPECT_EQ(y, bubbles_.GetLayer(0)[0]->y);

    Bubble first;
    first.picture = 0;
    first.speed = 100.0f;
    first.y = 7.0f;
    Bubble second = first;
    second.picture = 1;
    // With no time step y stays at 7, so the sine's argument is known. The first bubble moves by
    // 0.4 x sin(0.175), about 0.070, and the second by 0.2 x sin(0.35), about 0.069.
    bubbles_.SetTimeStep(0.0f);
    bubbles_.Move(first);
    bubbles_.Move(second);
    // d = 0.5 for the first picture, 1 for the second: twice the amplitude, half the frequency.
    EXPECT_NEAR(100.0f * std::sin(0.5f * 7.0f * 0.05f) * 0.002f / 0.5f, first.x, 1e-6);
    EXPECT_NEAR(100.0f * std::sin(1.0f * 7.0f * 0.05f) * 0.002f, second.x, 1e-6);

    Bubble leaving;
    leaving.speed = 50.0f;
    leaving.y = 10.0f;
    bubbles_.SetTimeStep(1.0f); // reaches exactly -40: starts again at the bottom
    bubbles_.Move(leaving);
    // 10 - 50 x 1 is exactly -40, so the limit is inclusive: a bubble that just reaches it already
    // restarts at maxy.
    EXPECT_EQ(500.0f, leaving.y);
}

TEST_F(Effects, BubbleBlendingFollowsTheSetting)
{
    for (int alpha : {1, 0}) {
        settings_.SetInt("alphabubbles", alpha);
        bubbles_.Init(device_, Bubbles(kBubbles));
        device_->ClearCalls();
        bubbles_.Draw(1);
        EXPECT_EQ(alpha ? 1u : 0u, device_->Count("Enable(2)"));
        EXPECT_EQ(30u, device_->Count("DrawPrimitive(6, 256, 4, data)"));
        const std::vector<std::string>& calls = device_->Calls();
        // Blending is switched off near the end of Draw whether or not this setting switched it
        // on.
        EXPECT_EQ("Disable(2)", calls[calls.size() - 2]);
    }
}

TEST_F(Effects, BrokenBubbleSectionsAreRefused)
{
    // In order: no info at all, zero pictures, fewer entries than the number given, no numback,
    // and a picture that the package lacks. Reading and Init both run inside the check, so either
    // may throw.
    const char* cases[] = {
        "<bubbles/>",
        R"(<bubbles><info number="0" numback="1" numfront="1" maxx="640" maxy="500"/></bubbles>)",
        R"(<bubbles><info number="2" numback="1" numfront="1" maxx="640" maxy="500"/><entry>res.pak/bubble1.png</entry></bubbles>)",
        R"(<bubbles><info number="1" numfront="1" maxx="640" maxy="500"/><entry>res.pak/bubble1.png</entry></bubbles>)",
        R"(<bubbles><info number="1" numback="1" numfront="1" maxx="640" maxy="500"/><entry>res.pak/missing.png</entry></bubbles>)",
    };
    for (const char* xml : cases)
        EXPECT_THROW(bubbles_.Init(device_, Bubbles(xml)), reride::Exception) << xml;
    // A default-built section never went through the reader, so here Init itself has to refuse it.
    EXPECT_THROW(bubbles_.Init(device_, skinxml::BubblesSection()), reride::Exception);
}

} // namespace
