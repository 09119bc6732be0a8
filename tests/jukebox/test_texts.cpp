// Track and information texts (fades and pages) and the state indicators.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Font.h"
#include "Globals.h"
#include "IndicatorFX.h"
#include "InfoFX.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "reride/Xml.h"
#include "support/MiniSkin.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"

namespace {

class Texts : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmtest::MiniSkin().Write(dir_.Path() + "/res.pak");
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        g_timer = &timer_;
        timer_.Set(10.0f);
        device_ = new qmtest::RecordingDevice();
        font_ = new BitmapFont("res.pak/font0.png", qmtest::MiniSkin::TextCharset(), 2, 1);
        fonts_ = {font_};
    }
    void TearDown() override
    {
        text_.Release();
        indicators_.Release();
        font_->Release();
        device_->Release();
        g_timer = nullptr;
        reride::Package::SetLocation("");
    }
    // A section as the skin description reads it from its XML.
    const TiXmlElement* Parse(const std::string& xml)
    {
        doc_.Clear();
        doc_.Parse(xml.c_str());
        return doc_.RootElement();
    }
    skinxml::TextSection Text(const std::string& xml) { return skinxml::ReadText(Parse(xml), "infos", findings_); }
    skinxml::IndicatorsSection Lamps(const std::string& xml) { return skinxml::ReadIndicators(Parse(xml), findings_); }
    void InitText(const std::string& xml) { ASSERT_TRUE(text_.Init(device_, fonts_, Text(xml))); }
    // Advances the frame clock and runs one text update.
    void Frame(float now)
    {
        timer_.Set(now);
        text_.Update();
    }

    qmtest::TempDir dir_;
    CTimer timer_;
    qmtest::RecordingDevice* device_ = nullptr;
    BitmapFont* font_ = nullptr;
    std::vector<BitmapFont*> fonts_;
    reride::TiXmlDocument doc_;
    skinxml::Findings findings_;
    CInfoFX text_;
    CIndicatorFX indicators_;
};

const char* kTwoPages = R"(<infos><info number="2" bltx="5" blty="6" w="40" h="20" fadeout="-2" fadein="2" fontord="0"/>
  <entry><line wrap="1" text="A%d" color="16711680"/><line wrap="0" text="B" color="65280"/></entry>
  <entry><line wrap="0" text="C" color="255"/></entry></infos>)";

TEST_F(Texts, PageChangeFadesOutSwitchesAndFadesIn)
{
    InitText(kTwoPages);
    text_.SetVisible(true); // the first step covers a whole second: full strength at once
    Frame(10.0f);
    EXPECT_FLOAT_EQ(1.0f, text_.GetAlpha());
    EXPECT_FALSE(text_.IsFading());

    text_.SetIndex(1);
    struct Step {
        float now;
        float alpha;
        int page;
    };
    const Step steps[] = {{10.25f, 0.5f, 0}, {10.5f, 0.0f, 1}, {10.75f, 0.5f, 1}, {11.0f, 1.0f, 1}};
    for (const Step& step : steps) {
        Frame(step.now);
        EXPECT_NEAR(step.alpha, text_.GetAlpha(), 1e-3) << step.now;
        EXPECT_EQ(step.page, text_.GetCurrentPage()) << step.now;
    }
    EXPECT_FALSE(text_.IsFading());

    text_.SetIndex(1); // the page already shown: fades out and stays out
    Frame(11.6f);
    EXPECT_EQ(0.0f, text_.GetAlpha());
    EXPECT_FALSE(text_.IsFading());
}

TEST_F(Texts, RequestsOutsideTheRangeOrWhileHiddenAreIgnored)
{
    InitText(kTwoPages);
    text_.SetIndex(1); // hidden
    EXPECT_FALSE(text_.IsFading());
    text_.SetVisible(true);
    Frame(10.0f);
    for (int page : {2, -1, 7}) {
        text_.SetIndex(page);
        EXPECT_FALSE(text_.IsFading()) << page;
    }
    text_.Scroll(1); // previous from page 0 wraps to the last
    EXPECT_EQ(1, text_.GetTargetPage());
    text_.Scroll(5);
    EXPECT_EQ(1, text_.GetTargetPage());
}

