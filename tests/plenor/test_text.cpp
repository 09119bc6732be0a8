// The text object: CONFIG read and saved, the call sequence of a draw, its
// blending, where the text lands, and strips that make no font.
#include <gtest/gtest.h>

#include "PlenorSupport.h"
#include "TextObject.h"
#include "reride/Exception.h"
#include "support/TempDir.h"

using namespace plenortest;

namespace {

// The helpers feed one another: StripFile writes a font picture, Config names it, TextXml wraps
// that in a whole object and Load builds the object on d_. The fixture is made anew for each test,
// so labels such as tex#1 and shader#1 start from 1 again.
class TextTest : public ::testing::Test {
protected:
    // A, B and C, 3, 5 and 2 wide and 4 high, saved as a PNG.
    std::string StripFile(bool rgb = false)
    {
        Strip strip(4);
        strip.Gap().Columns(3, 255).Gap().Columns(5, 255).Gap().Columns(2, 255).Gap();
        reride::Bitmap* picture = strip.Make();
        // The RGB variant has no alpha channel, which FontThatCannotBeMadeDrawsNothing relies on
        // to get a picture that yields no font.
        if (rgb)
            picture->ReformatImage(reride::PixelFormat::RGB888());
        // Two names, because one test keeps both variants in the same directory.
        const std::string path = dir_.Path() + (rgb ? "/strip_rgb.png" : "/strip.png");
        picture->SaveImage(path.c_str());
        picture->Release();
        return path;
    }

    // Every track has a single key at time 0, so Update(0) sees exactly these values. Pivot and
    // rotation are left out on purpose of the world matrix check, which expects the identity.
    static std::string TextXml(const std::string& config, const std::string& text, int rendermode = 0,
                               const std::string& color = "X=\"1\" Y=\"1\" Z=\"1\" W=\"1\"")
    {
        return SceneObject(
            "3DText", config + Track("active", "i", {"P=\"0\" val=\"1\""}) +
                          Track("position", "v3", {"P=\"0\" X=\"-0.5\" Y=\"0.25\" Z=\"0\""}) +
                          Track("scale", "v3", {"P=\"0\" X=\"0.01\" Y=\"0.02\" Z=\"1\""}) +
                          Track("rendermode", "i", {"P=\"0\" val=\"" + std::to_string(rendermode) + "\""}) +
                          Track("color", "v4", {"P=\"0\" " + color}) + Track("text", "n", {"P=\"0\" name=\"" + text + "\""}));
    }

    std::string Config(const std::string& file, const std::string& chars = "ABC") const
    {
        return "<CONFIG fontfile=\"" + file + "\" spacewidth=\"6\" spacing=\"2\" chars=\"" + chars + "\"/>";
    }

    // The element goes to both the constructor and Load, and it is gone once this returns, while
    // the callers go on to Update and Save the object. The unique_ptr owns the object; Release,
    // which the tests call first, does not delete it.
    std::unique_ptr<plenor::SO_3DText> Load(const std::string& xml)
    {
        const Element element(xml);
        auto text = std::make_unique<plenor::SO_3DText>(d_.device, element);
        text->Load(element);
        return text;
    }

