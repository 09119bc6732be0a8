// Surfaces and bitmaps: fills, blits, views, change counting, scaling and
// colour reduction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "reride/AlphaBlend.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"

using namespace reride;

namespace {

using PixelFn = std::function<uint32_t(int x, int y)>;

void Fill(Surface& s, const PixelFn& fn)
{
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            s.SetPixel(x, y, fn(x, y));
}

// Distinct opaque colours so a misplaced pixel cannot pass unnoticed.
uint32_t Marker(int x, int y)
{
    // The added 1 keeps both coordinate bytes non-zero: Marker(2, 1) is 0xFF03025A. Coordinates
    // must stay below 255 or the sum spills into the next byte.
    return 0xFF000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8 | 0x5A;
}

// Row by row from the top, so pixel (x, y) sits at index y * width + x. Row padding is not part of
// the result.
std::vector<uint32_t> Pixels(const Surface& s)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            out.push_back(s.GetPixel(x, y));
    return out;
}

// Index 0 is opaque black, which is how an untouched indexed pixel reads. Black and red each
// appear opaque and clear, so choosing an entry depends on alpha as well as colour.
const std::vector<uint32_t> kPalette = {0xFF000000, 0x00000000, 0xFFFF0000, 0x00FF0000};

// ---- Clear ---------------------------------------------------------------

struct ClearCase {
    const char* label;
    PixelFormat format;
    uint32_t before;
    uint32_t color;
    int mode;
    uint32_t after;
};

TEST(SurfaceClear, ModesSelectChannels)
{
    // The mode says which channels come from the new colour; the rest stay. For argb_color alpha
    // 0x11 is kept and BBCCDD is taken. An indexed pixel is merged the same way and then matched
    // to the palette: indexed_alpha keeps black, takes alpha 0 and lands on entry 1.
    const ClearCase cases[] = {
        {"argb_color", PixelFormat::ARGB8888(), 0x11223344, 0xAABBCCDD, kClearColor, 0x11BBCCDD},
        {"argb_alpha", PixelFormat::ARGB8888(), 0x11223344, 0xAABBCCDD, kClearAlpha, 0xAA223344},
        {"argb_all", PixelFormat::ARGB8888(), 0x11223344, 0xAABBCCDD, kClearAll, 0xAABBCCDD},
        {"argb_none", PixelFormat::ARGB8888(), 0x11223344, 0xAABBCCDD, 0, 0x11223344},
        {"rgb888_alpha_only", PixelFormat::RGB888(), 0xFF223344, 0xAABBCCDD, kClearAlpha, 0xFF223344},
        {"rgb888_color", PixelFormat::RGB888(), 0xFF223344, 0xAABBCCDD, kClearColor, 0xFFBBCCDD},
        {"rgb565_all", PixelFormat::RGB565(), 0xFF000000, 0xFFFFFFFF, kClearAll, 0xFFFFFFFF},
        {"indexed_color", PixelFormat::Indexed8(kPalette), 0xFF000000, 0x00FF0000, kClearColor, 0xFFFF0000},
        {"indexed_alpha", PixelFormat::Indexed8(kPalette), 0xFF000000, 0x00FF0000, kClearAlpha, 0x00000000},
    };
    for (const ClearCase& c : cases) {
        // Odd width: the row padding must not shift later rows.
        Bitmap b(3, 2, c.format);
        b.Clear(c.before);
        b.Clear(c.color, c.mode);
        EXPECT_EQ(Pixels(b), std::vector<uint32_t>(6, c.after)) << c.label;
    }
}

