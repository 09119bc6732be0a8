// The image object: what it loads and makes, the call sequence of a draw,
// blending by "rendermode" and alpha, the tint, the quad's place on screen,
// pictures shared between objects and released exactly once, a missing
// picture, and the state left for the rest of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ImageObject.h"
#include "PlenorSupport.h"
#include "reride/Debug.h"
#include "support/TempDir.h"

using namespace plenortest;

namespace {

// The values a test leaves alone describe an opaque white quad of scale 1 with no picture, so each
// test sets just what it is about.
struct Look {
    int rendermode = 0;
    std::string color = "X=\"1\" Y=\"1\" Z=\"1\" W=\"1\"";
    std::string image;
    std::string scale = "X=\"1\" Y=\"1\" Z=\"1\"";
    int filtermode = 0;
};

// Writes up to six of the object's nine tracks, each with one key at time 0; the others keep what
// the object has without keys. An empty image name leaves the image track out altogether instead
// of writing a key with an empty name.
std::string ImageXml(const Look& look)
{
    std::string tracks = Track("active", "i", {"P=\"0\" val=\"1\""}) +
                         Track("scale", "v3", {"P=\"0\" " + look.scale}) +
                         Track("rendermode", "i", {"P=\"0\" val=\"" + std::to_string(look.rendermode) + "\""}) +
                         Track("filtermode", "i", {"P=\"0\" val=\"" + std::to_string(look.filtermode) + "\""}) +
                         Track("color", "v4", {"P=\"0\" " + look.color});
    if (!look.image.empty())
        tracks += Track("image", "n", {"P=\"0\" name=\"" + look.image + "\""});
    return SceneObject("3DImage", tracks);
}

// Log lines with the world matrix left out, which the geometry test checks.
std::vector<std::string> Simplified(const std::vector<std::string>& calls)
{
    // The 15 characters compared are exactly "SetTransform(1,", so transforms of other kinds keep
    // their full text.
    std::vector<std::string> lines;
    for (const std::string& line : calls)
        lines.push_back(line.compare(0, 15, "SetTransform(1,") == 0 ? "SetTransform(1, world)" : line);
    return lines;
}

class ImageTest : public ::testing::Test {
protected:
    // Objects load pictures by path, so this writes a real file into the fixture's directory and
    // returns the path, which is also the name seen in the call log.
    std::string Picture(const std::string& name, int width = 4, int height = 4)
    {
        reride::Bitmap picture(width, height, reride::PixelFormat::ARGB8888());
        picture.Clear(0xFF808080);
        const std::string path = dir_.Path() + "/" + name;
        picture.SaveImage(path.c_str());
        return path;
    }

    // Loads an object from the XML and draws it once.
    std::unique_ptr<plenor::SO_3DImage> Draw(const std::string& xml)
    {
        // The element ends with this function while the object lives on, so the object must not
        // need its XML after Load. The caller finds only Update's calls in the log, and calls
        // Release on the object itself.
        const Element element(xml);
        auto image = std::make_unique<plenor::SO_3DImage>(d_.device, element);
        image->Load(element);
        d_->ClearCalls();
        image->Update(0);
        return image;
    }

