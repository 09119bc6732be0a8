// 2D pictures: unscaled and pixel exact at their position whatever the 3D
// state, colour-keyed holes, changes reaching the screen, loading.
#include <gtest/gtest.h>

#include <string>

#include "DeviceFixture.h"
#include "reride/Exception.h"
#include "support/TempDir.h"

using namespace devtest;

namespace {

// Distinct colours so a misplaced pixel cannot pass unnoticed.
uint32_t Marker(int x, int y)
{
    // Within 640 x 480 this gives each pixel its own colour: red and green hold the low eight bits
    // of x and y, blue the rest. Marker(300, 260) is 0xFF2C0418: 300 leaves 0x2C, 260 leaves 4,
    // and blue is 16 + 1 + 7. Blue stays at 40 or less there, so no marker equals the blue clear
    // colour or the magenta key used below.
    return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
           static_cast<uint32_t>((x >> 8) * 16 + (y >> 8) + 7);
}

class ImageTest : public DeviceTest {
protected:
    // The caller owns the returned image and releases it. The bitmap is gone when this returns, so
    // the image has to draw without it.
    DeviceImage* MarkedImage(int width, int height)
    {
        reride::Bitmap picture(width, height, reride::PixelFormat::ARGB8888());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, Marker(x, y));
        return device_->CreateImage(&picture, 0);
    }
};

TEST_F(ImageTest, FullFramePictureIsCopiedPixelForPixel)
{
    DeviceImage* image = MarkedImage(640, 480);
    ASSERT_NE(nullptr, image);
    device_->DrawImage(1, image, 0, 0);
    Grab();
    // Mismatches are counted and checked once, because an expectation per pixel could print up to
    // 307200 failures.
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += Pixel(x, y) != Marker(x, y);
    EXPECT_EQ(0, wrong);
    image->Release();
}

TEST_F(ImageTest, SmallPictureLandsAtItsPositionAndIsClipped)
{
    DeviceImage* image = MarkedImage(3, 2);
    device_->SetClearColor(0xFF0000FF);
    device_->Clear(1);
    device_->DrawImage(1, image, 10, 20);
    device_->DrawImage(1, image, -2, -1);  // only column 2, row 1 visible
    device_->DrawImage(1, image, 638, 479); // only columns 0-1, row 0 visible
    Grab();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Marker(x, y), Pixel(10 + x, 20 + y)) << x << ", " << y;
    // These points hug the drawn pixels. The picture at 10, 20 covers columns 10 to 12 and rows 20
    // to 21, so 9, 13, 19 and 22 are its nearest outside neighbours. The last two points sit
    // beside the clipped corners.
    for (const auto& outside : {std::pair<int, int>{9, 20}, {13, 20}, {10, 19}, {10, 22}, {1, 0}, {637, 479}})
        EXPECT_EQ(0xFF0000FFu, Pixel(outside.first, outside.second)) << outside.first << ", " << outside.second;
    EXPECT_EQ(Marker(2, 1), Pixel(0, 0));
    EXPECT_EQ(Marker(0, 0), Pixel(638, 479));
    EXPECT_EQ(Marker(1, 0), Pixel(639, 479));
    image->Release();
}

TEST_F(ImageTest, ColourKeyCutsHolesByRgbOnly)
{
    reride::Bitmap picture(4, 1, reride::PixelFormat::ARGB8888());
    picture.SetPixel(0, 0, 0xFFFF00FF);
    picture.SetPixel(1, 0, 0xFFFF0000);
    picture.SetPixel(2, 0, 0x10FF00FF); // the key's RGB with another alpha
    picture.SetPixel(3, 0, 0x0000FF00); // alpha 0 but not the key: drawn
    DeviceImage* image = device_->CreateImage(&picture, 0);

    // The steps build on each other, since the key and its switch stay with the image from one
    // case to the next. Reordering the cases changes what they test.
    enum Step { kDrawn, kKeySet, kKeyOff, kKeyOn };
    struct Case {
        Step step;
        uint32_t expected[4];
    };
    // Expected values are RGB without alpha. 0x0000FF is the clear colour seen through a hole, so
    // pixels 0 and 2 change together although their alphas differ.
    const Case cases[] = {
        {kDrawn, {0xFF00FF, 0xFF0000, 0xFF00FF, 0x00FF00}}, // no key yet
        {kKeySet, {0x0000FF, 0xFF0000, 0x0000FF, 0x00FF00}}, // setting a key uses it
        {kKeyOff, {0xFF00FF, 0xFF0000, 0xFF00FF, 0x00FF00}},
        {kKeyOn, {0x0000FF, 0xFF0000, 0x0000FF, 0x00FF00}},
    };
    for (const Case& c : cases) {
        // Setting the key is not followed by EnableColorKey, which shows that setting it is
        // enough. The last two steps do not pass the key again, so it must survive being switched
        // off.
        if (c.step == kKeySet)
            device_->SetColorKey(image, 0x00FF00FF);
        else if (c.step != kDrawn)
            device_->EnableColorKey(image, c.step == kKeyOn);
        // Without a fresh background, a hole would show the pixel drawn there by the previous
        // step.
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        device_->DrawImage(1, image, 100, 100);
        Grab();
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(NearColor(c.expected[x], Pixel(100 + x, 100), 0)) << "step " << c.step << " pixel " << x;
    }
    image->Release();
}