TEST(SurfaceClear, ViewChangesOnlyItsRectangle)
{
    Bitmap b(4, 3, PixelFormat::RGB888());
    b.Clear(0xFF000000);
    Surface view = b.GetSurface(Rect{1, 1, 2, 5}); // clipped to 2x2
    ASSERT_EQ(view.GetWidth(), 2);
    ASSERT_EQ(view.GetHeight(), 2);
    view.Clear(0xFFFFFFFF);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x <= 2 && y >= 1;
            EXPECT_EQ(b.GetPixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}

// ---- views and single pixels ------------------------------------------------

TEST(SurfaceView, ClipsAndSharesPixels)
{
    Bitmap b(4, 4, PixelFormat::ARGB8888());
    Fill(b, Marker);

    struct Case {
        Rect rect;
        Rect expected; // in the bitmap; width 0 = empty view
    };
    // Clipping cuts the rectangle and does not move it: {-1, -2, 3, 4} covers columns -1 to 1 and
    // rows -2 to 1, which leaves 2x2 at the origin. One starting at column 4 of a 4-wide bitmap is
    // already outside.
    const Case cases[] = {
        {{1, 1, 2, 2}, {1, 1, 2, 2}},
        {{-1, -2, 3, 4}, {0, 0, 2, 2}},
        {{3, 2, 10, 10}, {3, 2, 1, 2}},
        {{4, 0, 1, 1}, {0, 0, 0, 0}},
        {{0, 0, 0, 3}, {0, 0, 0, 0}},
        {{-5, -5, 2, 2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Surface view = b.GetSurface(c.rect);
        if (c.expected.width == 0) {
            EXPECT_TRUE(view.IsEmpty());
            continue;
        }
        ASSERT_EQ(view.GetWidth(), c.expected.width);
        ASSERT_EQ(view.GetHeight(), c.expected.height);
        for (int y = 0; y < view.GetHeight(); ++y)
            for (int x = 0; x < view.GetWidth(); ++x)
                EXPECT_EQ(view.GetPixel(x, y), Marker(x + c.expected.x, y + c.expected.y));
    }

    Surface view = b.GetSurface(Rect{2, 1, 2, 2});
    view.SetPixel(1, 1, 0x12345678);
    EXPECT_EQ(b.GetPixel(3, 2), 0x12345678u);
}

TEST(SurfacePixels, OutOfRangeReadsZeroAndWritesNothing)
{
    Bitmap b(2, 2, PixelFormat::ARGB8888());
    b.Clear(0xFFFFFFFF);
    const uint32_t version = b.GetVersion();
    // One point just past each edge. A dropped write must not raise the version either, since
    // nothing changed.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(b.GetPixel(x, y), 0u);
        b.SetPixel(x, y, 0);
    }
    EXPECT_EQ(Pixels(b), std::vector<uint32_t>(4, 0xFFFFFFFF));
    EXPECT_EQ(b.GetVersion(), version);
}

// ---- Blit -------------------------------------------------------------------

TEST(SurfaceBlit, ClipsAgainstTheDestination)
{
    Bitmap src(3, 3, PixelFormat::ARGB8888());
    Fill(src, Marker);
    // The 3x3 source goes onto a 4x4 target: (3, 3) leaves a single pixel, while (-3, 0) and (4,
    // 1) miss entirely and must change nothing.
    const std::pair<int, int> places[] = {{0, 0}, {-1, 2}, {2, -1}, {3, 3}, {-3, 0}, {4, 1}, {-2, -2}};
    for (auto [px, py] : places) {
        Bitmap dst(4, 4, PixelFormat::ARGB8888());
        dst.Blit(px, py, src);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // Works back from the target to the source pixel that should have landed there.
                // The target is new for each place, so uncovered pixels read 0.
                const int sx = x - px;
                const int sy = y - py;
                const bool covered = sx >= 0 && sy >= 0 && sx < 3 && sy < 3;
                EXPECT_EQ(dst.GetPixel(x, y), covered ? Marker(sx, sy) : 0u)
                    << "blit at " << px << "," << py << " pixel " << x << "," << y;
            }
    }
}

TEST(SurfaceBlit, ConvertsBetweenFormats)
{
    struct Case {
        const char* label;
        PixelFormat from;
        PixelFormat to;
        uint32_t color;
        uint32_t expected;
    };
    // Dropped alpha reads back as 0xFF. In argb_to_rgb565, green 0x80 becomes level 32 of 63 and
    // reads back as 130, or 0x82. In argb_to_indexed, alpha 0x10 is far closer to 0 than to 0xFF,
    // so the clear red entry is chosen over the opaque one.
    const Case cases[] = {
        {"argb_to_rgb888", PixelFormat::ARGB8888(), PixelFormat::RGB888(), 0x80FF8001, 0xFFFF8001},
        {"argb_to_xrgb", PixelFormat::ARGB8888(), PixelFormat::XRGB8888(), 0x80FF8001, 0xFFFF8001},
        {"argb_to_rgb565", PixelFormat::ARGB8888(), PixelFormat::RGB565(), 0x80FF8000, 0xFFFF8200},
        {"rgb888_to_argb", PixelFormat::RGB888(), PixelFormat::ARGB8888(), 0xFF102030, 0xFF102030},
        {"rgb565_to_argb", PixelFormat::RGB565(), PixelFormat::ARGB8888(), 0xFFFFFFFF, 0xFFFFFFFF},
        {"argb_to_indexed", PixelFormat::ARGB8888(), PixelFormat::Indexed8(kPalette), 0x10F00000, 0x00FF0000},
        {"indexed_to_rgb888", PixelFormat::Indexed8(kPalette), PixelFormat::RGB888(), 0xFFFF0000, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        Bitmap src(3, 2, c.from);
        src.Clear(c.color);
        Bitmap dst(5, 3, c.to);
        dst.Blit(1, 1, src);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool covered = x >= 1 && x <= 3 && y >= 1;
                // An untouched pixel holds raw value 0, which the formats read differently: 0 for
                // ARGB8888, opaque black for RGB888, palette entry 0 for Indexed8.
                EXPECT_EQ(dst.GetPixel(x, y), covered ? c.expected : c.to.ToARGB(0)) << c.label << " " << x << "," << y;
            }
    }
}

TEST(SurfaceBlit, TransparentModeSkipsClearPixelsOnly)
{
    // Alpha 0 appears with red and with black, and alpha 1 sits next to it as the smallest
    // non-clear value. The mode tests alpha before conversion and does not blend: alpha 1 is
    // written at full strength, so it becomes opaque red in RGB888.
    const std::vector<uint32_t> row = {0x00FF0000, 0x01FF0000, 0xFFFF0000, 0x00000000};
    for (const PixelFormat& to : {PixelFormat::ARGB8888(), PixelFormat::RGB888()}) {
        Bitmap src(4, 1, PixelFormat::ARGB8888());
        Fill(src, [&](int x, int) { return row[static_cast<size_t>(x)]; });
        Bitmap copied(4, 1, to);
        copied.Clear(0xFF0000FF);
        copied.Blit(0, 0, src, kBlitCopy);
        Bitmap keyed(4, 1, to);
        keyed.Clear(0xFF0000FF);
        keyed.Blit(0, 0, src, kBlitTransparent);
        const bool alpha = to.HasAlpha();
        EXPECT_EQ(Pixels(copied), (std::vector<uint32_t>{alpha ? 0x00FF0000u : 0xFFFF0000u,
                                                          alpha ? 0x01FF0000u : 0xFFFF0000u, 0xFFFF0000u,
                                                          alpha ? 0x00000000u : 0xFF000000u}));
        EXPECT_EQ(Pixels(keyed), (std::vector<uint32_t>{0xFF0000FFu, alpha ? 0x01FF0000u : 0xFFFF0000u,
                                                         0xFFFF0000u, 0xFF0000FFu}));
    }
    // A source without alpha has no clear pixels.
    Bitmap opaque(2, 1, PixelFormat::RGB888());
    Bitmap dst(2, 1, PixelFormat::ARGB8888());
    dst.Clear(0x12345678);
    dst.Blit(0, 0, opaque, kBlitTransparent);
    EXPECT_EQ(Pixels(dst), std::vector<uint32_t>(2, 0xFF000000));
}

TEST(SurfaceBlit, OntoAnOverlappingViewOfItself)
{
    for (const PixelFormat& format : {PixelFormat::ARGB8888(), PixelFormat::RGB888()}) {
        Bitmap b(6, 1, format);
        Fill(b, [](int x, int) { return 0xFF000000u + static_cast<uint32_t>(x + 1); });
        // The view shares b's memory, so source and target overlap. Copying left to right in place
        // would reread columns 2 and 3 after overwriting them and give 1 2 1 2 1 2; the expected
        // result is 1 2 1 2 3 4.
        b.Blit(2, 0, b.GetSurface(Rect{0, 0, 4, 1}));
        EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000001, 0xFF000002, 0xFF000003,
                                                     0xFF000004}));
        // Refilled because the first blit changed the source. Moving left has the opposite hazard:
        // a right-to-left copy would give 5 6 5 6 5 6 instead of 3 4 5 6 5 6.
        Fill(b, [](int x, int) { return 0xFF000000u + static_cast<uint32_t>(x + 1); });
        b.Blit(0, 0, b.GetSurface(Rect{2, 0, 4, 1}));
        EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006, 0xFF000005,
                                                     0xFF000006}));
    }
    // Vertically overlapping rows of a taller picture.
    Bitmap tall(1, 4, PixelFormat::ARGB8888());
    Fill(tall, [](int, int y) { return 0xFF000000u + static_cast<uint32_t>(y + 1); });
    // Here the order of rows matters: a top-down copy would spread row 0's value 1 over all four
    // rows.
    tall.Blit(0, 1, tall.GetSurface(Rect{0, 0, 1, 3}));
    EXPECT_EQ(Pixels(tall), (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003}));
}

