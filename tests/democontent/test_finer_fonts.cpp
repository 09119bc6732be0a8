// The finer font strips beside each demo font (name@2x.png, name@3x.png):
// the text object draws from one only when it cuts into the same glyphs,
// each its zoom times as wide, and it lays text out from the strip at 1 x
// whatever it draws from - so each finer glyph must be its glyph at 1 x in
// finer detail, not merely something the right width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AtlasFont.h"
#include "CaptionStrip.h"
#include "DemoFonts.h"
#include "GlyphScan.h"
#include "IntroScript.h"
#include "OutroScript.h"
#include "PlayList.h"
#include "art/Font.h"
#include "reride/Exception.h"
#include "reride/PictureVariants.h"

namespace {

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

// The faces and the two demos' fonts as qm_art_intro makes them.
struct Generated {
    art::Font serif{FontPath("DejaVuSerif.ttf").c_str()};
    art::Font sansBold{FontPath("DejaVuSans-Bold.ttf").c_str()};
    art::Font serifItalic{FontPath("DejaVuSerif-Italic.ttf").c_str()};
    introart::FontFaces faces{serif, sansBold, serifItalic};
    introart::DemoFonts intro;
    introart::DemoFonts outro;

    Generated()
    {
        const std::vector<introart::SongCredit> songs = introart::ReadPlayList(QM_SETTINGS);
        intro = introart::MakeDemoFonts(faces, introart::IntroTexts(songs.front().title), "res.pak/intro/");
        outro = introart::MakeDemoFonts(faces, introart::OutroTexts(songs), "res.pak/outro/");
    }

