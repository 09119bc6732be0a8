// Object lifetimes: what the device made may be released before or after
// it, in any order; two devices at once keep to their own objects.
#include <gtest/gtest.h>

#include "DeviceFixture.h"

using namespace devtest;

namespace {

using LifetimeTest = DeviceTest;

TEST_F(LifetimeTest, ObjectsOutliveTheirDevice)
{
    reride::Bitmap* picture = Solid(4, 4, 0xFF00FF00);
    Texture* texture = device_->CreateTexture(picture, 0);
    DeviceImage* image = device_->CreateImage(picture, 0);
    picture->Release();
    VertexBuffer* vertices = device_->CreateVertexBuffer(0x101, 4);
    IndexBuffer* indices = device_->CreateIndexBuffer(0, 6);
    TextureShader* shader = device_->CreateTextureShader();
    // The texture is now in use from three sides: the shader's stage 0, the device's stage 1 and
    // the test's own pointer. The device goes first, and the other two must stay valid.
    shader->SetTexture(0, texture);
    device_->SetTextureShader(shader);
    device_->SetTexture(1, texture);
    device_->SetVertexBuffer(vertices);
    device_->DrawImage(1, image, 0, 0);
    vertices->Commit();

    device_->Release();
    // The pointer belongs to the fixture, and null keeps the released device from being used
    // through it.
    device_ = nullptr;

    // Still usable as plain objects, without any OpenGL behind them.
    EXPECT_EQ(4, texture->GetWidth());
    // Lock, SetVertex, Unlock and Commit run in the same order as with a live device. Commit must
    // cope with having no device to hand the data to.
    EXPECT_TRUE(vertices->Lock(0, 4));
    const TexturedVertex v{};
    vertices->SetVertex(0, &v);
    vertices->Unlock();
    vertices->Commit();
    const uint16_t index = 3;
    EXPECT_TRUE(indices->Lock(0, 1));
    indices->SetIndex(0, &index);
    indices->Unlock();
    // The image was drawn before the device went, so this write changes a picture that had been in
    // use there.
    image->Clear(0xFFFF0000);

    shader->Release(); // drops the texture reference it held
    image->Release();
    indices->Release();
    // The shader has already dropped its reference, so this gives up the test's own. Releasing the
    // texture before the shader would have to work as well, since each holder counts separately.
    texture->Release();
    vertices->Release();
}

TEST_F(LifetimeTest, ObjectsReleasedWhileSetOnTheDevice)
{
    // A stage texture set on the device, drawn without a shader.
    reride::Bitmap* picture = Solid(4, 4, 0xFF00FF00);
    Texture* texture = device_->CreateTexture(picture, 0);
    device_->SetTexture(0, texture);
    // From here the texture lives through the device's reference alone. The white quad then shows
    // its green unchanged.
    texture->Release();
    PixelSpace();
    TexturedQuad(0, 0, 8, 8, 0xFFFFFFFF);
    Grab();
    EXPECT_EQ(0xFF00FF00u, Pixel(4, 4)) << "the device kept its reference to the texture";
    // Both textures in this test are the same green. Left set, this one could make the second
    // check pass even if the shader were lost.
    device_->SetTexture(0, nullptr);

    // A shader set on the device, holding its own texture.
    Texture* shaderTexture = device_->CreateTexture(picture, 0);
    picture->Release();
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetTexture(0, shaderTexture);
    device_->SetTextureShader(shader);
    // After these two releases the device holds the shader and the shader holds the texture. If
    // either link failed to count its reference, the draw would use a freed object.
    shaderTexture->Release();
    shader->Release();
    TexturedQuad(0, 0, 8, 8, 0xFFFFFFFF);
    Grab();
    EXPECT_EQ(0xFF00FF00u, Pixel(4, 4)) << "the device kept its reference to the shader";
    device_->SetTextureShader(nullptr);
}

TEST_F(LifetimeTest, AShaderStageWithoutATextureIgnoresTheDevicesTexture)
{
    // A font's atlas left on the device must not show through a shader that
    // draws untextured.
    reride::Bitmap* picture = Solid(4, 4, 0xFF00FF00);
    Texture* texture = device_->CreateTexture(picture, 0);
    picture->Release();
    device_->SetTexture(0, texture);
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetTexture(0, nullptr);
    device_->SetTextureShader(shader);
    PixelSpace();
    // Grey vertices tell the cases apart: untextured they come out as 0x808080, while the green
    // texture would remove red and blue.
    TexturedQuad(0, 0, 8, 8, 0xFF808080);
    Grab();
    EXPECT_EQ(0xFF808080u, Pixel(4, 4));
    device_->SetTextureShader(nullptr);
    device_->SetTexture(0, nullptr);
    shader->Release();
    texture->Release();
}

TEST_F(LifetimeTest, TwoDevicesKeepToTheirOwnObjects)
{
    reride::WindowBase otherWindow;
    otherWindow.Open(640, 480, "t2", reride::kWindowNormal);
    const DeviceMode mode = DefaultMode();
    Device3D* other = CreateFunction()(kDevice3DVersion, kDeviceHardware, otherWindow.GetHandle()->window, &mode);
    ASSERT_NE(nullptr, other);

    reride::Bitmap* picture = Solid(4, 4, 0xFF00FF00);
    DeviceImage* foreignImage = other->CreateImage(picture, 0);
    Texture* foreignTexture = other->CreateTexture(picture, 0);
    picture->Release();

    // Calls alternate between the devices, so each must act on its own window and keep its own
    // clear colour, whichever was used last.
    device_->SetClearColor(0xFFFF0000);
    device_->Clear(1);
    other->SetClearColor(0xFF0000FF);
    other->Clear(1);
    // An image made by the other device draws nothing here, and the frame has to stay red.
    device_->DrawImage(1, foreignImage, 0, 0);
    device_->SetTexture(0, foreignTexture);
    PixelSpace();
    TexturedQuad(10, 10, 20, 20, 0xFF808080);
    EXPECT_TRUE(FrameIs(0xFFFF0000));
    EXPECT_EQ(0xFF808080u, Pixel(15, 15)) << "another device's texture counts as none";

    reride::Bitmap otherFrame(640, 480, reride::PixelFormat::ARGB8888());
    ASSERT_TRUE(other->CopyToBitmap(1, &otherFrame, 0, 0));
    // Still blue, so neither the red clear nor the grey quad reached the other window.
    EXPECT_EQ(0xFF0000FFu, otherFrame.GetPixel(0, 0));

    // The other device goes before the objects it made, and its texture has not been taken off
    // stage 0 of this one. Clearing and reading this device afterwards shows that it still works.
    other->Release();
    foreignImage->Release();
    foreignTexture->Release();
    device_->Clear(1);
    EXPECT_TRUE(FrameIs(0xFFFF0000));
}

} // namespace