// ---- change counting -------------------------------------------------------

TEST(SurfaceVersion, EveryChangeCounts)
{
    // Blit and AlphaBlend count even though the other bitmap is new and fully clear. GetImage
    // counts on a non-const bitmap without any write, whereas the call through a const reference
    // further down does not.
    const std::pair<const char*, std::function<void(Bitmap&, const Bitmap&)>> changes[] = {
        {"Clear", [](Bitmap& b, const Bitmap&) { b.Clear(0xFF00FF00); }},
        {"Clear alpha", [](Bitmap& b, const Bitmap&) { b.Clear(0x80000000, kClearAlpha); }},
        {"Blit", [](Bitmap& b, const Bitmap& o) { b.Blit(1, 1, o); }},
        {"SetPixel", [](Bitmap& b, const Bitmap&) { b.SetPixel(0, 0, 1); }},
        {"AlphaBlend", [](Bitmap& b, const Bitmap& o) { AlphaBlend(0, 0, b, o); }},
        {"GetImage", [](Bitmap& b, const Bitmap&) { b.GetImage(); }},
        {"SetImage", [](Bitmap& b, const Bitmap&) { b.SetImage(2, 2, PixelFormat::ARGB8888()); }},
        {"ResizeImage", [](Bitmap& b, const Bitmap&) { b.ResizeImage(8, 8, true); }},
        {"ReformatImage", [](Bitmap& b, const Bitmap&) { b.ReformatImage(PixelFormat::RGB565()); }},
        {"QuantizeImage", [](Bitmap& b, const Bitmap&) { b.QuantizeImage(4); }},
    };
    for (const auto& [label, change] : changes) {
        // A new bitmap per entry keeps one change from hiding another. The check asks for a higher
        // version, not for a step of one, so an operation may count several times.
        Bitmap b(4, 4, PixelFormat::ARGB8888());
        const Bitmap other(2, 2, PixelFormat::ARGB8888());
        const uint32_t before = b.GetVersion();
        change(b, other);
        EXPECT_GT(b.GetVersion(), before) << label;
    }

    // Reading, and writing elsewhere, leaves the version alone.
    Bitmap b(4, 4, PixelFormat::ARGB8888());
    Bitmap elsewhere(4, 4, PixelFormat::ARGB8888());
    const uint32_t before = b.GetVersion();
    const Bitmap& reader = b;
    (void)reader.GetPixel(1, 1);
    (void)reader.GetImage();
    elsewhere.Blit(0, 0, b);
    Bitmap* copy = b.GetBitmap(Rect{0, 0, 2, 2});
    copy->Release();
    EXPECT_EQ(b.GetVersion(), before);
}