    qmtest::TempDir dir_;
    DeviceHolder d_;
};

TEST_F(TextTest, InitializeAndDrawCallSequence)
{
    auto text = Load(TextXml(Config(StripFile()), "AB"));
    // The whole log is compared, so one extra or reordered call while loading fails the test too.
    const std::vector<std::string> init = {
        "CreateTexture(16x16, 0) -> tex#1",  "CreateTextureShader() -> shader#1", "shader#1.SetTexture(0, tex#1)",
        "shader#1.SetColorOp(0, 3)",         "shader#1.SetAlphaOp(0, 3)",         "shader#1.SetColorArgs(0, 2, 0)",
        "shader#1.SetAlphaArgs(0, 2, 0)",
    };
    EXPECT_EQ(init, d_->Calls());

    // Drops the calls made by Load, so that the next comparison holds the draw alone.
    d_->ClearCalls();
    text->Update(0);
    std::vector<std::string> calls = d_->Calls();
    // The logged matrix is replaced by a fixed word to keep the list readable; its 16 values are
    // checked at the end. The 15 compared characters are the length of "SetTransform(1,".
    for (std::string& line : calls)
        if (line.compare(0, 15, "SetTransform(1,") == 0)
            line = "SetTransform(1, world)";
    // One DrawPrimitive of 4 vertices per glyph, two for "AB". The states 17 and 3 and the switch
    // 2 are changed before the glyphs and set again after them. The projection spans 2 by 1.5
    // units, which keeps units square on a 4:3 screen.
    const std::vector<std::string> draw = {
        "shader#1.SetFilters(0, 1, 1, 1)",
        "shader#1.SetBlendFactors(4, 5)",
        "SetTextureShader(shader#1)",
        "Enable(2)",
        "SetOrthoProjection(-1, 1, 0.75, -0.75, -1, 1)",
        "ResetTransform(2)",
        "Disable(4)",
        "Disable(9)",
        "SetRenderState(17, 0)",
        "SetRenderState(20, 1)",
        "SetRenderState(3, 7)",
        "SetRenderState(0, 1)",
        "SetTransform(1, world)",
        "SetTexture(0, tex#1)",
        "DrawPrimitive(6, 257, 4, data)",
        "DrawPrimitive(6, 257, 4, data)",
        "SetRenderState(17, 1)",
        "SetRenderState(3, 3)",
        "Disable(2)",
    };
    EXPECT_EQ(draw, calls);
    // Position and scale place the glyphs, downwards for a positive scale.
    const std::vector<plenor::QuadVertex>& a = d_->Draws()[0].vertices;
    // Worked from the keys: A is 3 x 4 pixels at scale 0.01 and 0.02, so its right edge is -0.5 +
    // 3 * 0.01 = -0.47 and its lower edge 0.25 - 4 * 0.02 = 0.17. B starts at -0.5 + (3 + 2) *
    // 0.01 = -0.45.
    EXPECT_FLOAT_EQ(-0.5f, a[0].x);
    EXPECT_FLOAT_EQ(0.25f, a[0].y);
    EXPECT_FLOAT_EQ(-0.47f, a[1].x);
    EXPECT_FLOAT_EQ(0.17f, a[2].y);
    EXPECT_FLOAT_EQ(-0.45f, d_->Draws()[1].vertices[0].x) << "A's 3 columns and the spacing of 2";
    const float* world = d_->Transform(1);
    ASSERT_NE(nullptr, world);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, world[i]) << "no pivot or rotation keyed: identity";
    text->Release();
}

TEST_F(TextTest, BlendingAndFiltering)
{
    // The second row differs from the first in alpha alone: a translucent colour must reach the
    // vertices without changing the factors. Mode 3 expects the same factors as mode 0.
    const struct {
        int mode;
        const char* alpha;
        const char* factors;
    } cases[] = {
        {0, "1.0", "shader#1.SetBlendFactors(4, 5)"},
        {0, "0.5", "shader#1.SetBlendFactors(4, 5)"},
        {1, "1.0", "shader#1.SetBlendFactors(5, 1)"},
        {2, "1.0", "shader#1.SetBlendFactors(6, 4)"},
        {3, "1.0", "shader#1.SetBlendFactors(4, 5)"},
    };
    const std::string file = StripFile();
    for (const auto& c : cases) {
        // A device for each case, so the shader is shader#1 every time and the counts start at
        // zero.
        DeviceHolder d;
        const Element element(TextXml(Config(file), "A", c.mode, std::string("X=\"1\" Y=\"0\" Z=\"0.5\" W=\"") +
                                                                     c.alpha + "\""));
        plenor::SO_3DText text(d.device, element);
        text.Load(element);
        d->ClearCalls();
        text.Update(0);
        EXPECT_EQ(1u, d->Count(c.factors)) << c.mode;
        EXPECT_EQ(1u, d->Count("Enable(2)")) << "text is always blended";
        // After the draw, blending is off and states 17 and 3 hold the values 1 and 3 again,
        // whatever the mode.
        EXPECT_FALSE(d->IsEnabled(2));
        EXPECT_EQ(1u, d->RenderState(17));
        EXPECT_EQ(3u, d->RenderState(3));
        ASSERT_EQ(1u, d->Draws().size());
        // The third character tells "0.5" from "1.0". Half of 255 is 127.5 and is cut to 0x7F, not
        // rounded up; the blue of 0.5 gives the same 7F in the colour.
        const uint32_t alpha = c.alpha[2] == '5' ? 0x7F : 0xFF;
        EXPECT_EQ(alpha << 24 | 0xFF007Fu, d->Draws()[0].vertices[0].color);
        text.Release();
    }
}

