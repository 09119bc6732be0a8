// A demo that creates its own window and device: the settings it hands the
// renderer library, the order of teardown with its own device, failures of
// the library, and screenshots from the real renderer (headless, on SDL's
// off-screen video driver).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../shell/plugins/RecordingRenderer.h"
#include "DemoFixture.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"
#include "reride/Plugin.h"

namespace {

class OwnDevice : public qmtest::DemoFixture {
protected:
    void SetUp() override
    {
        DemoFixture::SetUp();
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    // What the recording renderer's CreateDevice3D received last.
    CreateArgs LastCreateArgs() const
    {
        reride::Plugin library("qmtest_RecordingRenderer", false);
        QmTestCreateArgsFn args = nullptr;
        EXPECT_TRUE(library.GetAddress(args, "QmTestCreateArgs"));
        return args ? *args() : CreateArgs{};
    }
};

TEST_F(OwnDevice, HandsTheRendererSettingsToTheLibrary)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"10\" renderer=\"qmtest_RecordingRenderer\">"
                           "<RENDERER width=\"800\" height=\"600\" color=\"16\" depth=\"16\" stencil=\"8\" "
                           "fullscreen=\"0\"/></CONFIG></DEMO>",
                           false));
    const CreateArgs args = LastCreateArgs();
    EXPECT_EQ(1, args.calls);
    EXPECT_EQ(kDevice3DVersion, args.version);
    EXPECT_EQ(kDeviceHardware, args.kind);
    ASSERT_NE(nullptr, demo_->GetWindow());
    EXPECT_EQ(static_cast<void*>(demo_->GetWindow()->GetHandle()->window), args.window);
    EXPECT_EQ(16, args.mode.colorBits);
    EXPECT_EQ(16, args.mode.depthBits);
    EXPECT_EQ(8, args.mode.stencilBits);
    EXPECT_EQ(800, args.mode.width);
    EXPECT_EQ(600, args.mode.height);
    EXPECT_EQ(16, args.mode.displayBits);
    EXPECT_EQ(0, args.mode.fullscreen);
    EXPECT_FALSE(args.windowFullscreen);
    EXPECT_EQ(std::make_pair(3, 3), progress_.back()); // the renderer is a step of its own
}

TEST_F(OwnDevice, DefaultsToFullScreenUnlessToldToStayInAWindow)
{
    for (bool windowed : {false, true}) {
        script_.Parse("<DEMO><CONFIG endframe=\"10\" renderer=\"qmtest_RecordingRenderer\"/></DEMO>");
        demo_ = std::make_unique<vantor::DemoBase>();
        demo_->SetMusicPlayer(&music_);
        demo_->SetWindowed(windowed);
        ASSERT_TRUE(demo_->Load(script_.FirstChildElement("DEMO")));
        const CreateArgs args = LastCreateArgs();
        EXPECT_EQ(!windowed, args.windowFullscreen);
        EXPECT_EQ(0, args.mode.fullscreen); // the device's own flag stays off
        EXPECT_EQ(24, args.mode.depthBits);
        EXPECT_EQ(640, args.mode.width);
        EXPECT_EQ(32, args.mode.colorBits);
    }
}

TEST_F(OwnDevice, ObjectsGoBeforeTheirLibraryAndBeforeTheDevice)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"10\" renderer=\"qmtest_RecordingRenderer\"><IMPORT>"
                           "<DLL name=\"qmtest_DemoProbe\"/></IMPORT></CONFIG>"
                           "<SCENEOBJECT type=\"probe\" name=\"p\"/></DEMO>",
                           false));
    Device3D* device = demo_->GetDevice();
    ASSERT_NE(nullptr, device);
    device->AddRef(); // so the test sees when the demo lets go of its reference
    demo_.reset();
    // Two references while the object went: the demo still held its own.
    EXPECT_EQ((std::vector<std::string>{"probe p initialized", "probe p released, device refs 2",
                                        "probe p deleted, device refs 2", "probe library unloaded"}),
              LogLines("probe "));
    EXPECT_EQ(1, device->GetRefCount());
    device->Release();
}

TEST_F(OwnDevice, LibraryWithoutADeviceFailsTheLoad)
{
    EXPECT_FALSE(LoadScript("<DEMO><CONFIG endframe=\"10\" renderer=\"qmtest_NoDevice\"/></DEMO>", false));
    EXPECT_EQ(std::vector<std::string>{"DemoBase::Load: Failed to initialize renderer\"qmtest_NoDevice\""},
              LogLines("DemoBase::Load"));
}

TEST_F(OwnDevice, LibraryWithoutTheExportThrows)
{
    try {
        LoadScript("<DEMO><CONFIG endframe=\"10\" renderer=\"qmtest_NoExport\"/></DEMO>", false);
        ADD_FAILURE() << "no exception";
    } catch (const reride::Exception& error) {
        EXPECT_STREQ("CreateDevice3D", error.GetWhere());
        EXPECT_STREQ("Library does not export 3D device.", error.GetMessage());
        EXPECT_STREQ("interface3d", error.GetFile());
    }
}

// The real renderer draws a textured hum; the JPEG screenshot shows what the
// device's own read-back of the frame shows.
TEST_F(OwnDevice, ScreenshotDecodesToTheRenderedPicture)
{
    const std::string texture = dir_.Path() + "/halves.png";
    reride::Bitmap halves(2, 1, reride::PixelFormat::ARGB8888());
    halves.Clear(0xFFF0F0F0);
    halves.SetPixel(1, 0, 0xFF2040F0);
    halves.SaveImage(texture.c_str());
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"2000\" renderer=\"voDuzOR7\"><RENDERER fullscreen=\"0\"/>"
                           "</CONFIG><SCENEOBJECT type=\"hum\"><TRACK name=\"active\" ID=\"i\">"
                           "<KEY P=\"0\" val=\"1\"/></TRACK><CONFIG texture=\"" +
                               texture + "\"/></SCENEOBJECT></DEMO>",
                           false));
    Device3D* device = demo_->GetDevice();
    ASSERT_NE(nullptr, device);
    const std::string shot = dir_.Path() + "/shot";
    demo_->RequestScreenshot(shot.c_str(), 640, 480);
    device->SetClearColor(0xFF000000);
    device->Clear(3);
    device->BeginScene();
    demo_->Render(100);
    device->EndScene();

    reride::Bitmap frame(640, 480, reride::PixelFormat::RGB888());
    ASSERT_TRUE(device->CopyToBitmap(1, &frame, 0, 0));
    reride::Bitmap decoded((shot + ".jpg").c_str());
    ASSERT_EQ(640, decoded.GetWidth());
    ASSERT_EQ(480, decoded.GetHeight());
    auto channel = [](uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    int worst = 0;
    for (int y = 8; y < 480; y += 37)
        for (int x = 8; x < 640; x += 41) {
            if (std::abs(x - 320) < 16)
                continue; // JPEG smears the sharp edge between the halves
            const uint32_t want = frame.GetPixel(x, y);
            const uint32_t got = decoded.GetPixel(x, y);
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(channel(want, shift) - channel(got, shift)));
        }
    EXPECT_LE(worst, 12);
    // Blending colour by colour over black squares each channel: the halves differ.
    EXPECT_NE(frame.GetPixel(100, 240), frame.GetPixel(540, 240));
    EXPECT_GT(channel(frame.GetPixel(100, 240), 0) + channel(frame.GetPixel(540, 240), 0), 150);
}

} // namespace