// ---- Bitmap ------------------------------------------------------------------

TEST(BitmapImage, RowsArePaddedAndCopiedWithTheSourcePitch)
{
    // Two rows of three RGB888 pixels, each source row padded to 16 bytes.
    std::vector<uint8_t> pixels(32, 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Source rows start 16 bytes apart though their pixels fill 9; the other 7 keep 0xEE,
            // which would show up in the second row if the pitch were ignored.
            uint8_t* p = &pixels[static_cast<size_t>(y * 16 + x * 3)];
            p[0] = static_cast<uint8_t>(x);      // blue
            p[1] = static_cast<uint8_t>(y);      // green
            p[2] = static_cast<uint8_t>(10 + x); // red
        }
    Bitmap b;
    b.SetImage(3, 2, PixelFormat::RGB888(), pixels.data(), 16);
    // The bitmap keeps its own pitch: 9 bytes per row round up to a multiple of 4, which is 12.
    EXPECT_EQ(b.GetPitch(), 12);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.GetPixel(x, y), 0xFF000000u | static_cast<uint32_t>(10 + x) << 16 |
                                            static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x));

    // Tightly packed source rows (pitch 0).
    const uint16_t packed[3] = {0xF800, 0x07E0, 0x001F};
    b.SetImage(3, 1, PixelFormat::RGB565(), packed);
    EXPECT_EQ(b.GetPitch(), 8);
    EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(BitmapImage, RefusesAbsurdSizesAndFormats)
{
    Bitmap b(2, 2, PixelFormat::ARGB8888());
    b.Clear(0xFF123456);
    // Each side is tried negative and one above the limit on its own, then both large together.
    // One bitmap serves all refusals, so each must throw before it touches the existing picture.
    const std::pair<int, int> sizes[] = {
        {-1, 4}, {4, -1}, {kMaxImageSide + 1, 1}, {1, kMaxImageSide + 1}, {8192, 8193}, {kMaxImageSide, kMaxImageSide},
    };
    for (auto [w, h] : sizes) {
        EXPECT_THROW(b.SetImage(w, h, PixelFormat::ARGB8888()), Exception) << w << "x" << h;
        EXPECT_THROW(b.ResizeImage(w, h, false), Exception) << w << "x" << h;
    }
    EXPECT_THROW(b.SetImage(2, 2, PixelFormat()), Exception);
    EXPECT_THROW(b.ReformatImage(PixelFormat::Indexed8({})), Exception);
    // Refused requests leave the picture as it was.
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(Pixels(b), std::vector<uint32_t>(4, 0xFF123456));
}

