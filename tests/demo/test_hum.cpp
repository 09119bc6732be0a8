// The built-in "hum" object: when it draws, exactly what it asks of the
// device, and each object's own repeat counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "SO_Hum.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"

namespace {

// Keeps the vertices of every DrawPrimitive.
class QuadDevice : public qmtest::RecordingDevice {
public:
    // The base class records the call first, so the list of calls stays complete and the vertices
    // are kept in addition.
    void DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices) override
    {
        RecordingDevice::DrawPrimitive(type, format, count, vertices);
        std::vector<SO_Hum::Vertex> quad(count);
        // The bytes are copied only if the format is the hum's own. With another format a vertex
        // could have a different size, and the copy could read past the caller's array. The entry
        // is added either way, so quads still counts the draw calls.
        if (vertices && format == SO_Hum::kVertexFormat)
            std::memcpy(quad.data(), vertices, count * sizeof(SO_Hum::Vertex));
        quads.push_back(quad);
    }
    std::vector<std::vector<SO_Hum::Vertex>> quads;
};

// Runs the demo on a QuadDevice instead of the fixture's plain recording device.
class Hum : public qmtest::DemoFixture {
protected:
    void SetUp() override
    {
        DemoFixture::SetUp();
        // The fixture's SetUp has to run first, as it makes the device that is given up here.
        // device_ then holds the reference to the new one, while quads_ is only a second pointer
        // to the same object and must not be released.
        device_->Release();
        quads_ = new QuadDevice();
        device_ = quads_;
        texture_ = dir_.Path() + "/stripes.png";
        // A real picture file is needed, because the device throws for a texture it cannot load.
        reride::Bitmap picture(2, 1, reride::PixelFormat::ARGB8888());
        picture.Clear(0xFF808080);
        picture.SaveImage(texture_.c_str());
    }

    std::string HumElement(const std::string& name, const std::string& config) const
    {
        // The track switches the object on at 500 ms and off at 900 ms. config is inserted as raw
        // XML, and an empty one leaves the object without any CONFIG element.
        return "<SCENEOBJECT type=\"hum\" name=\"" + name +
               "\"><TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"0\"/><KEY P=\"500\" val=\"1\"/>"
               "<KEY P=\"900\" val=\"0\"/></TRACK>" +
               config + "</SCENEOBJECT>";
    }

    QuadDevice* quads_ = nullptr;
    std::string texture_;
};

TEST_F(Hum, DrawsFromFiveHundredUpToButNotAtNineHundredMilliseconds)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"2000\"/>" + HumElement("h", "") + "</DEMO>"));
    // A key's value holds from its own time until the next key. At 499 the value is still 0, at
    // 500 it is 1, at 899 still 1 and at 900 it is 0 again, which then lasts for good.
    for (const auto& [time, draws] : std::vector<std::pair<uint32_t, bool>>{
             {0, false}, {499, false}, {500, true}, {700, true}, {899, true}, {900, false}, {100000, false}}) {
        device_->ClearCalls();
        demo_->Render(time);
        EXPECT_EQ(draws ? 1u : 0u, device_->Count("DrawPrimitive")) << time << " ms";
    }
}

