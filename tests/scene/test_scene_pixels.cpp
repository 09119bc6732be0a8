// A lit, textured scene drawn by the real renderer plug-in (Mesa's llvmpipe
// when headless) through a 3D scene object made by Plenor.so, the way a demo
// plays one: the texture lands on the quad the right way round, the light
// makes the picture, and the view volume culls what lies behind the camera.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceFixture.h"
#include "ObjectTable.h"
#include "PlenorSupport.h"
#include "SceneObject.h"
#include "SceneSupport.h"
#include "reride/FileStream.h"
#include "reride/Plugin.h"

using namespace devtest;
using namespace scenetest;

namespace {

const vantor::ObjectTable* Table()
{
    // Kept loaded: objects of the process must never outlive their code.
    static reride::Plugin* plenor = new reride::Plugin("Plenor", true);
    vantor::ObjectTableFn info = nullptr;
    return plenor->GetAddress(info, "GetSceneObjectsInfo") ? info(vantor::kDemoLibraryVersion) : nullptr;
}

int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

class ScenePixels : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        oldBase_ = reride::FileStream::GetBasePath();
        reride::FileStream::SetBasePath(dir_.Path().c_str());
        // Left half red, right half blue.
        reride::Bitmap picture(2, 2, reride::PixelFormat::ARGB8888());
        for (int y = 0; y < 2; ++y) {
            picture.SetPixel(0, y, 0xFFFF0000);
            picture.SetPixel(1, y, 0xFF0000FF);
        }
        picture.SaveImage((dir_.Path() + "/halves.png").c_str());
    }
    void TearDown() override
    {
        reride::FileStream::SetBasePath(oldBase_.c_str());
        DeviceTest::TearDown();
    }

    // The quad (2 x 2, facing the camera) 3 units in front of a 60-degree
    // camera, white material, the halves texture, with or without a light at
    // the camera; a second quad behind the camera.
    void Draw(bool lit)
    {
        plenor::SC_Scene scene;
        FillQuadScene(scene);
        scene.ambient = 0xFF000000;
        scene.cameras[0] = MakeCamera(0, "eye", {0, 0, -3}, {0, 0, 0}, 60.0f);
        scene.materials[0]->material = Material{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0x00000000, 10.0f};
        scene.shaders[0] = MakeShader(0, "textured", 2, "halves.png");
        scene.lights.clear();
        if (lit)
            scene.lights.push_back(MakeLight(0, "lamp", {0, 0, -3}, {0, 0, 0}));
        scene.objects.push_back(MakeObject(2, "behind", {0, 1, 2, 0, 2, 3}));
        Place(*scene.objects[1], 0, 0, -10);
        dir_.Write("lit.sc", SaveScene(scene));

        const vantor::ObjectTable* table = Table();
        ASSERT_NE(nullptr, table);
        const plenortest::Element element(plenortest::SceneObject(
            "3DScene", plenortest::Track("active", "i", {"P=\"0\" val=\"1\""}) + "<CONFIG scene=\"lit.sc\"/>"));
        std::unique_ptr<vantor::SceneObject> object(table->create(3, element, device_));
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
    std::string oldBase_;
};

} // namespace

TEST_F(ScenePixels, LitTexturedQuad)
{
    Draw(true);
    // The quad covers about x 182..458, y 102..378 of the 640 x 480 frame.
    const uint32_t left = Pixel(251, 240);
    const uint32_t right = Pixel(389, 240);
    EXPECT_GT(Red(left), 150) << std::hex << left;
    EXPECT_LT(Green(left), 60) << std::hex << left;
    EXPECT_LT(Blue(left), 60) << std::hex << left;
    EXPECT_GT(Blue(right), 150) << std::hex << right;
    EXPECT_LT(Red(right), 60) << std::hex << right;
    for (const auto& p : {std::make_pair(100, 240), std::make_pair(540, 240), std::make_pair(320, 60),
                          std::make_pair(320, 420)})
        EXPECT_TRUE(NearColor(0x000000, Pixel(p.first, p.second), 8)) << p.first << ", " << p.second;
}

TEST_F(ScenePixels, WithoutTheLightTheQuadStaysDark)
{
    Draw(false);
    const uint32_t left = Pixel(251, 240);
    EXPECT_LT(Red(left), 40) << std::hex << left;
}