// A keyed picture is drawn in parts (solid, cut out, left out); the parts
// must tile it exactly whatever its size and position.
TEST_F(ImageTest, KeyedPictureDrawsEveryKeptPixelAndNoKeyedOne)
{
    const uint32_t kKey = 0xFF00FF;
    // Keyed: a 20 x 12 hole, the right-hand column band from x 40, and a
    // scattering of single pixels; everything else is kept.
    auto keyed = [](int x, int y) {
        // The scattering includes pixel 0, 0, so the 1 x 1 picture is keyed throughout and must
        // leave the frame untouched. Another single hit is 12, 1, where 84 + 13 is 97.
        return (x >= 5 && x < 25 && y >= 3 && y < 15) || x >= 40 || (x * 7 + y * 13) % 97 == 0;
    };
    struct Case {
        int width, height, x, y;
    };
    // The third picture is clipped at the top and right: rows 9 to 32 and columns 0 to 39 remain
    // on screen, so its kept columns end exactly at the frame's edge.
    const Case cases[] = {{53, 37, 100, 60}, {16, 16, 0, 0}, {70, 33, 600, -9}, {1, 1, 9, 9}};
    for (const Case& c : cases) {
        reride::Bitmap picture(c.width, c.height, reride::PixelFormat::ARGB8888());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                picture.SetPixel(x, y, keyed(x, y) ? 0xFF000000u | kKey : Marker(x, y));
        DeviceImage* image = device_->CreateImage(&picture, 0);
        device_->SetColorKey(image, kKey);
        device_->SetClearColor(0xFF0000FF);
        device_->Clear(1);
        device_->DrawImage(1, image, c.x, c.y);
        Grab();
        int wrong = 0;
        // The whole frame is compared, not just the picture's rectangle, so a part drawn too large
        // or in the wrong place counts too. For the first case, frame pixel 110, 65 is picture
        // pixel 10, 5, which lies in the hole and must be blue.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int px = x - c.x;
                const int py = y - c.y;
                const bool inside = px >= 0 && py >= 0 && px < c.width && py < c.height;
                const uint32_t expected = inside && !keyed(px, py) ? Marker(px, py) : 0xFF0000FFu;
                wrong += Pixel(x, y) != expected;
            }
        EXPECT_EQ(0, wrong) << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
        image->Release();
    }
}

TEST_F(ImageTest, ChangesToThePictureShowAtTheNextDraw)
{
    reride::Bitmap* red = Solid(8, 8, 0xFFFF0000);
    DeviceImage* image = device_->CreateImage(red, 0);
    red->Release();
    device_->DrawImage(1, image, 0, 0);
    // Both writes come after a draw and with no Grab before the next one. The second draw must
    // therefore replace what the first one used, or the frame stays red.
    image->Clear(0xFF00FF00);
    image->SetPixel(7, 7, 0xFF0000FF);
    device_->DrawImage(1, image, 0, 0);
    Grab();
    EXPECT_EQ(0xFF00FF00u, Pixel(0, 0));
    EXPECT_EQ(0xFF0000FFu, Pixel(7, 7));

    // Even a new size.
    image->SetImage(16, 2, reride::PixelFormat::RGB888());
    image->Clear(0xFFFFFF00);
    device_->DrawImage(1, image, 0, 0);
    Grab();
    // 15, 1 is the last pixel of the new 16 x 2 size. 0, 2 lies just below it and still has the
    // green of the earlier 8 x 8 draw, as nothing cleared the frame in between.
    EXPECT_EQ(0xFFFFFF00u, Pixel(15, 1));
    EXPECT_EQ(0xFF00FF00u, Pixel(0, 2));
    image->Release();
}