TEST_F(Hum, InitializesAndDrawsWithExactlyTheseDeviceCalls)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"2000\"/>" +
                           HumElement("h", "<CONFIG texture=\"" + texture_ + "\" xrep=\"4\" yrep=\"3\"/>") +
                           "</DEMO>"));
    // The full list is compared, so an extra call or a changed order fails the test as well as a
    // missing call.
    const std::vector<std::string> initialize{
        "LoadTexture(" + texture_ + ", 0) -> tex#1",
        "SetTexture(0, tex#1)",
        "CreateTextureShader() -> shader#1",
        "shader#1.SetColorOp(0, 3)",
        "shader#1.SetAlphaOp(0, 3)",
        "shader#1.SetColorArgs(0, 2, 0)",
        "shader#1.SetAlphaArgs(0, 2, 0)",
        "shader#1.SetFilters(0, 1, 1, 0)",
        "shader#1.SetTexture(0, tex#1)",
    };
    EXPECT_EQ(initialize, device_->Calls());

    // The calls of the load are cleared, so that the next list holds this one frame only.
    device_->ClearCalls();
    demo_->Render(600);
    // States 17 and 3 are changed before the drawing and set again after it, and Enable(2) is
    // matched by Disable(2). A new state change in the drawing code needs its line here too.
    const std::vector<std::string> render{
        "BeginOverlay()", // the hum draws no 3D: all of it is the flat layer
        "SetOrthoProjection(-1, 1, 0.75, -0.75, -1, 1)",
        "ResetTransform(2)",
        "ResetTransform(1)",
        "Disable(4)",
        "Disable(9)",
        "SetRenderState(17, 0)",
        "SetRenderState(20, 1)",
        "SetRenderState(3, 7)",
        "SetRenderState(0, 1)",
        "Enable(2)",
        "shader#1.SetBlendFactors(2, 3)",
        "SetTextureShader(shader#1)",
        "DrawPrimitive(6, 257, 4, data)",
        "SetRenderState(17, 1)",
        "SetRenderState(3, 3)",
        "Disable(2)",
    };
    EXPECT_EQ(render, device_->Calls());

    ASSERT_EQ(1u, quads_->quads.size());
    const std::vector<SO_Hum::Vertex>& quad = quads_->quads[0];
    // Columns 0 and 1 are x and y, and columns 4 and 5 are u and v; z and colour are compared with
    // constants. With xrep 4, u runs from 4 at x = -1 down to 0 at x = 1, and with yrep 3, v runs
    // from 3 at y = 1 down to 0 at y = -1. These small whole numbers are exact as floats, so no
    // tolerance is needed.
    const float expected[4][7] = {{-1, 1, 0, 0, 4, 3}, {1, 1, 0, 0, 0, 3}, {1, -1, 0, 0, 0, 0}, {-1, -1, 0, 0, 4, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i][0], quad[i].x) << i;
        EXPECT_EQ(expected[i][1], quad[i].y) << i;
        EXPECT_EQ(0.0f, quad[i].z) << i;
        EXPECT_EQ(0xFFFFFFFFu, quad[i].color) << i;
        EXPECT_EQ(expected[i][4], quad[i].u) << i;
        EXPECT_EQ(expected[i][5], quad[i].v) << i;
    }
}

TEST_F(Hum, EveryObjectKeepsItsOwnRepeats)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"2000\"/>" +
                           HumElement("first", "<CONFIG xrep=\"4\" yrep=\"3\"/>") +
                           HumElement("second", "<CONFIG xrep=\"2\" yrep=\"5\"/>") + "</DEMO>"));
    demo_->Render(600);
    ASSERT_EQ(2u, quads_->quads.size());
    // Repeats shared by all objects would show the same pair in both quads. The indices rely on
    // two objects without a priority being drawn in script order.
    EXPECT_EQ(4.0f, quads_->quads[0][0].u);
    EXPECT_EQ(3.0f, quads_->quads[0][0].v);
    EXPECT_EQ(2.0f, quads_->quads[1][0].u);
    EXPECT_EQ(5.0f, quads_->quads[1][0].v);
}

TEST_F(Hum, WithoutConfigDrawsTheUntexturedQuadOnce)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"2000\"/>" + HumElement("h", "") + "</DEMO>"));
    EXPECT_EQ(0u, device_->Count("LoadTexture"));
    // The shader is made even without a texture, and it is explicitly given none.
    EXPECT_EQ(1u, device_->Count("shader#1.SetTexture(0, null)"));
    demo_->Render(500);
    ASSERT_EQ(1u, quads_->quads.size());
    // Without a CONFIG both repeats are 1.
    EXPECT_EQ(1.0f, quads_->quads[0][0].u);
    EXPECT_EQ(1.0f, quads_->quads[0][0].v);
}

TEST_F(Hum, WithoutItsActiveTrackNeverDraws)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"2000\"/><SCENEOBJECT type=\"hum\">"
                           "<TRACK name=\"other\" ID=\"i\"><KEY P=\"0\" val=\"1\"/></TRACK></SCENEOBJECT></DEMO>"));
    // 600 ms lies in the span where the other tests' hum draws. The 1 in the track "other" must
    // not count as being active.
    for (uint32_t time : {0u, 600u, 5000u})
        demo_->Render(time);
    EXPECT_EQ(0u, device_->Count("DrawPrimitive"));
}

TEST_F(Hum, TextureTheDeviceCannotLoadEndsTheLoadWithItsException)
{
    try {
        // Unlike the failures that make the load return false, this one leaves LoadScript as an
        // exception, so the return value is never seen.
        LoadScript("<DEMO><CONFIG endframe=\"2000\"/>" +
                   HumElement("h", "<CONFIG texture=\"" + dir_.Path() + "/missing.png\"/>") + "</DEMO>");
        ADD_FAILURE() << "no exception";
    } catch (const reride::Exception& error) {
        EXPECT_NE(std::string(error.GetMessage()).find("missing.png"), std::string::npos) << error.GetMessage();
    }
    demo_.reset(); // the half-made object is released and deleted with the demo
}

} // namespace