TEST(BitmapResize, NearestCopiesPixelsExactly)
{
    Bitmap b(2, 2, PixelFormat::Indexed8(kPalette));
    // Puts each palette entry in one pixel, clear ones included. Nearest scaling makes no new
    // colours, so the indexed format can stay as it is.
    Fill(b, [](int x, int y) { return kPalette[static_cast<size_t>(y * 2 + x)]; });
    b.ResizeImage(4, 4, false);
    ASSERT_EQ(b.GetFormat(), PixelFormat::Indexed8(kPalette));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.GetPixel(x, y), kPalette[static_cast<size_t>((y / 2) * 2 + x / 2)]);

    Bitmap big(4, 4, PixelFormat::ARGB8888());
    Fill(big, Marker);
    // Halving puts the centre of target column 0 at (0 + 0.5) * 2 = 1 and of column 1 at 3, hence
    // source columns 1 and 3; rows work the same way.
    big.ResizeImage(2, 2, false);
    // Each destination pixel takes the source pixel under its centre.
    EXPECT_EQ(Pixels(big), (std::vector<uint32_t>{Marker(1, 1), Marker(3, 1), Marker(1, 3), Marker(3, 3)}));
}

TEST(BitmapResize, FilteredAveragesWhenShrinkingAndInterpolatesWhenGrowing)
{
    // A checkerboard of clear black and opaque white: every channel, alpha
    // included, averages to 127.5, which rounds up.
    Bitmap checker(4, 4, PixelFormat::ARGB8888());
    // Each 2x2 block holds two white and two clear pixels. Colour is averaged without weighting by
    // alpha; weighting would keep white at 0xFF instead of 0x80.
    Fill(checker, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0x00000000u; });
    checker.ResizeImage(2, 2, true);
    EXPECT_EQ(Pixels(checker), std::vector<uint32_t>(4, 0x80808080));

    // 3 -> 2: each output covers one and a half inputs.
    Bitmap three(3, 1, PixelFormat::RGB888());
    Fill(three, [](int x, int) { return x == 1 ? 0xFFFFFFFFu : 0xFF000000u; });
    // Output 0 takes all of pixel 0 and half of pixel 1: 0.5 * 255 / 1.5 = 85, or 0x55. Output 1
    // mirrors it.
    three.ResizeImage(2, 1, true);
    EXPECT_EQ(Pixels(three), std::vector<uint32_t>(2, 0xFF555555));

    // 2 -> 4: centres at -0.25, 0.25, 0.75, 1.25 source pixels, edges held.
    Bitmap two(2, 1, PixelFormat::RGB888());
    Fill(two, [](int x, int) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    two.ResizeImage(4, 2, true);
    // 0.25 * 255 is 63.75, rounded to 0x40, and 0.75 * 255 is 191.25, rounded to 0xBF. The outer
    // centres fall past the edge pixels and take their values. Height grows from one row to two,
    // so the row appears twice.
    const std::vector<uint32_t> row = {0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF};
    std::vector<uint32_t> both(row);
    both.insert(both.end(), row.begin(), row.end());
    EXPECT_EQ(Pixels(two), both);

    Bitmap gone(3, 3, PixelFormat::ARGB8888());
    gone.ResizeImage(0, 5, true);
    EXPECT_TRUE(gone.IsEmpty());
}