    qmtest::TempDir dir_;
    DeviceHolder d_;
};

TEST_F(ImageTest, InitializeAndDrawCallSequence)
{
    Look look;
    look.image = Picture("card.png");
    // Half alpha makes mode 0 blend, which puts Enable(2) and the blend factors into the sequence
    // below.
    look.color = "X=\"1\" Y=\"1\" Z=\"1\" W=\"0.5\"";
    look.filtermode = 3;
    const Element element(ImageXml(look));
    plenor::SO_3DImage image(d_.device, element);
    image.Load(element);
    // Everything the object needs from the device is made during Load, before the first Update.
    const std::vector<std::string> init = {
        "LoadTexture(" + look.image + ", 1) -> tex#1",
        "SetTexture(0, tex#1)",
        "SetTexture(0, null)",
        "CreateTextureShader() -> shader#1",
        "shader#1.SetColorOp(0, 3)",
        "shader#1.SetAlphaOp(0, 3)",
        "shader#1.SetColorArgs(0, 2, 0)",
        "shader#1.SetAlphaArgs(0, 2, 0)",
    };
    EXPECT_EQ(init, d_->Calls());

    d_->ClearCalls();
    image.Update(0);
    // The order matters as much as the calls: state first, then the shader, the world matrix and
    // the quad. The last three calls undo what the draw changed: state 17 goes from 0 back to 1,
    // state 3 from 7 back to 3, and blending goes off.
    const std::vector<std::string> draw = {
        "shader#1.SetFilters(0, 2, 2, 0)",
        "GetTexture(" + look.image + ") -> tex#1",
        "shader#1.SetTexture(0, tex#1)",
        "SetOrthoProjection(-1, 1, 0.75, -0.75, -1, 1)",
        "ResetTransform(2)",
        "Disable(4)",
        "Disable(9)",
        "SetRenderState(17, 0)",
        "SetRenderState(20, 1)",
        "SetRenderState(3, 7)",
        "SetRenderState(0, 1)",
        "Enable(2)",
        "shader#1.SetBlendFactors(4, 5)",
        "SetTextureShader(shader#1)",
        "SetTransform(1, world)",
        "DrawPrimitive(6, 257, 4, data)",
        "SetRenderState(17, 1)",
        "SetRenderState(3, 3)",
        "Disable(2)",
    };
    EXPECT_EQ(draw, Simplified(d_->Calls()));
    image.Release();
}

TEST_F(ImageTest, BlendingFollowsRenderModeAndAlpha)
{
    // Mode 0 blends only below alpha 1, so 1.5 counts as opaque. Modes 1 and 2 blend at whatever
    // alpha is tried here, each with its own factors. A mode outside 0 to 2 turns blending on but
    // sets no factors.
    const struct {
        int mode;
        const char* alpha;
        std::vector<std::string> blending; // the calls between the states and SetTextureShader
    } cases[] = {
        {0, "1.0", {"Disable(2)"}},
        {0, "1.5", {"Disable(2)"}},
        {0, "0.5", {"Enable(2)", "shader#1.SetBlendFactors(4, 5)"}},
        {1, "1.0", {"Enable(2)", "shader#1.SetBlendFactors(4, 1)"}},
        {2, "0.3", {"Enable(2)", "shader#1.SetBlendFactors(6, 4)"}},
        {5, "1.0", {"Enable(2)"}},
        {-1, "0.2", {"Enable(2)"}},
    };
    for (const auto& c : cases) {
        Look look;
        look.rendermode = c.mode;
        look.color = std::string("X=\"1\" Y=\"1\" Z=\"1\" W=\"") + c.alpha + "\"";
        auto image = Draw(ImageXml(look));
        const std::vector<std::string> calls = d_->Calls();
        auto from = std::find(calls.begin(), calls.end(), "SetRenderState(0, 1)");
        auto to = std::find(calls.begin(), calls.end(), "SetTextureShader(shader#1)");
        ASSERT_TRUE(from != calls.end() && to != calls.end());
        // Takes the calls strictly between the two markers: from + 1 skips the first, and the
        // range ends before the second.
        EXPECT_EQ(c.blending, std::vector<std::string>(from + 1, to)) << "mode " << c.mode << " alpha " << c.alpha;
        // The object gives back its device resources first, because the device itself is released
        // a few lines further down.
        image->Release();
        d_->ClearCalls();
        // Each case makes its own shader: keep the label shader#1 for the next.
        d_.device->Release();
        // The holder releases whatever it points at when the test ends, so it must be left with a
        // live device, also after the last case.
        d_.device = new CapturingDevice();
    }
}

TEST_F(ImageTest, EmptyPictureDrawsTheQuadUntexturedInTheClampedTint)
{
    Look look;
    // X 2 is clamped to FF, Y -1 to 00, and 0.5 x 255 = 127.5 is cut to 7F for both blue and
    // alpha, which gives 0x7FFF007F in ARGB order.
    look.color = "X=\"2\" Y=\"-1\" Z=\"0.5\" W=\"0.5\"";
    auto image = Draw(ImageXml(look));
    EXPECT_EQ(1u, d_->Count("shader#1.SetTexture(0, null)"));
    EXPECT_EQ(0u, d_->Count("GetTexture("));
    ASSERT_EQ(1u, d_->Draws().size());
    for (const plenor::QuadVertex& v : d_->Draws()[0].vertices)
        EXPECT_EQ(0x7FFF007Fu, v.color);
    image->Release();
}

TEST_F(ImageTest, UnitQuadSpansTheScreenWidthAndIsSquare)
{
    // The default look has scale 1, so the matrix places the quad at its natural size.
    auto image = Draw(ImageXml(Look()));
    const float* world = d_->Transform(1);
    ASSERT_NE(nullptr, world);
    ASSERT_EQ(1u, d_->Draws().size());
    const std::vector<plenor::QuadVertex>& quad = d_->Draws()[0].vertices;
    ASSERT_EQ(4u, quad.size());
    // Through the world matrix and the ortho view (-1..1 across, 0.75..-0.75 down) to pixels.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // Vertices are row vectors, with the translation in elements 12 and 13. Depth is not worked
    // out, since it does not move a point in an ortho view.
    for (const plenor::QuadVertex& v : quad) {
        const float x = v.x * world[0] + v.y * world[4] + v.z * world[8] + world[12];
        const float y = v.x * world[1] + v.y * world[5] + v.z * world[9] + world[13];
        const float px = (x + 1) / 2 * 640, py = (0.75f - y) / 1.5f * 480;
        left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
    }
    // The quad runs from -1 to 1 both ways. Across, that is 0 to 640. Down, y 1 gives (0.75 - 1) /
    // 1.5 x 480 = -80 and y -1 gives 560: 640 high around the middle at 240, with 80 pixels beyond
    // the screen at the top and at the bottom.
    EXPECT_FLOAT_EQ(0, left);
    EXPECT_FLOAT_EQ(640, right);
    EXPECT_FLOAT_EQ(640, bottom - top);
    EXPECT_FLOAT_EQ(240, (top + bottom) / 2);
    // Corner 0 is the top left and carries (1, 1).
    EXPECT_EQ(-1, quad[0].x);
    EXPECT_EQ(1, quad[0].y);
    EXPECT_EQ(1, quad[0].u);
    EXPECT_EQ(1, quad[0].v);
    image->Release();
}

TEST_F(ImageTest, TwoObjectsShareOnePictureAndEachReleasesItsOwnReference)
{
    Look look;
    look.image = Picture("shared.png");
    const Element element(ImageXml(look));
    // Both objects are built from one element and so name the same file, but each makes a shader
    // of its own.
    plenor::SO_3DImage first(d_.device, element), second(d_.device, element);
    first.Load(element);
    second.Load(element);
    EXPECT_EQ(2u, d_->Count("LoadTexture(" + look.image + ", 1) -> tex#1"));
    // This lookup takes no reference, as the count of 3 below shows, so the test has nothing to
    // give back.
    Texture* texture = d_->GetTexture(look.image.c_str());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(3, texture->GetRefCount()) << "the device's cache and one per object";

    d_->ClearCalls();
    first.Update(0);
    second.Update(0);
    // The two counts are added because each object binds the shared texture to its own shader,
    // shader#1 or shader#2.
    EXPECT_EQ(2u, d_->Count("shader#1.SetTexture(0, tex#1)") + d_->Count("shader#2.SetTexture(0, tex#1)"));

    d_->ClearCalls();
    first.Release();
    second.Release();
    EXPECT_EQ(0u, d_->Count("LoadTexture(")) << "release gives back what Initialize took, without loading again";
    // The device's cache still holds its reference, which also keeps `texture` valid for these
    // checks after both objects have let go.
    EXPECT_EQ(1, texture->GetRefCount());
    second.Release();
    EXPECT_EQ(1, texture->GetRefCount()) << "a second Release gives nothing up";
}

TEST_F(ImageTest, KeysNamingTheSamePictureTakeOneReferenceEach)
{
    const std::string path = Picture("twice.png");
    const std::string other = Picture("other.png");
    // Of the four keys, the one at 10 has an empty name and loads nothing, which leaves three
    // loads. The first picture is named twice, so it has 1 + 2 = 3 references; the other has 1 + 1
    // = 2.
    const Element element(SceneObject(
        "3DImage", Track("image", "n",
                         {"P=\"0\" name=\"" + path + "\"", "P=\"10\" name=\"\"", "P=\"20\" name=\"" + other + "\"",
                          "P=\"30\" name=\"" + path + "\""})));
    plenor::SO_3DImage image(d_.device, element);
    image.Load(element);
    EXPECT_EQ(3u, d_->Count("LoadTexture("));
    EXPECT_EQ(3, d_->GetTexture(path.c_str())->GetRefCount());
    image.Release();
    // Release has to give back one reference per key, not one per picture; otherwise the first
    // picture would stay at 2.
    EXPECT_EQ(1, d_->GetTexture(path.c_str())->GetRefCount());
    EXPECT_EQ(1, d_->GetTexture(other.c_str())->GetRefCount());
}

TEST_F(ImageTest, MissingPictureIsLoggedAndItsKeysDrawUntextured)
{
    qmtest::TempDir logDir;
    const std::string log = logDir.Path() + "/quill.log";
    // The log must be open before Draw, since the missing picture is reported while the object
    // loads.
    ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false));
    Look look;
    look.image = dir_.Path() + "/no-such-card.png";
    look.color = "X=\"0\" Y=\"1\" Z=\"0\" W=\"1\"";
    // Declared outside ASSERT_NO_THROW, because the macro runs its statement in a block of its own
    // and the object is used afterwards.
    std::unique_ptr<plenor::SO_3DImage> image;
    ASSERT_NO_THROW(image = Draw(ImageXml(look)));
    reride::SetDebugFile(nullptr, false);
    EXPECT_NE(std::string::npos, qmtest::ReadFileText(log).find("SO_3DImage::Initialize: ")) << qmtest::ReadFileText(log);
    EXPECT_NE(std::string::npos, qmtest::ReadFileText(log).find("no-such-card.png"));
    // A picture that failed to load ends up like no picture at all: a null texture, with the quad
    // still drawn in the tint, here opaque green.
    EXPECT_EQ(1u, d_->Count("shader#1.SetTexture(0, null)"));
    ASSERT_EQ(1u, d_->Draws().size());
    EXPECT_EQ(0xFF00FF00u, d_->Draws()[0].vertices[0].color);
    image->Release();
}

