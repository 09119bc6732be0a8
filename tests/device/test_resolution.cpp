// The 640 x 480 design drawn at the window's own resolution: the same frame
// at two sizes agrees once the large one is scaled down, while the large one
// holds edges the small one cannot; viewports land where the design puts
// them; pictures drawn larger keep their key colour out; multisampling
// smooths 3D edges; at a lower render scale only the 3D has fewer pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeviceFixture.h"
#include "support/TempDir.h"

namespace {

using devtest::ColorVertex;

class ResolutionTest : public devtest::DeviceTest {
protected:
    // A frame with a slanted edge, a viewport-cleared square and a keyed
    // picture: white triangle on blue, a green square cleared through a
    // viewport, a red picture with a magenta key border.
    void DrawScene()
    {
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        device_->BeginScene();
        PixelSpace();
        const ColorVertex triangle[3] = {
            {100, 60, 0.5f, 0xFFFFFFFF}, {420, 100, 0.5f, 0xFFFFFFFF}, {140, 400, 0.5f, 0xFFFFFFFF}};
        device_->DrawPrimitive(4, 1, 3, triangle);
        const Viewport whole = device_->GetViewport();
        device_->SetViewport(Viewport{500, 50, 40, 30, 0, 1});
        device_->SetClearColor(0xFF00FF00);
        device_->Clear(1);
        device_->SetViewport(whole);
        std::unique_ptr<reride::Bitmap> picture(Solid(20, 20, 0xFFFF00FF));
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x)
                picture->SetPixel(x, y, 0xFFFF0000);
        DeviceImage* image = device_->CreateImage(picture.get(), 0);
        device_->SetColorKey(image, 0xFF00FF);
        device_->DrawImage(1, image, 500, 300);
        image->Release();
        device_->EndScene();
    }

    // The frame at the size it was drawn (which CopyToBitmap copies exactly).
    std::unique_ptr<reride::Bitmap> Read(int width, int height)
    {
        auto frame = std::make_unique<reride::Bitmap>(width, height, reride::PixelFormat::ARGB8888());
        EXPECT_TRUE(device_->CopyToBitmap(1, frame.get(), 0, 0));
        return frame;
    }

    // Pixels that are neither of two colours (blended edges).
    static int Between(const reride::Bitmap& frame, uint32_t a, uint32_t b, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = frame.GetPixel(x, y) & 0xFFFFFF;
                n += p != (a & 0xFFFFFF) && p != (b & 0xFFFFFF);
            }
        return n;
    }
};

// Mean of a factor x factor block, per channel.
uint32_t BoxAt(const reride::Bitmap& big, int x, int y, int factor)
{
    int sum[3] = {};
    for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
            const uint32_t p = big.GetPixel(x * factor + dx, y * factor + dy);
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
        }
    const int n = factor * factor;
    return static_cast<uint32_t>((sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n));
}

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
}

TEST_F(ResolutionTest, LargeFrameAgreesWithTheSmallOneAndHoldsFinerEdges)
{
    DrawScene();
    const auto smallFrame = Read(640, 480);
    const reride::Bitmap& small = *smallFrame;

    // As large as the test display allows (a window never outgrows the
    // desktop).
    Open(1280, 960);
    DrawScene();
    const auto bigFrame = Read(1280, 960);
    const reride::Bitmap& big = *bigFrame;

    // Scaled down 2 x 2, the large frame is the small one but at the edges.
    int far = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            far += Distance(small.GetPixel(x, y) & 0xFFFFFF, BoxAt(big, x, y, 2)) > 3 * 64;
    EXPECT_LT(far, 640 * 480 / 200) << "pixels far apart";
    // Design rectangles land on the same pixels: the viewport's square and
    // the picture's solid middle, to the pixel.
    for (const auto& p : {std::pair{500, 50}, std::pair{539, 79}}) {
        EXPECT_TRUE(devtest::NearColor(0x00FF00, small.GetPixel(p.first, p.second), 0));
        EXPECT_TRUE(devtest::NearColor(0x00FF00, big.GetPixel(p.first * 2, p.second * 2), 0));
        EXPECT_TRUE(devtest::NearColor(0x00FF00, big.GetPixel(p.first * 2 + 1, p.second * 2 + 1), 0));
    }
    EXPECT_TRUE(devtest::NearColor(0x0000FF, big.GetPixel(540 * 2, 50 * 2), 0)) << "the square ends at x 540";
    EXPECT_TRUE(devtest::NearColor(0xFF0000, big.GetPixel(510 * 2, 310 * 2), 8));

    // The slanted edge: at 640 x 480 each pixel is white or blue; the large
    // frame, scaled down, has the steps in between that a finer edge gives.
    EXPECT_EQ(0, Between(small, 0xFFFFFF, 0x0000FF, 90, 50, 430, 410));
    int blended = 0;
    for (int y = 50; y < 410; ++y)
        for (int x = 90; x < 430; ++x) {
            const uint32_t p = BoxAt(big, x, y, 2);
            blended += p != 0xFFFFFF && p != 0x0000FF;
        }
    EXPECT_GT(blended, 300) << "the large frame's edge is no finer";
}

