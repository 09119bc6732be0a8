// The plug-in's objects drawn by the real renderer plug-in (Mesa's llvmpipe
// when headless), made through Plenor.so's own table the way a demo makes
// them, and found on screen where their tracks put them.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceFixture.h"
#include "ObjectTable.h"
#include "PlenorSupport.h"
#include "SceneObject.h"
#include "reride/Plugin.h"
#include "support/TempDir.h"

using namespace devtest;
using namespace plenortest;

namespace {

const vantor::ObjectTable* Table()
{
    // Kept loaded: objects of the process must never outlive their code.
    static reride::Plugin* plenor = new reride::Plugin("Plenor", true);
    vantor::ObjectTableFn info = nullptr;
    return plenor->GetAddress(info, "GetSceneObjectsInfo") ? info(vantor::kDemoLibraryVersion) : nullptr;
}

class PlenorPixels : public DeviceTest {
protected:
    // Makes, loads and draws one object of the type index at time 0 over a
    // black frame, then releases it.
    void DrawObject(uint32_t type, const std::string& xml)
    {
        const vantor::ObjectTable* table = Table();
        ASSERT_NE(nullptr, table);
        const Element element(xml);
        std::unique_ptr<vantor::SceneObject> object(table->create(type, element, device_));
        ASSERT_NE(nullptr, object);
        object->Load(element);
        device_->SetClearColor(0xFF000000);
        device_->Clear(3);
        device_->BeginScene();
        object->Update(0);
        device_->EndScene();
        object->Release();
        Grab();
    }

    qmtest::TempDir dir_;
};

TEST_F(PlenorPixels, CleanerClearsToTheClampedColour)
{
    DrawObject(0, SceneObject("BackgroundCleaner",
                              Track("active", "i", {"P=\"0\" val=\"1\""}) + Track("mode", "i", {"P=\"0\" val=\"1\""}) +
                                  Track("color", "v4", {"P=\"0\" X=\"1.5\" Y=\"-0.2\" Z=\"0.5\" W=\"2.0\""})));
    for (const auto& p : {std::make_pair(0, 0), std::make_pair(639, 479), std::make_pair(320, 240)})
        EXPECT_TRUE(NearColor(0xFF007F, Pixel(p.first, p.second), 0)) << p.first << ", " << p.second;
}

TEST_F(PlenorPixels, ImageLandsWhereItsPositionAndScalePutIt)
{
    // Four texels: red, green over blue, white. The quad's corner (u, v)
    // pairs turn the picture half round.
    reride::Bitmap picture(2, 2, reride::PixelFormat::ARGB8888());
    picture.SetPixel(0, 0, 0xFFFF0000);
    picture.SetPixel(1, 0, 0xFF00FF00);
    picture.SetPixel(0, 1, 0xFF0000FF);
    picture.SetPixel(1, 1, 0xFFFFFFFF);
    const std::string file = dir_.Path() + "/quadrants.png";
    picture.SaveImage(file.c_str());

    // Half size, moved right by a quarter of the width's span and down: the
    // quad covers pixels 240..560 across and rows 120..440.
    DrawObject(1, SceneObject("3DImage",
                              Track("active", "i", {"P=\"0\" val=\"1\""}) +
                                  Track("position", "v3", {"P=\"0\" X=\"0.25\" Y=\"-0.125\" Z=\"0\""}) +
                                  Track("scale", "v3", {"P=\"0\" X=\"0.5\" Y=\"0.5\" Z=\"1\""}) +
                                  Track("color", "v4", {"P=\"0\" X=\"1\" Y=\"1\" Z=\"1\" W=\"1\""}) +
                                  Track("image", "n", {"P=\"0\" name=\"" + file + "\""})));
    EXPECT_TRUE(NearColor(0xFFFFFF, Pixel(280, 160), 2));
    EXPECT_TRUE(NearColor(0x0000FF, Pixel(520, 160), 2));
    EXPECT_TRUE(NearColor(0x00FF00, Pixel(280, 400), 2));
    EXPECT_TRUE(NearColor(0xFF0000, Pixel(520, 400), 2));
    for (const auto& p : {std::make_pair(236, 280), std::make_pair(564, 280), std::make_pair(400, 116),
                          std::make_pair(400, 444)})
        EXPECT_TRUE(NearColor(0x000000, Pixel(p.first, p.second), 0)) << p.first << ", " << p.second;
}

TEST_F(PlenorPixels, TextGlyphsLandAtThePositionGrowingDownwards)
{
    // 'A' a 4 x 8 block, 'B' 2 wide.
    Strip strip(8);
    strip.Gap().Columns(4, 255).Gap().Columns(2, 255).Gap();
    reride::Bitmap* bitmap = strip.Make();
    const std::string file = dir_.Path() + "/font.png";
    bitmap->SaveImage(file.c_str());
    bitmap->Release();

    // 0.05 units per glyph pixel = 16 screen pixels: A covers 160..224
    // across, B 240..272 after one column of spacing, both rows 160..288.
    DrawObject(2, SceneObject("3DText",
                              "<CONFIG fontfile=\"" + file + "\" spacing=\"1\" chars=\"AB\"/>" +
                                  Track("active", "i", {"P=\"0\" val=\"1\""}) +
                                  Track("position", "v3", {"P=\"0\" X=\"-0.5\" Y=\"0.25\" Z=\"0\""}) +
                                  Track("scale", "v3", {"P=\"0\" X=\"0.05\" Y=\"0.05\" Z=\"1\""}) +
                                  Track("color", "v4", {"P=\"0\" X=\"1\" Y=\"0.5\" Z=\"0\" W=\"1\""}) +
                                  Track("text", "n", {"P=\"0\" name=\"AB\""})));
    EXPECT_TRUE(NearColor(0xFF7F00, Pixel(192, 224), 2));
    EXPECT_TRUE(NearColor(0xFF7F00, Pixel(164, 164), 2));
    EXPECT_TRUE(NearColor(0xFF7F00, Pixel(256, 284), 2));
    for (const auto& p : {std::make_pair(156, 224), std::make_pair(232, 224), std::make_pair(276, 224),
                          std::make_pair(192, 156), std::make_pair(192, 292)})
        EXPECT_TRUE(NearColor(0x000000, Pixel(p.first, p.second), 0)) << p.first << ", " << p.second;
}

} // namespace