TEST_F(ImageTest, DrawingLeavesBlendingOffAndDepthAsTheFrameExpects)
{
    // Mode 9 stands for the modes that set no blend factors; they have to clean up as well.
    for (int mode : {0, 1, 2, 9}) {
        Look look;
        look.rendermode = mode;
        // With alpha 0.5 even mode 0 turns blending on, so finding it off afterwards proves that
        // the draw switched it off in every case.
        look.color = "X=\"1\" Y=\"1\" Z=\"1\" W=\"0.5\"";
        auto image = Draw(ImageXml(look));
        EXPECT_FALSE(d_->IsEnabled(2)) << mode;
        EXPECT_EQ(1u, d_->RenderState(17)) << mode;
        EXPECT_EQ(3u, d_->RenderState(3)) << mode;
        EXPECT_EQ(1u, d_->RenderState(20)) << mode;
        image->Release();
    }
}

// Unlike the background cleaner, an inactive image stops after its switch, so the other tracks
// keep their old values.
TEST_F(ImageTest, InactiveObjectEvaluatesOnlyItsSwitch)
{
    const Element element(SceneObject(
        "3DImage", Track("active", "i", {"P=\"0\" val=\"0\""}) + Track("rendermode", "i", {"P=\"0\" val=\"2\""})));
    plenor::SO_3DImage image(d_.device, element);
    image.Load(element);
    d_->ClearCalls();
    image.Update(0);
    EXPECT_TRUE(d_->Calls().empty());
    // Track 5 is rendermode. Its key at 0 says 2, so a current value of 0 means that the key was
    // never read into it.
    EXPECT_EQ(0, image.GetTrack(5)->current.intValue) << "rendermode not evaluated";
    EXPECT_EQ(9, image.GetTrackCount());
    EXPECT_STREQ("3DImage", image.GetType());
    // With nine tracks the last index is 8, and the first one past it gives null.
    EXPECT_EQ(nullptr, image.GetTrack(9));
    image.Release();
}

} // namespace