TEST_F(ResolutionTest, PicturesDrawnLargerShowNoKeyColour)
{
    Open(1280, 960);
    DrawScene();
    const auto bigFrame = Read(1280, 960);
    const reride::Bitmap& big = *bigFrame;
    // Around the picture's keyed border: blue background or red, blended,
    // but never the magenta of the key.
    for (int y = 595; y < 635; ++y)
        for (int x = 995; x < 1035; ++x) {
            const uint32_t p = big.GetPixel(x, y) & 0xFFFFFF;
            const int red = (p >> 16) & 0xFF;
            const int blue = p & 0xFF;
            EXPECT_FALSE(red > 64 && blue > 64) << std::hex << p << " at " << std::dec << x << "," << y;
        }
}

TEST_F(ResolutionTest, MultisamplingSmoothsEdgesWhereAsked)
{
    for (const int samples : {0, 4}) {
        device_->SetSamples(samples);
        DrawScene();
        const auto grabbed = Read(640, 480);
        const reride::Bitmap& frame = *grabbed;
        const int blended = Between(frame, 0xFFFFFF, 0x0000FF, 90, 50, 430, 410);
        if (samples == 0)
            EXPECT_EQ(0, blended);
        else
            EXPECT_GT(blended, 300) << "no smoothing with " << samples << " samples";
        // The square cleared through a viewport stays sharp either way.
        EXPECT_TRUE(devtest::NearColor(0x00FF00, frame.GetPixel(500, 50), 0)) << samples;
        EXPECT_TRUE(devtest::NearColor(0x0000FF, frame.GetPixel(499, 50), 0)) << samples;
    }
}

