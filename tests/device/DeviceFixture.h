// Fixtures for the renderer tests: a hidden window with a device from the
// real plug-in on it, frame read-back, and vertices of the device's formats.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Device3D.h"
#include "reride/Bitmap.h"
#include "reride/WindowBase.h"

namespace devtest {

// The plug-in, loaded once per process the way the player loads it.
CreateDevice3DFn CreateFunction();
void* PluginAddress(const char* symbol);

DeviceMode DefaultMode();

// Channels of two ARGB colours (alpha ignored) differ by at most tolerance.
::testing::AssertionResult NearColor(uint32_t expected, uint32_t actual, int tolerance);

struct ColorVertex { // format 1
    float x, y, z;
    uint32_t color;
};
struct TexturedVertex { // format 0x101
    float x, y, z;
    uint32_t color;
    float u, v;
};
struct NormalVertex { // format 4
    float x, y, z;
    float nx, ny, nz;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Open(640, 480); }
    void TearDown() override;
    // Replaces the window and device (window of the given size).
    void Open(int width, int height);

    // The frame read back through CopyToBitmap (ARGB); Pixel reads it.
    const reride::Bitmap& Grab();
    uint32_t Pixel(int x, int y) const { return frame_.GetPixel(x, y) | 0xFF000000u; }
    // Grab and compare a few pixels exactly (alpha ignored).
    ::testing::AssertionResult FrameIs(uint32_t color);

    // Pixel coordinates: (0, 0) top left, y down, z 0..1 from near to far.
    void PixelSpace();
    // An axis-aligned quad of one colour in pixel coordinates, clockwise on
    // screen (front facing).
    void Quad(float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f);
    void TexturedQuad(float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f);

    reride::Bitmap* Solid(int width, int height, uint32_t argb);

    reride::WindowBase* window_ = nullptr;
    Device3D* device_ = nullptr;
    reride::Bitmap frame_;
};

} // namespace devtest