TEST_F(Texts, LinesArePrintedAsTextAndTintedAboveTheirLastRow)
{
    InitText(kTwoPages);
    const reride::Bitmap& bitmap = *text_.GetTextBitmap();
    const int h = font_->GetHeight(); // 8
    // Line 0: one leading space (2 px), then "A" (3 px, tinted red), then "%" and "d" glyphs.
    EXPECT_EQ(0u, bitmap.GetPixel(0, 0));
    EXPECT_EQ(0xFEFE0000u, bitmap.GetPixel(2, 0));     // white times red / 256
    EXPECT_EQ(0xFFFFFFFFu, bitmap.GetPixel(2, h - 1)); // the band's last row keeps its colour
    EXPECT_NE(0u, bitmap.GetPixel(6, 0));              // "%" drawn as a glyph, not a format
    EXPECT_EQ(0xFE00FE00u, bitmap.GetPixel(0, h));      // line 1: "B" tinted green

    // Lines past the area are clipped: a page taller than the bitmap renders.
    std::string tall = R"(<infos><info number="1" bltx="0" blty="0" w="10" h="10" fadeout="-1" fadein="1" fontord="0"/><entry>)";
    for (int i = 0; i < 6; ++i)
        tall += R"(<line wrap="0" text="A" color="16777215"/>)";
    InitText(tall + "</entry></infos>");
    EXPECT_EQ(10, text_.GetTextBitmap()->GetHeight());
}

TEST_F(Texts, TextsAreComposedAgainWithTheFontsFinerStrip)
{
    // The finer strip: the font's own pictures at twice the size.
    const std::string strip = dir_.Path() + "/res.pak/font0";
    reride::Bitmap finer((strip + ".png").c_str());
    finer.ResizeImage(finer.GetWidth() * 2, finer.GetHeight() * 2, false);
    finer.SaveImage((strip + "@2x.png").c_str());
    device_->detailFactor = 2;
    ASSERT_TRUE(font_->LoadDetail(2));
    EXPECT_EQ(2, font_->GetDetailFactor());

    // Each composed picture (the page as printed, then half faded in) has
    // its finer one: the same text, pixel for pixel, at twice the size.
    InitText(kTwoPages);
    text_.SetVisible(true);
    timer_.Set(9.75f);
    text_.Update();
    for (const char* when : {"printed", "fading in"}) {
        const reride::Bitmap& image = *text_.GetImage();
        const reride::Bitmap& detail = device_->LastDetail();
        ASSERT_EQ(80, detail.GetWidth()) << when;
        ASSERT_EQ(40, detail.GetHeight()) << when;
        int inked = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                inked += image.GetPixel(x, y) != 0;
                for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 1}})
                    ASSERT_EQ(image.GetPixel(x, y), detail.GetPixel(2 * x + dx, 2 * y + dy)) << when << " " << x << "," << y;
            }
        EXPECT_GT(inked, 10) << when;
        Frame(10.0f); // a frame of the fade: the image is blended anew
        text_.Draw();
    }
    EXPECT_EQ(device_->Count("SetImageDetail(" + device_->Label(text_.GetImage()) + ", 80x40, 2)"),
              device_->Count("SetImageDetail("));

    // A strip that is not the font at twice the size is left aside.
    finer.ResizeImage(finer.GetWidth(), finer.GetHeight() + 1, false);
    finer.SaveImage((strip + "@2x.png").c_str());
    EXPECT_FALSE(font_->LoadDetail(2));
    EXPECT_EQ(1, font_->GetDetailFactor());
}