TEST_F(TextTest, ConfigIsReadWithDefaultsAndSavedInOrder)
{
    const std::string file = StripFile();
    // The width "9px" must read as 9, its leading digits, and the spacing is left out to show its
    // default of 0.
    auto text = Load(TextXml("<CONFIG fontfile=\"" + file + "\" spacewidth=\"9px\" chars=\"ABC\"/>", "A"));
    ASSERT_NE(nullptr, text->GetFont());
    EXPECT_EQ(9, text->GetFont()->GetSpaceWidth());
    EXPECT_EQ(0, text->GetFont()->GetSpacing());

    reride::TiXmlElement parent("DEMO");
    text->Save(&parent);
    const reride::TiXmlElement* config = parent.FirstChildElement("SCENEOBJECT")->FirstChildElement("CONFIG");
    ASSERT_NE(nullptr, config);
    std::vector<std::string> names;
    // Walks the attributes as they are stored, so the order is checked as well as the values. The
    // default spacing is written out and "9px" comes back as a plain 9.
    for (const reride::TiXmlAttribute* a = config->FirstAttribute(); a; a = a->Next())
        names.push_back(std::string(a->Name()) + "=" + a->Value());
    EXPECT_EQ((std::vector<std::string>{"fontfile=" + file, "spacewidth=9", "spacing=0", "chars=ABC"}), names);
    EXPECT_STREQ("3DText", parent.FirstChildElement("SCENEOBJECT")->Attribute("type"));
    text->Release();
}

TEST_F(TextTest, FontThatCannotBeMadeDrawsNothing)
{
    const std::string cases[] = {
        Config(StripFile(true)),     // RGB picture
        Config(StripFile(), "ABCD"), // more characters than glyphs
    };
    for (const std::string& config : cases) {
        // The text has a space and a line break as well as letters, so each of these is met
        // without a font.
        auto text = Load(TextXml(config, "A B\nC"));
        d_->ClearCalls();
        text->Update(0);
        EXPECT_EQ(0u, d_->Count("DrawPrimitive")) << config;
        // The draw still runs its setup and cleanup, with a null texture bound and no glyphs, and
        // leaves blending off.
        EXPECT_EQ(1u, d_->Count("SetTexture(0, null)")) << config;
        EXPECT_FALSE(d_->IsEnabled(2));
        text->Release();
    }
}

TEST_F(TextTest, UnreadableFontPictureThrowsToTheLoader)
{
    const Element element(TextXml(Config(dir_.Path() + "/missing.png"), "A"));
    // Built here instead of through Load, since the object has to outlive the exception to be
    // updated afterwards.
    plenor::SO_3DText text(d_.device, element);
    EXPECT_THROW(text.Load(element), reride::Exception);
    d_->ClearCalls();
    text.Update(0);
    EXPECT_TRUE(d_->Calls().empty()) << "no font, no shader: nothing to draw with";
}

} // namespace
