// The atlas fonts the generator draws: the characters they hold, strips the
// text object could not cut, and lines that the text object really draws
// centred where the script writer centred them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FontStrip.h"
#include "QmDemoRun.h"
#include "ScriptParts.h"
#include "ScriptWriter.h"
#include "art/Font.h"
#include "reride/Exception.h"

namespace {

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

TEST(FontStrip, CharsetHoldsEachDrawnCharacterOnce)
{
    struct Case {
        std::vector<std::string> texts;
        std::string charset;
    };
    const Case cases[] = {
        {{"Quillomere"}, "Qeilmoru"},
        {{"ab", "ba", "a b\nc"}, "abc"},
        {{"  \n "}, ""},
        {{"x&<>", "100%"}, "%&01<>x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(introart::FontStrip::CharsetOf(c.texts), c.charset);
}

// A double quote is two strokes, which the text object would cut as two
// glyphs, shifting every later character: the generator refuses it.
TEST(FontStrip, StripThatWouldNotCutIsRefused)
{
    const art::Font sans(FontPath("DejaVuSans.ttf").c_str());
    introart::StripStyle style;
    EXPECT_NO_THROW(introart::FontStrip(sans, style, "AB'"));
    EXPECT_THROW(introart::FontStrip(sans, style, "A\"B"), reride::Exception);
    EXPECT_THROW(introart::FontStrip(sans, style, ""), reride::Exception);
}

// Lines drawn by the text object from a generated strip: their ink must sit
// centred on the screen, whatever spaces and wide or narrow letters they
// hold, at more than one scale.
TEST(FontStrip, CentredLinesAreDrawnCentred)
{
    const art::Font serif(FontPath("DejaVuSerif.ttf").c_str());
    introart::StripStyle style;
    style.size = 40;
    style.height = 52;
    style.baseline = 40;
    style.spaceWidth = 14;
    style.spacing = 2;
    const std::vector<std::string> lines = {"Wide MW and narrow il", "lil", "First Light . . ."};
    qmtest::TempDir dir;
    introart::DemoFont font;
    font.strip = std::make_unique<introart::FontStrip>(serif, style, introart::FontStrip::CharsetOf(lines));
    font.file = "res.pak/font.png";
    dir.Write("pak/font.png", std::string());
    font.strip->GetPicture().SaveImage((dir.Path() + "/pak/font.png").c_str());

    const float scales[] = {introart::kPixel, introart::kPixel * 0.6f};
    for (const std::string& line : lines)
        for (float scale : scales) {
            introart::ScriptWriter script(1000, "");
            script.Import("Plenor");
            introart::AddText(script, "line", 1, font, line, 0.1f, scale, 0xffffff, 1.0f, {0, 1000, 0, 0});
            const std::string xml = dir.Write("pak/line.xml", script.ToXml());
            const std::string out = dir.Path() + "/line.png";
            ASSERT_TRUE(democontent::RenderFrame(dir.Path() + "/pak", "res.pak/line.xml", 0, out))
                << qmtest::ReadFileText(out + ".log");
            reride::Bitmap frame;
            frame.LoadImage(out.c_str());
            int left = 640, right = -1;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if ((frame.GetPixel(x, y) & 0xFF) > 96) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, left) << line << ": nothing drawn";
            // One pixel of rounding either way, plus the glyphs' own side
            // bearings, which the strip leaves out.
            EXPECT_NEAR((left + right) / 2.0, 319.5, 3.0) << line << " at scale " << scale << ": ink from " << left
                                                         << " to " << right;
        }
}

} // namespace