TEST_F(Texts, MalformedTextSectionsAreRefused)
{
    const char* cases[] = {
        "<infos/>",
        R"(<infos><info number="2" bltx="0" blty="0" w="10" h="10" fadeout="-1" fadein="1" fontord="0"/><entry/></infos>)",
        R"(<infos><info number="1" bltx="0" blty="0" h="10" fadeout="-1" fadein="1" fontord="0"/><entry/></infos>)",
        R"(<infos><info number="1" bltx="0" blty="0" w="10" h="10" fadeout="-1" fadein="1" fontord="3"/><entry/></infos>)",
        R"(<infos><info number="1" bltx="0" blty="0" w="10" h="10" fadeout="-1" fadein="1" fontord="0"/><entry><line wrap="0" color="1"/></entry></infos>)",
    };
    for (const char* xml : cases)
        EXPECT_THROW(text_.Init(device_, fonts_, Text(xml)), reride::Exception) << xml;
    try {
        text_.Init(device_, fonts_, skinxml::TextSection());
        FAIL();
    } catch (const reride::Exception& error) {
        EXPECT_STREQ("CInfoFX::Init", error.GetWhere());
        EXPECT_STREQ("Configuration file couldn't be parsed", error.GetMessage());
    }
}

const char* kIndicators = R"(<indicators><info number="4" colorkey="16711935"/>
  <entry posx="1" posy="2">res.pak/ind0.png</entry><entry posx="3" posy="4">res.pak/ind1.png</entry>
  <entry posx="5" posy="6">res.pak/ind2.png</entry><entry posx="7" posy="8">res.pak/ind3.png</entry></indicators>)";

TEST_F(Texts, IndicatorStatesAndBlinking)
{
    ASSERT_TRUE(indicators_.Init(device_, Lamps(kIndicators)));
    EXPECT_EQ(4u, device_->Count("SetColorKey("));
    indicators_.SetState(CIndicatorFX::kForward); // no jump indicator while stopped
    EXPECT_EQ(CIndicatorFX::kStopped, indicators_.GetState());
    indicators_.SetState(4); // beyond the pictures
    EXPECT_EQ(CIndicatorFX::kStopped, indicators_.GetState());

    indicators_.SetState(CIndicatorFX::kPlaying); // phase starts at 10.0
    struct Frame {
        float now;
        bool shown;
    };
    for (const Frame& frame : {Frame{10.2f, true}, Frame{10.49f, true}, Frame{10.6f, false}, Frame{10.99f, false}}) {
        timer_.Set(frame.now);
        device_->ClearCalls();
        indicators_.Update();
        indicators_.Draw();
        EXPECT_EQ(frame.shown ? 1u : 0u, device_->Count("DrawImage(1, img#2, 3, 4)")) << frame.now;
    }

    // Three fast blinks, then back to playing; a second click restarts the count.
    timer_.Set(20.0f);
    indicators_.SetState(CIndicatorFX::kForward);
    for (float now : {20.1f, 20.45f, 20.6f}) {
        timer_.Set(now);
        indicators_.Update();
        indicators_.Draw();
    }
    EXPECT_EQ(1, indicators_.GetBlinkCount());
    const int64_t phase = indicators_.GetPhaseStart();
    indicators_.SetState(CIndicatorFX::kForward);
    EXPECT_EQ(0, indicators_.GetBlinkCount());
    EXPECT_EQ(phase, indicators_.GetPhaseStart()); // the burst goes on in the same phase
    for (float now : {20.9f, 21.35f, 21.8f}) {
        timer_.Set(now);
        indicators_.Update();
        indicators_.Draw();
    }
    EXPECT_EQ(3, indicators_.GetBlinkCount());
    EXPECT_EQ(CIndicatorFX::kForward, indicators_.GetState());
    indicators_.Update(); // after the third blink: playing again
    EXPECT_EQ(CIndicatorFX::kPlaying, indicators_.GetState());
}

TEST_F(Texts, MalformedIndicatorSectionsAreRefused)
{
    const char* cases[] = {
        "<indicators/>",
        R"(<indicators><info number="2" colorkey="0"/><entry posx="1" posy="1">res.pak/ind0.png</entry></indicators>)",
        R"(<indicators><info number="1"/><entry posx="1" posy="1">res.pak/ind0.png</entry></indicators>)",
        R"(<indicators><info number="1" colorkey="0"/><entry posy="1">res.pak/ind0.png</entry></indicators>)",
        R"(<indicators><info number="1" colorkey="0"/><entry posx="1" posy="1"/></indicators>)",
    };
    for (const char* xml : cases)
        EXPECT_THROW(indicators_.Init(device_, Lamps(xml)), reride::Exception) << xml;
}

} // namespace
