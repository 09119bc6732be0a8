// The recording device other tests check call sequences against.
#include <gtest/gtest.h>

#include <cstring>

#include "support/RecordingDevice.h"

namespace {

TEST(RecordingDevice, LogsCallsWithLabelsAndKeepsState)
{
    // The device, like the image and shader it makes, is given back through Release, the device
    // last.
    auto* device = new qmtest::RecordingDevice();
    reride::Bitmap picture(8, 4, reride::PixelFormat::ARGB8888());
    DeviceImage* image = device->CreateImage(&picture, 1);
    device->SetColorKey(image, 0);
    device->DrawImage(1, image, 320, 240);
    device->SetRenderState(17, 1);
    device->Enable(4);
    TextureShader* shader = device->CreateTextureShader();
    shader->SetColorOp(0, 3);
    device->SetTextureShader(shader);

    // Objects are numbered per kind, so the first image and the first shader are both #1, and
    // later calls name them by that label. The colour key is logged as eight hex digits.
    const std::vector<std::string> expected = {
        "CreateImage(8x4, 1) -> img#1",   "SetColorKey(img#1, 0x00000000)", "DrawImage(1, img#1, 320, 240)",
        "SetRenderState(17, 1)",          "Enable(4)",                      "CreateTextureShader() -> shader#1",
        "shader#1.SetColorOp(0, 3)",      "SetTextureShader(shader#1)",
    };
    EXPECT_EQ(expected, device->Calls());
    EXPECT_EQ(1u, device->RenderState(17));
    EXPECT_TRUE(device->IsEnabled(4));
    EXPECT_EQ(1u, device->Count("DrawImage("));
    shader->Release();
    image->Release();
    device->Release();
}

TEST(RecordingDevice, VertexBuffersKeepWhatWasWrittenInsideTheLock)
{
    auto* device = new qmtest::RecordingDevice();
    // Format 4 gives 24 bytes a vertex, six floats, and there are three vertices: 72 bytes in all.
    VertexBuffer* buffer = device->CreateVertexBuffer(4, 3);
    ASSERT_NE(nullptr, buffer);
    // Vertices 2 and 3 are asked for, but the last one is 2.
    EXPECT_FALSE(buffer->Lock(2, 2)); // past the end
    // Locks vertices 1 and 2. SetVertex counts from the start of the buffer, not of the lock, so
    // vertex 2 lands at byte 2 * 24 = 48 and bytes 0 to 23 stay zero.
    ASSERT_TRUE(buffer->Lock(1, 2));
    const float vertex[6] = {1, 2, 3, 0, 0, 1};
    buffer->SetVertex(0, vertex); // outside the locked range: ignored
    buffer->SetVertex(2, vertex);
    buffer->Unlock();
    const std::vector<uint8_t>& data = *device->VertexData(buffer);
    ASSERT_EQ(72u, data.size());
    EXPECT_EQ(0, std::memcmp(data.data() + 48, vertex, 24));
    EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(data.begin(), data.begin() + 24));

    // The same arguments succeeded above, so the null comes from this request alone.
    device->FailNextCreation();
    EXPECT_EQ(nullptr, device->CreateVertexBuffer(4, 3));
    EXPECT_EQ(nullptr, device->CreateVertexBuffer(0x200, 3)); // unknown format bit
    buffer->Release();
    device->Release();
}

} // namespace