TEST_F(ResolutionTest, AtAFixedScaleThe3DHasFewerPixelsAndTheFlatLayerAll)
{
    Open(1280, 960);
    DrawScene();
    const auto fullFrame = Read(1280, 960);
    const reride::Bitmap& full = *fullFrame;
    device_->Present(kPresentFrame);

    device_->SetRenderScale(0.5f, 1.0f / 60);
    DrawScene();
    const auto halfFrame = Read(1280, 960);
    const reride::Bitmap& half = *halfFrame;
    // The triangle was drawn at 640 x 480 and stretched: its edge is soft,
    // where drawn at the window's resolution it has no steps in between.
    EXPECT_EQ(0, Between(full, 0xFFFFFF, 0x0000FF, 180, 100, 860, 820));
    EXPECT_GT(Between(half, 0xFFFFFF, 0x0000FF, 180, 100, 860, 820), 300);
    // The viewport's square still lands where the design puts it.
    EXPECT_TRUE(devtest::NearColor(0x00FF00, half.GetPixel(1010, 110), 0));
    // The picture is the flat layer: drawn at the window's resolution, the
    // very pixels of the full-scale frame.
    int differ = 0;
    for (int y = 600; y < 640; ++y)
        for (int x = 1000; x < 1040; ++x)
            differ += (full.GetPixel(x, y) & 0xFFFFFF) != (half.GetPixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(0, differ);
    device_->Present(kPresentFrame);

    // A frame that only draws a picture (the player's indicator while a
    // song loads) draws it over the frame shown last, whether the scale
    // stays or has just come back to the full one.
    std::unique_ptr<reride::Bitmap> picture(Solid(10, 10, 0xFFFFFF00));
    DeviceImage* image = device_->CreateImage(picture.get(), 0);
    for (const float scale : {0.5f, 1.0f}) {
        device_->SetRenderScale(scale, 1.0f / 60);
        device_->DrawImage(kImageCopy, image, 0, 0);
        const auto nextFrame = Read(1280, 960);
        EXPECT_TRUE(devtest::NearColor(0xFFFF00, nextFrame->GetPixel(5, 5), 0)) << scale;
        differ = 0;
        for (int y = 40; y < 960; y += 3)
            for (int x = 40; x < 1280; x += 3)
                differ += (nextFrame->GetPixel(x, y) & 0xFFFFFF) != (half.GetPixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(0, differ) << "the frame under the picture, at " << scale;
        device_->Present(kPresentFrame);
    }
    image->Release();
}

// A grey 1 x picture whose finer variants are a black and white checker of
// two-pixel squares (coarse enough to outlive a mipmap level): which one the
// frame shows tells which was drawn.
class DetailTest : public ResolutionTest {
protected:
    std::string Picture(const std::vector<std::pair<int, int>>& variants)
    {
        reride::Bitmap grey(16, 16, reride::PixelFormat::ARGB8888());
        grey.Clear(0xFF808080);
        const std::string name = dir_.Path() + "/pic.png";
        grey.SaveImage(name.c_str());
        for (const auto& [factor, size] : variants) {
            reride::Bitmap checker(size, size, reride::PixelFormat::ARGB8888());
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    checker.SetPixel(x, y, (x / 2 + y / 2) % 2 ? 0xFFFFFFFF : 0xFF000000);
            checker.SaveImage((dir_.Path() + "/pic@" + std::to_string(factor) + "x.png").c_str());
        }
        return name;
    }
    // Pixels of the picture's place (drawn at 100, 100) that are not grey.
    int NotGrey(const std::string& file, int width, int height, bool touch = false)
    {
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        DeviceImage* image = device_->LoadImage(file.c_str(), 0);
        if (touch)
            image->SetPixel(0, 0, 0xFF808080); // the same colour, but the caller wrote to it
        device_->DrawImage(1, image, 100, 100);
        image->Release();
        return NotGreyDrawn(width, height);
    }
    // The same with the picture as a texture on a quad of its own size.
    int NotGreyAsTexture(const std::string& file, int width, int height)
    {
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        Texture* texture = device_->LoadTexture(file.c_str(), 0);
        EXPECT_EQ(16, texture->GetWidth()) << "the picture's own size";
        EXPECT_EQ(16, texture->GetHeight());
        device_->BeginScene();
        PixelSpace();
        device_->SetTexture(0, texture);
        TexturedQuad(100, 100, 100 + static_cast<float>(texture->GetWidth()),
                     100 + static_cast<float>(texture->GetHeight()), 0xFFFFFFFF);
        device_->SetTexture(0, nullptr);
        device_->EndScene();
        texture->Release();
        return NotGreyDrawn(width, height);
    }
    int NotGreyDrawn(int width, int height)
    {
        const auto frame = Read(width, height);
        const int scale = width / 640;
        int n = 0;
        for (int y = 100 * scale + 2; y < 116 * scale - 2; ++y)
            for (int x = 100 * scale + 2; x < 116 * scale - 2; ++x)
                n += (frame->GetPixel(x, y) & 0xFFFFFF) != 0x808080;
        return n;
    }
    qmtest::TempDir dir_;
};

TEST_F(DetailTest, FinerVariantsAreDrawnWhereTheyFitTheScreen)
{
    const struct {
        const char* what;
        int window; // width; 4:3
        std::vector<std::pair<int, int>> variants;
        bool touch;
        bool detailed;
    } cases[] = {
        {"only 1 x", 1280, {}, false, false},
        {"2 x at 2 x", 1280, {{2, 32}}, false, true},
        {"3 x where no 2 x is", 1280, {{3, 48}}, false, true},
        {"at 1 x the picture itself", 640, {{2, 32}}, false, false},
        {"a variant of the wrong size is left aside", 1280, {{2, 30}}, false, false},
        {"written to after loading", 1280, {{2, 32}}, true, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir_.Path());
        std::filesystem::create_directories(dir_.Path());
        Open(c.window, c.window * 3 / 4);
        const std::string file = Picture(c.variants);
        const int notGrey = NotGrey(file, c.window, c.window * 3 / 4, c.touch);
        if (c.detailed)
            EXPECT_GT(notGrey, 100) << c.what;
        else
            EXPECT_EQ(0, notGrey) << c.what;
        if (c.touch)
            continue; // a texture is not written to
        // Textures take the same variant, and keep the picture's size.
        const int notGreyTexture = NotGreyAsTexture(file, c.window, c.window * 3 / 4);
        if (c.detailed)
            EXPECT_GT(notGreyTexture, 100) << c.what << ", as a texture";
        else
            EXPECT_EQ(0, notGreyTexture) << c.what << ", as a texture";
    }
}

TEST_F(DetailTest, FinerVariantComesBackAfterThePictureShowedAtItsOwnSize)
{
    // Read lazily from its file, uploaded, then the picture's own pixels in
    // between: drawn larger once more, the finer variant is back.
    Open(1280, 960);
    DeviceImage* image = device_->LoadImage(Picture({{2, 32}}).c_str(), 0);
    const struct {
        int window;
        bool detailed;
    } steps[] = {{1280, true}, {640, false}, {1280, true}};
    for (const auto& step : steps) {
        device_->Resize(step.window, step.window * 3 / 4);
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        device_->DrawImage(1, image, 100, 100);
        const int notGrey = NotGreyDrawn(step.window, step.window * 3 / 4);
        if (step.detailed)
            EXPECT_GT(notGrey, 100) << step.window;
        else
            EXPECT_EQ(0, notGrey) << step.window;
        device_->Present(kPresentFrame);
    }
    image->Release();
}

} // namespace
