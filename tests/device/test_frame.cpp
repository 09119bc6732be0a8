// Creating the device, clearing, the viewport, reading the frame back, and
// scaling the frame into windows of other shapes.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceFixture.h"
#include "voDuzOR7/Letterbox.h"
#include "voDuzOR7/TestHooks.h"

using namespace devtest;

namespace {

TEST(DeviceCreation, OnlyTheKnownVersionKindsAndCompleteArguments)
{
    CreateDevice3DFn create = CreateFunction();
    ASSERT_NE(nullptr, create);
    reride::WindowBase window;
    window.Open(640, 480, "t", reride::kWindowNormal);
    void* handle = window.GetHandle()->window;
    const DeviceMode mode = DefaultMode();

    struct Case {
        const char* label;
        uint32_t version;
        int kind;
        void* window;
        const DeviceMode* mode;
    };
    // Each row spoils one argument and keeps the rest valid, so a device that does come back
    // points at the check that let it through.
    const Case refused[] = {
        {"older version", kDevice3DVersion - 1, kDeviceHardware, handle, &mode},
        {"newer version", kDevice3DVersion + 1, kDeviceHardware, handle, &mode},
        {"version 0", 0, kDeviceSoftware, handle, &mode},
        {"unknown kind", kDevice3DVersion, 2, handle, &mode},
        {"no window", kDevice3DVersion, kDeviceHardware, nullptr, &mode},
        {"no mode", kDevice3DVersion, kDeviceHardware, handle, nullptr},
    };
    for (const Case& c : refused)
        EXPECT_EQ(nullptr, create(c.version, c.kind, c.window, c.mode)) << c.label;

    for (int kind : {kDeviceSoftware, kDeviceHardware}) {
        Device3D* device = create(kDevice3DVersion, kind, handle, &mode);
        ASSERT_NE(nullptr, device) << "kind " << kind;
        EXPECT_EQ(1, device->GetRefCount());
        // Drops the only reference, so that the first device is gone before the other kind is made
        // on the same window.
        device->Release();
    }
}

using FrameTest = DeviceTest;

TEST_F(FrameTest, ClearColoursReadBackExactly)
{
    EXPECT_TRUE(FrameIs(0xFF000000)) << "a new device starts black";
    // 0xFF123456 has three different channels and would show a swap; 0x00FF8001 has zero alpha,
    // which FrameIs masks off. Black comes last because the depth-only clear below needs a black
    // frame to leave alone.
    for (uint32_t color : {0xFFFFFFFFu, 0xFF123456u, 0x00FF8001u, 0xFF000000u}) {
        device_->SetClearColor(color);
        device_->Clear(1);
        EXPECT_TRUE(FrameIs(color)) << std::hex << color;
    }
    device_->SetClearColor(0xFFFF0000);
    device_->Clear(2);
    EXPECT_TRUE(FrameIs(0xFF000000)) << "a depth-only clear leaves colour alone";
}

TEST_F(FrameTest, ClearCoversTheViewportOnly)
{
    const Viewport initial = device_->GetViewport();
    EXPECT_EQ(0, initial.x);
    EXPECT_EQ(0, initial.y);
    EXPECT_EQ(640, initial.width);
    EXPECT_EQ(480, initial.height);
    EXPECT_EQ(0.0f, initial.minDepth);
    EXPECT_EQ(1.0f, initial.maxDepth);

    // Covers columns 100 to 299 and rows 50 to 149, counted from the top.
    const Viewport box{100, 50, 200, 100, 0, 1};
    device_->SetViewport(box);
    EXPECT_EQ(200, device_->GetViewport().width);
    // The refused viewport must leave the box in force, since the clear below is measured against
    // it.
    device_->SetViewport(Viewport{0, 0, -5, 10, 0, 1});
    EXPECT_EQ(200, device_->GetViewport().width) << "a negative size is refused";

    device_->SetClearColor(0xFFFF0000);
    device_->Clear(1);
    Grab();
    // Pixels on either side of the box's edges. OpenGL counts rows from the bottom, so a box set
    // without turning y over would land on rows 330 to 429 and miss (100, 50).
    const struct {
        int x, y;
        uint32_t color;
    } probes[] = {{100, 50, 0xFF0000}, {299, 149, 0xFF0000}, {99, 50, 0},  {300, 149, 0},
                  {100, 49, 0},        {100, 150, 0},        {200, 100, 0xFF0000}};
    for (const auto& p : probes)
        EXPECT_TRUE(NearColor(p.color, Pixel(p.x, p.y), 0)) << p.x << ", " << p.y;
}

TEST_F(FrameTest, CopyToBitmapConvertsAndScales)
{
    // Left half red, right half blue.
    device_->SetViewport(Viewport{0, 0, 320, 480, 0, 1});
    device_->SetClearColor(0xFFFF0000);
    device_->Clear(1);
    device_->SetViewport(Viewport{320, 0, 320, 480, 0, 1});
    device_->SetClearColor(0xFF0000FF);
    device_->Clear(1);

    reride::Bitmap rgb(640, 480, reride::PixelFormat::RGB888());
    ASSERT_TRUE(device_->CopyToBitmap(1, &rgb, 0, 0));
    EXPECT_EQ(0xFFFF0000u, rgb.GetPixel(0, 0));
    EXPECT_EQ(0xFFFF0000u, rgb.GetPixel(319, 479));
    EXPECT_EQ(0xFF0000FFu, rgb.GetPixel(320, 0));
    EXPECT_EQ(0xFF0000FFu, rgb.GetPixel(639, 479));

    // A quarter of the size each way, so column 79 stands for frame columns 316 to 319, all red,
    // and column 80 for 320 to 323, all blue. The seam falls between two pixels and both stay
    // exact.
    reride::Bitmap small(160, 120, reride::PixelFormat::ARGB8888());
    ASSERT_TRUE(device_->CopyToBitmap(1, &small, 0, 0));
    EXPECT_EQ(0xFFFF0000u, small.GetPixel(0, 0));
    EXPECT_EQ(0xFFFF0000u, small.GetPixel(79, 119));
    EXPECT_EQ(0xFF0000FFu, small.GetPixel(80, 0));
    EXPECT_EQ(0xFF0000FFu, small.GetPixel(159, 119));

    EXPECT_FALSE(device_->CopyToBitmap(1, nullptr, 0, 0));
    EXPECT_FALSE(device_->CopyToBitmap(2, &small, 0, 0));
    reride::Bitmap empty;
    EXPECT_FALSE(device_->CopyToBitmap(1, &empty, 0, 0));
}

TEST(Letterbox, LargestCentredFourByThreeRectangle)
{
    struct Case {
        int width, height;
        vodu::PixelRect rect;
    };
    // The frame takes the largest 4:3 size that fits and the leftover is split evenly: for 1366 x
    // 768 the width is 768 * 4 / 3 = 1024 and x is (1366 - 1024) / 2 = 171. An odd leftover rounds
    // down, so 801 x 600 starts at x 0. A zero or negative side gives an empty rectangle.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},      {1024, 768, {0, 0, 1024, 768}}, {960, 480, {160, 0, 640, 480}},
        {640, 960, {0, 240, 640, 480}},    {1920, 1080, {240, 0, 1440, 1080}}, {1366, 768, {171, 0, 1024, 768}},
        {801, 600, {0, 0, 800, 600}},      {0, 480, {0, 0, 0, 0}},          {640, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const vodu::PixelRect r = vodu::FitFrame(c.width, c.height);
        EXPECT_EQ(c.rect.x, r.x) << c.width << "x" << c.height;
        EXPECT_EQ(c.rect.y, r.y) << c.width << "x" << c.height;
        EXPECT_EQ(c.rect.width, r.width) << c.width << "x" << c.height;
        EXPECT_EQ(c.rect.height, r.height) << c.width << "x" << c.height;
    }
}

class PresentTest : public DeviceTest {
protected:
    // Opens nothing, because each test wants a window of its own shape; it has to call Open before
    // PresentPattern, which uses device_ at once.
    void SetUp() override {}