TEST_F(ImageTest, ThreeDStateNeitherAffectsPicturesNorIsLostByThem)
{
    // Everything that could distort a picture, set at once.
    device_->SetPerspective(1.0f, 1.0f, 1, 10);
    // A factor of 3 and a shift of 50 on each axis. If either transform reached the picture, its 5
    // x 5 pixels could not land unscaled at 200, 100.
    const float scale[16] = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 50, 50, 50, 1};
    device_->SetTransform(1, scale);
    device_->SetTransform(2, scale);
    device_->Enable(2);
    device_->SetRenderState(1, 1); // additive
    device_->SetRenderState(2, 1);
    device_->Enable(4);
    device_->SetRenderState(3, 1); // depth test never passes
    device_->Enable(9);
    device_->Enable(11);
    // Linear fog from 0 to 1 in magenta: anything at depth 1 or beyond would turn into plain fog
    // colour.
    device_->SetFog(Fog{1, 0xFFFF00FF, {0, 1, 1}});
    device_->Enable(0);
    device_->SetRenderState(0, 2);
    device_->SetRenderState(20, 0); // wireframe
    TextureShader* shader = device_->CreateTextureShader();
    shader->SetColorOp(0, 8);
    device_->SetTextureShader(shader);

    DeviceImage* image = MarkedImage(5, 5);
    device_->DrawImage(1, image, 200, 100);
    Grab();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Marker(x, y), Pixel(200 + x, 100 + y)) << x << ", " << y;

    // The 3D state is still in force after the picture: an additive quad
    // drawn twice, with a picture between, adds up twice.
    device_->SetTextureShader(nullptr);
    shader->Release();
    // What would hide or recolour the quads is undone here, but render states 1 and 2 are left
    // alone, because the additive blending they set is what the next check is about.
    device_->Disable(4);
    device_->Disable(9);
    device_->Disable(11);
    device_->Disable(0);
    device_->SetRenderState(20, 1);
    PixelSpace();
    device_->SetClearColor(0xFF101010);
    device_->Clear(1);
    Quad(0, 0, 100, 100, 0xFF404040);
    device_->DrawImage(1, image, 300, 300);
    Quad(0, 0, 100, 100, 0xFF404040);
    Grab();
    // Each channel is 0x10 from the clear plus 0x40 from each quad, 0x90 in all. Had the picture
    // switched blending off, the second quad would have replaced the sum with 0x40. The picture
    // itself is at 300, 300, clear of the pixel read.
    EXPECT_TRUE(NearColor(0x909090, Pixel(50, 50), 1));
    image->Release();
}

TEST_F(ImageTest, LoadingReadsPicturesAndNamesUnreadableFiles)
{
    qmtest::TempDir dir;
    reride::Bitmap picture(3, 2, reride::PixelFormat::RGB888());
    picture.Clear(0xFF336699);
    // One odd pixel in the last corner shows up rows or columns swapped or mirrored on the way
    // through the file.
    picture.SetPixel(2, 1, 0xFFFF0000);
    const std::string file = dir.Path() + "/picture.png";
    picture.SaveImage(file.c_str());

    DeviceImage* image = device_->LoadImage(file.c_str(), 0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(3, image->GetWidth());
    EXPECT_EQ(2, image->GetHeight());
    device_->DrawImage(1, image, 0, 0);
    Grab();
    EXPECT_EQ(0xFF336699u, Pixel(0, 0));
    EXPECT_EQ(0xFFFF0000u, Pixel(2, 1));
    image->Release();

    const std::string missing = dir.Path() + "/missing.png";
    // The exception is caught by hand because its text matters too: it has to contain the name of
    // the file.
    try {
        device_->LoadImage(missing.c_str(), 0);
        ADD_FAILURE() << "no exception";
    } catch (const reride::Exception& e) {
        EXPECT_NE(std::string::npos, e.Describe().find("missing.png")) << e.Describe();
    }
    // A null name or bitmap gives a null result, unlike a missing file, which throws.
    EXPECT_EQ(nullptr, device_->LoadImage(nullptr, 0));
    EXPECT_EQ(nullptr, device_->CreateImage(nullptr, 0));
}

TEST_F(ImageTest, NullImagesAndUnknownModesDrawNothing)
{
    DeviceImage* image = MarkedImage(4, 4);
    // The null calls just have to return. Modes 0 and 2 get a valid image and must still leave the
    // frame black. Marker(1, 1) is 0xFF010107, nearly black, hence the exact comparison of that
    // pixel below.
    device_->DrawImage(1, nullptr, 0, 0);
    device_->DrawImage(0, image, 0, 0);
    device_->DrawImage(2, image, 0, 0);
    device_->SetColorKey(nullptr, 0);
    device_->EnableColorKey(nullptr, true);
    EXPECT_TRUE(FrameIs(0xFF000000));
    EXPECT_EQ(0xFF000000u, Pixel(1, 1));
    image->Release();
}

} // namespace
