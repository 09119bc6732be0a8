/*
 * Gives the renderer tests a window with a device on it, made through a function looked up in the
 * plug-in. Open makes the pair and TearDown drops it; the drawing helpers then draw through
 * device_ in coordinates set by PixelSpace. Grab copies the frame into frame_, which Pixel reads,
 * so a draw shows up in Pixel only once Grab has run again. FrameIs does its own Grab.
 */
#include "DeviceFixture.h"

#include <cstdlib>
#include <cstdio>

#include "reride/Plugin.h"

namespace devtest {

namespace {

reride::Plugin* Library()
{
    // Never unloaded: OpenGL drivers do not take kindly to that mid-process.
    static reride::Plugin* plugin = new reride::Plugin("voDuzOR7", false);
    return plugin;
}

int Channel(uint32_t c, int shift)
{
    // Returned as a signed int so that NearColor can subtract two channels and get a negative
    // difference: 0xFF123456 shifted by 8 gives 0x34.
    return static_cast<int>((c >> shift) & 0xFF);
}

} // namespace

void* PluginAddress(const char* symbol)
{
    return Library()->GetAddress(symbol);
}

CreateDevice3DFn CreateFunction()
{
    return reinterpret_cast<CreateDevice3DFn>(PluginAddress("CreateDevice3D"));
}

DeviceMode DefaultMode()
{
    DeviceMode mode{};
    mode.colorBits = 32;
    mode.depthBits = 24;
    mode.width = 640;
    mode.height = 480;
    mode.displayBits = 32;
    return mode;
}

::testing::AssertionResult NearColor(uint32_t expected, uint32_t actual, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(expected, shift) - Channel(actual, shift)) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "expected %06X, got %06X (tolerance %d)", expected & 0xFFFFFF,
                          actual & 0xFFFFFF, tolerance);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

void DeviceTest::Open(int width, int height)
{
    // SetUp has already opened a 640 x 480 pair when a test asks for another size, so the old one
    // goes first; with nothing open there is nothing to drop.
    TearDown();
    ASSERT_TRUE(Library()->IsLoaded()) << Library()->GetError();
    CreateDevice3DFn create = CreateFunction();
    ASSERT_NE(nullptr, create);
    window_ = new reride::WindowBase();
    window_->Open(width, height, "t", reride::kWindowNormal);
    const DeviceMode mode = DefaultMode();
    device_ = create(kDevice3DVersion, kDeviceHardware, window_->GetHandle()->window, &mode);
    ASSERT_NE(nullptr, device_);
}

void DeviceTest::TearDown()
{
    // The device goes before the window whose handle it was created on.
    reride::SafeRelease(device_);
    delete window_;
    window_ = nullptr;
}

const reride::Bitmap& DeviceTest::Grab()
{
    // The bitmap is set up on the first Grab and reused by later ones, also after Open has
    // replaced the device.
    if (frame_.GetWidth() != 640)
        frame_.SetImage(640, 480, reride::PixelFormat::ARGB8888());
    EXPECT_TRUE(device_->CopyToBitmap(1, &frame_, 0, 0));
    return frame_;
}

::testing::AssertionResult DeviceTest::FrameIs(uint32_t color)
{
    Grab();
    // The four corners and the centre; a draw that touches none of them goes unnoticed here.
    static const int kPoints[][2] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}};
    for (const auto& p : kPoints) {
        const uint32_t got = Pixel(p[0], p[1]);
        if ((got & 0xFFFFFF) != (color & 0xFFFFFF))
            return ::testing::AssertionFailure() << "pixel (" << p[0] << ", " << p[1] << ") is " << std::hex << got;
    }
    return ::testing::AssertionSuccess();
}

void DeviceTest::PixelSpace()
{
    device_->ResetTransform(1);
    device_->ResetTransform(2);
    device_->SetOrthoProjection(0, 640, 0, 480, 0, 1);
}

void DeviceTest::Quad(float x0, float y0, float x1, float y1, uint32_t color, float z)
{
    const ColorVertex v[4] = {{x0, y0, z, color}, {x1, y0, z, color}, {x1, y1, z, color}, {x0, y1, z, color}};
    device_->DrawPrimitive(6, 1, 4, v);
}

void DeviceTest::TexturedQuad(float x0, float y0, float x1, float y1, uint32_t color, float z)
{
    const TexturedVertex v[4] = {{x0, y0, z, color, 0, 0},
                                 {x1, y0, z, color, 1, 0},
                                 {x1, y1, z, color, 1, 1},
                                 {x0, y1, z, color, 0, 1}};
    device_->DrawPrimitive(6, 0x101, 4, v);
}

reride::Bitmap* DeviceTest::Solid(int width, int height, uint32_t argb)
{
    reride::Bitmap* bitmap = new reride::Bitmap(width, height, reride::PixelFormat::ARGB8888());
    bitmap->Clear(argb);
    return bitmap;
}

} // namespace devtest