    // Presents a white frame with a red top-left 320 x 240 quarter and a
    // green bottom-right pixel, and returns the window's back buffer.
    reride::Bitmap& PresentPattern()
    {
        // The three clears depend on their order, each painting over part of the one before. The
        // viewport is left at a single pixel.
        device_->SetClearColor(0xFFFFFFFF);
        device_->Clear(1);
        device_->SetViewport(Viewport{0, 0, 320, 240, 0, 1});
        device_->SetClearColor(0xFFFF0000);
        device_->Clear(1);
        device_->SetViewport(Viewport{639, 479, 1, 1, 0, 1});
        device_->SetClearColor(0xFF00FF00);
        device_->Clear(1);
        // The hook has to be set before Present, which then fills window_pixels_. That bitmap is a
        // member, so every call returns the same one with new contents.
        auto capture = reinterpret_cast<CaptureNextPresentFn>(PluginAddress(kCaptureNextPresentSymbol));
        EXPECT_NE(nullptr, capture);
        if (capture) {
            EXPECT_TRUE(capture(device_, &window_pixels_));
        }
        device_->Present(1);
        return window_pixels_;
    }

    reride::Bitmap window_pixels_;
};

TEST_F(PresentTest, FourByThreeWindowShowsTheWholeFrameScaled)
{
    Open(1024, 768);
    const reride::Bitmap& shown = PresentPattern();
    ASSERT_EQ(1024, shown.GetWidth());
    ASSERT_EQ(768, shown.GetHeight());
    EXPECT_TRUE(NearColor(0xFF0000, shown.GetPixel(0, 0), 0));
    // The scale is 1024 / 640 = 1.6, so the red quarter ends at column 512 and row 384; this point
    // and the next lie a little way inside and outside it. The green pixel covers 1022.4 to 1024
    // across, which takes in column 1023 whole.
    EXPECT_TRUE(NearColor(0xFF0000, shown.GetPixel(500, 370), 0));
    EXPECT_TRUE(NearColor(0xFFFFFF, shown.GetPixel(530, 390), 0));
    EXPECT_TRUE(NearColor(0xFFFFFF, shown.GetPixel(1020, 10), 0));
    EXPECT_TRUE(NearColor(0x00FF00, shown.GetPixel(1023, 767), 0));
}

TEST_F(PresentTest, OtherShapesGetBlackBars)
{
    struct Case {
        int width, height;
        int left, top;         // where the frame starts
        int bar1[2], bar2[2]; // a pixel just outside either side of it
    };
    // For 960 x 480 the 640 wide frame starts at (960 - 640) / 2 = 160, so columns 159 and 800 are
    // the nearest ones in the bars; 640 x 960 gives rows 239 and 720 the same way.
    const Case cases[] = {{960, 480, 160, 0, {159, 240}, {800, 240}}, {640, 960, 0, 240, {320, 239}, {320, 720}}};
    for (const Case& c : cases) {
        Open(c.width, c.height);
        const reride::Bitmap& shown = PresentPattern();
        ASSERT_EQ(c.width, shown.GetWidth());
        ASSERT_EQ(c.height, shown.GetHeight());
        const std::string shape = std::to_string(c.width) + "x" + std::to_string(c.height);
        // One frame pixel per window pixel: exact at the frame's corners.
        EXPECT_TRUE(NearColor(0xFF0000, shown.GetPixel(c.left, c.top), 0)) << shape;
        EXPECT_TRUE(NearColor(0x00FF00, shown.GetPixel(c.left + 639, c.top + 479), 0)) << shape;
        EXPECT_TRUE(NearColor(0xFFFFFF, shown.GetPixel(c.left + 638, c.top + 479), 0)) << shape;
        EXPECT_TRUE(NearColor(0, shown.GetPixel(c.bar1[0], c.bar1[1]), 0)) << shape;
        EXPECT_TRUE(NearColor(0, shown.GetPixel(c.bar2[0], c.bar2[1]), 0)) << shape;
    }
}

TEST_F(PresentTest, ResizeFollowsTheGivenOrTheWindowsSize)
{
    Open(960, 480);
    device_->Resize(640, 480);
    const reride::Bitmap& asGiven = PresentPattern();
    EXPECT_TRUE(NearColor(0xFF0000, asGiven.GetPixel(0, 0), 0)) << "no bars: the frame fills 640 x 480";
    // Zero by zero asks for the window's own size. asGiven refers to the bitmap that the next
    // PresentPattern overwrites, so its checks have to come first.
    device_->Resize(0, 0);
    const reride::Bitmap& adopted = PresentPattern();
    EXPECT_TRUE(NearColor(0, adopted.GetPixel(0, 0), 0)) << "the window's 960 x 480 again: bars";
    EXPECT_TRUE(NearColor(0xFF0000, adopted.GetPixel(160, 0), 0));
}


// The benchmarks' fill bounds repeat each kind of pixel the frame wrote; a
// draw counted under the wrong kind would make them time the wrong work.
TEST_F(DeviceTest, PixelCountsSortEachDrawByItsFilteringAndBlending)
{
    auto count = reinterpret_cast<CountPixelsFn>(PluginAddress(kCountPixelsSymbol));
    ASSERT_NE(nullptr, count);
    std::unique_ptr<reride::Bitmap> picture(Solid(8, 4, 0xFF336699));
    Texture* texture = device_->CreateTexture(picture.get(), 0);
    DeviceImage* image = device_->CreateImage(picture.get(), 0);
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetTexture(0, texture);

    struct Case {
        const char* label;
        int filter, mipFilter; // 0: no texture
        bool blended;
        int what; // 0: textured quad 20 x 10, 1: colour clear of a 30 x 5 viewport, 2: the picture
        PixelCounts::Kind kind;
        uint64_t pixels;
    };
    // Pixel counts are plain areas: 20 x 10 = 200, 30 x 5 = 150, and 8 x 4 = 32 for the picture at
    // its own size. Either mip filter makes a draw count as mipmapped, whatever its other filter
    // is.
    const Case cases[] = {
        {"untextured", 0, 0, false, 0, PixelCounts::kUntextured, 200},
        {"nearest", 1, 0, false, 0, PixelCounts::kNearest, 200},
        {"linear, blended", 2, 0, true, 0, PixelCounts::kLinear, 200},
        {"linear between mipmaps", 2, 2, false, 0, PixelCounts::kMipmapped, 200},
        {"nearest mipmap, blended", 1, 1, true, 0, PixelCounts::kMipmapped, 200},
        {"clear", 0, 0, false, 1, PixelCounts::kClear, 150},
        {"picture", 0, 0, false, 2, PixelCounts::kNearest, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PixelSpace();
        // Without the depth test no pixel is lost to what an earlier case left at the same depth.
        device_->Disable(4);
        shader->SetFilters(0, c.filter, c.filter, c.mipFilter);
        device_->SetTextureShader(c.filter != 0 ? shader : nullptr);
        if (c.blended)
            device_->Enable(2);
        PixelCounts counts;
        // Counting runs from here to the call with null below; counts is read only after that.
        ASSERT_TRUE(count(device_, &counts));
        if (c.what == 0) {
            TexturedQuad(100, 100, 120, 110, 0xFFFFFFFF);
        } else if (c.what == 1) {
            device_->SetViewport(Viewport{0, 0, 30, 5, 0.0f, 1.0f});
            device_->Clear(1);
            // PixelSpace resets transforms but not the viewport, so the small one would otherwise
            // cut off the next case's picture.
            device_->SetViewport(Viewport{0, 0, 640, 480, 0.0f, 1.0f});
        } else {
            device_->DrawImage(1, image, 50, 60);
        }
        count(device_, nullptr);
        device_->Disable(2);
        device_->SetTextureShader(nullptr);

        // One counter holds the area and the others must stay zero, so a draw counted twice or
        // under a second kind fails as well.
        PixelCounts expected;
        (c.blended ? expected.blended : expected.opaque)[c.kind] = c.pixels;
        for (int kind = 0; kind < PixelCounts::kKinds; ++kind) {
            EXPECT_EQ(expected.opaque[kind], counts.opaque[kind]) << "opaque, kind " << kind;
            EXPECT_EQ(expected.blended[kind], counts.blended[kind]) << "blended, kind " << kind;
        }
    }
    shader->Release();
    image->Release();
    texture->Release();
}

} // namespace