    static const Generated& Get()
    {
        static const Generated generated;
        return generated;
    }
};

// A demo font: one of the intro's or the outro's three, or the example
// demo's caption font.
enum class Demo { kIntro, kOutro, kExample };

struct DemoFontCase {
    const char* what;
    Demo demo;
    introart::DemoFont introart::DemoFonts::*font; // unused for the example
    uint64_t checksum;                              // of the strip at 1 x as the package has always held it
};

const DemoFontCase kCases[] = {
    {"intro title", Demo::kIntro, &introart::DemoFonts::title, 16735216680709483508ull},
    {"intro label", Demo::kIntro, &introart::DemoFonts::label, 12084713711391369822ull},
    {"intro caption", Demo::kIntro, &introart::DemoFonts::caption, 4417506737630332525ull},
    {"outro title", Demo::kOutro, &introart::DemoFonts::title, 17535784149722963954ull},
    {"outro label", Demo::kOutro, &introart::DemoFonts::label, 9816763595744785832ull},
    {"outro caption", Demo::kOutro, &introart::DemoFonts::caption, 12688439542398226243ull},
    {"example caption", Demo::kExample, nullptr, 13903590912894444202ull},
};
constexpr size_t kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

// One font's strips at 1 x, 2 x and 3 x, drawn as the generators draw them.
struct Strips {
    std::string charset;
    std::string file; // the strip's package name
    int spaceWidth = 8, spacing = 1;
    reride::Bitmap at[3];
};

const Strips& StripsOf(size_t c)
{
    static const std::vector<std::unique_ptr<Strips>> all = [] {
        std::vector<std::unique_ptr<Strips>> made;
        for (const DemoFontCase& fc : kCases) {
            auto strips = std::make_unique<Strips>();
            if (fc.demo == Demo::kExample) {
                // As qm_art_demo draws it: 30 pixels to the em, 40 high, baseline at 31.
                strips->charset = demoart::kCaptionCharset;
                strips->file = "examples/plenor/caption.png";
                for (const int k : {1, 2, 3})
                    demoart::DrawCaptionStrip(Generated::Get().sansBold, 30, 40, 31, demoart::kCaptionCharset,
                                              strips->at[k - 1], k);
            } else {
                const Generated& f = Generated::Get();
                const introart::DemoFont& font = (fc.demo == Demo::kIntro ? f.intro : f.outro).*fc.font;
                strips->charset = font.strip->GetCharset();
                strips->file = font.file;
                strips->spaceWidth = font.strip->GetStyle().spaceWidth;
                strips->spacing = font.strip->GetStyle().spacing;
                const reride::Bitmap& one = font.strip->GetPicture();
                strips->at[0].SetImage(one.GetWidth(), one.GetHeight(), one.GetFormat(), one.GetImage(),
                                       one.GetPitch());
                for (const int k : introart::kFinerZooms)
                    introart::DrawFinerStrip(font, k, strips->at[k - 1]);
            }
            made.push_back(std::move(strips));
        }
        return made;
    }();
    return *all[c];
}

// FNV-1a over the rows' pixels, as the files are written from them.
uint64_t Checksum(const reride::Bitmap& b)
{
    uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < b.GetHeight(); ++y) {
        const uint8_t* row = b.GetImage() + static_cast<size_t>(y) * b.GetPitch();
        for (int i = 0; i < b.GetWidth() * 4; ++i)
            h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

std::vector<plenor::GlyphSpan> Cut(const reride::Bitmap& strip, size_t count)
{
    const std::vector<uint8_t> strengths = plenor::ColumnStrengths(strip);
    const int t = plenor::FindGlyphThreshold(strengths, count);
    return t == 0 ? std::vector<plenor::GlyphSpan>{} : plenor::ScanGlyphs(strengths, t, count);
}

// What the text object makes of a strip and a finer one: the factor it
// draws at (1 when it sets the finer strip aside) and the glyph widths it
// lays text out with.
struct Taken {
    int factor = 0;
    std::vector<int> widths;
};

Taken TakenBy(const Strips& s, const reride::Bitmap& finer, int k)
{
    plenor::AtlasFont* font = new plenor::AtlasFont(nullptr, s.at[0], s.charset.c_str(), s.spaceWidth, s.spacing,
                                                    &finer, k);
    Taken taken;
    taken.factor = font->GetDetailFactor();
    for (const char c : s.charset)
        taken.widths.push_back(font->GetGlyph(static_cast<unsigned char>(c)).width);
    font->Release();
    return taken;
}

TEST(FinerFonts, AtOneXTheStripsAreAsBefore)
{
    for (size_t c = 0; c < kCaseCount; ++c)
        EXPECT_EQ(Checksum(StripsOf(c).at[0]), kCases[c].checksum) << kCases[c].what;
}

// Exactly its zoom times the strip's size, cut into as many glyphs, each
// its zoom times as wide within the zoom: the text object draws from it,
// and lays text out with the strip's own widths all the same.
TEST(FinerFonts, TheTextObjectDrawsFromEachFinerStrip)
{
    for (size_t c = 0; c < kCaseCount; ++c) {
        const Strips& s = StripsOf(c);
        const std::vector<plenor::GlyphSpan> spans = Cut(s.at[0], s.charset.size());
        ASSERT_EQ(spans.size(), s.charset.size()) << kCases[c].what;
        for (const int k : {2, 3}) {
            const reride::Bitmap& finer = s.at[k - 1];
            EXPECT_EQ(finer.GetWidth(), k * s.at[0].GetWidth()) << kCases[c].what << " at " << k;
            EXPECT_EQ(finer.GetHeight(), k * s.at[0].GetHeight()) << kCases[c].what << " at " << k;
            const std::vector<plenor::GlyphSpan> fine = Cut(finer, s.charset.size());
            ASSERT_EQ(fine.size(), spans.size()) << kCases[c].what << " at " << k;
            for (size_t g = 0; g < spans.size(); ++g)
                EXPECT_LE(std::abs(fine[g].width - k * spans[g].width), k)
                    << kCases[c].what << " at " << k << ": '" << s.charset[g] << "'";
            const Taken taken = TakenBy(s, finer, k);
            EXPECT_EQ(taken.factor, k) << kCases[c].what << " at " << k;
            for (size_t g = 0; g < spans.size(); ++g)
                EXPECT_EQ(taken.widths[g], spans[g].width) << kCases[c].what << " at " << k;
        }
    }
}

// Premultiplied 8-bit A, R, G, B of a strip pixel: what filtering mixes.
double Channel(const reride::Bitmap& b, int x, int y, int c)
{
    const uint32_t p = b.GetPixel(x, y);
    const double alpha = p >> 24;
    return c == 0 ? alpha : ((p >> (24 - 8 * c)) & 0xFF) * (alpha / 255.0);
}

// Each finer glyph box filtered down to 1 x against its glyph at 1 x, over
// the glyph's columns at 1 x and one either side, in 8-bit levels of the
// worst channel (premultiplied). Drawn from the same outline scaled about
// the same corner, a k x k block covers exactly what its pixel at 1 x
// covers, so what differs is rounding to 8 bits (up to half a level in
// each) and coverage where an outline turns sharply inside one pixel at
// 1 x, which the finer raster resolves better: a few levels at a serif or
// a tight corner. Measured, the worst glyph averages 0.6 of a level and no
// pixel is 9 levels off. A glyph moved by a quarter of a pixel at 1 x
// leaves every edge column tens of levels apart and costs its glyph more
// than two levels on average, so a level on average and 16 at any pixel
// keep to the same drawing with room for rounding, and no further.
constexpr double kMeanLevels = 1.0;
constexpr double kWorstLevels = 16;

struct Agreement {
    double mean = 0, worst = 0;
};

Agreement CompareGlyph(const reride::Bitmap& one, const reride::Bitmap& finer, int k, const plenor::GlyphSpan& span)
{
    Agreement a;
    int n = 0;
    for (int y = 0; y < one.GetHeight(); ++y)
        for (int x = std::max(0, span.x - 1); x < std::min(one.GetWidth(), span.x + span.width + 1); ++x) {
            double worst = 0;
            for (int c = 0; c < 4; ++c) {
                double box = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i)
                        box += Channel(finer, x * k + i, y * k + j, c);
                worst = std::max(worst, std::abs(box / (k * k) - Channel(one, x, y, c)));
            }
            a.mean += worst;
            a.worst = std::max(a.worst, worst);
            ++n;
        }
    a.mean /= n;
    return a;
}

TEST(FinerFonts, BoxFilteredTo1xEachGlyphAgreesWithItsGlyphAt1x)
{
    for (size_t c = 0; c < kCaseCount; ++c) {
        const Strips& s = StripsOf(c);
        const std::vector<plenor::GlyphSpan> spans = Cut(s.at[0], s.charset.size());
        ASSERT_EQ(spans.size(), s.charset.size()) << kCases[c].what;
        for (const int k : {2, 3}) {
            for (size_t g = 0; g < spans.size(); ++g) {
                const Agreement a = CompareGlyph(s.at[0], s.at[k - 1], k, spans[g]);
                EXPECT_LE(a.mean, kMeanLevels) << kCases[c].what << " at " << k << ": '" << s.charset[g] << "'";
                EXPECT_LE(a.worst, kWorstLevels) << kCases[c].what << " at " << k << ": '" << s.charset[g] << "'";
            }
        }
    }
}

// A finer strip the text object would set aside is refused by the
// generator too, naming the file and, where one is to blame, the glyph.
TEST(FinerFonts, FinerStripTheTextObjectWouldSetAsideIsRefused)
{
    const Strips& s = StripsOf(2); // the intro's caption font
    const int k = 2;
    const reride::Bitmap& good = s.at[k - 1];
    const std::vector<plenor::GlyphSpan> fine = Cut(good, s.charset.size());
    ASSERT_EQ(fine.size(), s.charset.size());
    const size_t g = s.charset.size() / 2; // the glyph to break
    const std::string glyph = std::string("'") + s.charset[g] + "'";

    struct Fault {
        const char* what;
        std::function<void(reride::Bitmap&)> apply;
        std::string named; // besides the file
    };
    const auto clearColumns = [](reride::Bitmap& b, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < b.GetHeight(); ++y)
                b.SetPixel(x, y, 0);
    };
    const Fault faults[] = {
        {"one column short",
         [&](reride::Bitmap& b) {
             b.SetImage(good.GetWidth() - 1, good.GetHeight(), good.GetFormat(), good.GetImage(), good.GetPitch());
         },
         "pixels, not 2 times"},
        {"a glyph's right part gone",
         [&](reride::Bitmap& b) {
             clearColumns(b, fine[g].x + fine[g].width - 2 * k - 1, fine[g].x + fine[g].width);
         },
         glyph},
        {"a glyph split in two",
         [&](reride::Bitmap& b) {
             clearColumns(b, fine[g].x + fine[g].width / 2, fine[g].x + fine[g].width / 2 + 1);
         },
         glyph},
    };
    const std::string file = reride::PictureVariantName(s.file, k);
    for (const Fault& f : faults) {
        reride::Bitmap broken;
        broken.SetImage(good.GetWidth(), good.GetHeight(), good.GetFormat(), good.GetImage(), good.GetPitch());
        f.apply(broken);
        EXPECT_EQ(TakenBy(s, broken, k).factor, 1) << f.what;
        try {
            introart::CheckFinerStrip(s.at[0], broken, k, s.charset, file);
            ADD_FAILURE() << f.what << ": not refused";
        } catch (const reride::Exception& e) {
            const std::string message = e.Describe();
            EXPECT_NE(message.find(file), std::string::npos) << f.what << ": " << message;
            EXPECT_NE(message.find(f.named), std::string::npos) << f.what << ": " << message;
        }
    }
}

} // namespace