TEST(BitmapReformat, ConvertsEveryPixel)
{
    Bitmap b(3, 2, PixelFormat::ARGB8888());
    // White and blue use channel values of 0 or 255, which RGB565 keeps exactly, so the visible
    // loss is the 0x80 alpha.
    Fill(b, [](int x, int y) { return x == y ? 0x80FFFFFFu : 0xFF0000FFu; });
    b.ReformatImage(PixelFormat::RGB565());
    EXPECT_EQ(b.GetFormat(), PixelFormat::RGB565());
    EXPECT_EQ(b.GetPitch(), 8);
    EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF,
                                                 0xFF0000FF}));
}

TEST(BitmapQuantize, FewColoursAreKeptExactly)
{
    // The first and last colours differ by one step of blue, and one entry is fully clear, so near
    // matches must not be merged.
    const uint32_t colors[] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFFF0000, 0xFF102031};
    Bitmap b(8, 8, PixelFormat::ARGB8888());
    Fill(b, [&](int x, int y) { return colors[(x * 3 + y) % 5]; });
    const std::vector<uint32_t> before = Pixels(b);
    b.QuantizeImage(5);
    ASSERT_TRUE(b.GetFormat().IsIndexed());
    EXPECT_EQ(b.GetFormat().palette.size(), 5u);
    EXPECT_EQ(Pixels(b), before);
}

TEST(BitmapQuantize, ReducesToAtMostTheAskedNumber)
{
    // Two clusters of slightly different colours: reds on the left, blues on
    // the right. Two entries must separate them.
    Bitmap b(16, 16, PixelFormat::RGB888());
    Fill(b, [](int x, int y) {
        // Jitter runs from 0 to 7, so channels within a cluster differ by at most 7. An entry
        // averaged from one cluster stays within the limit of 8 below, while a colour sent to the
        // other cluster would be off by well over 100.
        const uint32_t jitter = static_cast<uint32_t>((x * 7 + y * 3) % 8);
        return x < 8 ? 0xFFC01010u + (jitter << 16) + jitter : 0xFF1010C0u + (jitter << 8) + jitter;
    });
    const std::vector<uint32_t> before = Pixels(b);
    b.QuantizeImage(2);
    ASSERT_TRUE(b.GetFormat().IsIndexed());
    ASSERT_LE(b.GetFormat().palette.size(), 2u);
    const std::vector<uint32_t> after = Pixels(b);
    for (size_t i = 0; i < before.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int was = static_cast<int>((before[i] >> shift) & 0xFF);
            const int now = static_cast<int>((after[i] >> shift) & 0xFF);
            EXPECT_LE(std::abs(was - now), 8) << "pixel " << i;
        }

    // A gradient of 1024 colours into 16: each pixel takes its nearest entry.
    Bitmap g(32, 32, PixelFormat::ARGB8888());
    Fill(g, [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 8) << 8;
    });
    const std::vector<uint32_t> original = Pixels(g);
    g.QuantizeImage(16);
    const PixelFormat& format = g.GetFormat();
    ASSERT_LE(format.palette.size(), 16u);
    EXPECT_GE(format.palette.size(), 8u); // a real reduction, not a collapse
    // The palette itself is not fixed by the test; what must hold is that the stored pixel equals
    // the entry FromARGB picks for the original colour from that same palette.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(g.GetPixel(x, y), format.palette[format.FromARGB(original[static_cast<size_t>(y * 32 + x)])]);
}

TEST(BitmapCopy, GetBitmapCopiesTheClippedRectangle)
{
    Bitmap b(4, 3, PixelFormat::RGB888());
    Fill(b, Marker);
    Bitmap* part = b.GetBitmap(Rect{2, 1, 5, 5});
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetRefCount(), 1);
    EXPECT_EQ(part->GetFormat(), PixelFormat::RGB888());
    EXPECT_EQ(Pixels(*part), (std::vector<uint32_t>{Marker(2, 1), Marker(3, 1), Marker(2, 2), Marker(3, 2)}));
    part->Clear(0xFF000000); // a copy, not a view
    EXPECT_EQ(b.GetPixel(2, 1), Marker(2, 1));
    part->Release();

    // A rectangle wholly outside yields an empty bitmap and not a null pointer, so the caller has
    // a reference to release here as well.
    Bitmap* none = b.GetBitmap(Rect{10, 10, 2, 2});
    EXPECT_TRUE(none->IsEmpty());
    none->Release();
}

} // namespace
