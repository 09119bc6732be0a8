// Keying pictures out with the colour key, and the key a picture drawn finer
// must keep: the player lays out and hit-tests with the pictures at 1 x and
// shows the finer ones in their place.
#include <gtest/gtest.h>

#include <functional>

#include "skin/Keying.h"
#include "skin/Layout.h"

namespace skin {
namespace {

constexpr uint8_t kKeyRgb[3] = {kColorKey >> 16 & 255, kColorKey >> 8 & 255, kColorKey & 255};

TEST(KeyingTest, RecognisesPinkButNotTheKeyOrThePalette)
{
    const struct {
        uint8_t rgb[3];
        bool pink;
    } cases[] = {
        {{255, 0, 255}, false},  {{250, 0, 250}, true},    {{255, 40, 230}, true},   {{190, 70, 200}, true},
        {{0xd6, 0xa0, 0x40}, false}, {{0x62, 0xb7, 0xbd}, false}, {{255, 255, 255}, false}, {{128, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNearKey(c.rgb), c.pink) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
        EXPECT_EQ(IsKey(c.rgb), c.rgb[0] == 255 && c.rgb[1] == 0 && c.rgb[2] == 255);
    }
}

TEST(KeyingTest, SoftEdgesGoDarkNotPink)
{
    art::Canvas disc(24, 24);
    art::Path p;
    p.AddCircle(12, 12, 8.3f);
    const art::Mask shape = disc.Cover(p);
    disc.Fill(shape, art::Hex(0xf7de98));
    const RgbaPicture keyed = KeyOut(disc, 0, 0, shape);
    int key = 0;
    for (int y = 0; y < keyed.height; ++y)
        for (int x = 0; x < keyed.width; ++x) {
            const uint8_t* px = keyed.At(x, y);
            EXPECT_FALSE(IsNearKey(px)) << x << "," << y;
            key += IsKey(px);
            // Every pixel the disc touches enough to keep is opaque colour, never the key.
            if (shape.At(x, y) >= kSolidCoverage) {
                EXPECT_FALSE(IsKey(px)) << x << "," << y;
            }
        }
    EXPECT_GT(key, 0);
}

// A picture `scale` times finer than a 12 x 12 one, drawn in gold where
// `drawn` says (in the fine picture's own pixels) and keyed out elsewhere.
RgbaPicture Picture(int scale, const std::function<bool(int, int)>& drawn)
{
    RgbaPicture p{12 * scale, 12 * scale, {}};
    p.pixels.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t* px = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
            const bool in = drawn(x, y);
            px[0] = in ? 0xd6 : kKeyRgb[0];
            px[1] = in ? 0xa0 : kKeyRgb[1];
            px[2] = in ? 0x40 : kKeyRgb[2];
            px[3] = 255;
        }
    return p;
}

// A square over pixels 3..8 of the 12 x 12 picture, at the scale, its edges
// moved out by `grow` fine pixels and the whole moved right by `shift`.
std::function<bool(int, int)> Square(int scale, int grow, int shift = 0)
{
    return [=](int x, int y) {
        const int from = 3 * scale - grow, to = 9 * scale + grow;
        return x - shift >= from && x - shift < to && y >= from && y < to;
    };
}

enum class Expect { kKept, kBrokenWhereDrawn, kBrokenWhereKeyed, kBroken };

struct FinerCase {
    const char* what;
    std::function<bool(int, int)> drawn; // in pixels of the picture three times finer
    Expect expect;
};

TEST(KeyingTest, AFinerPictureKeepsTheKeyWhereItIsBeyondDoubt)
{
    const RgbaPicture one = Picture(1, Square(1, 0));
    const FinerCase cases[] = {
        {"the same square", Square(3, 0), Expect::kKept},
        {"its edges a fine pixel further out", Square(3, 1), Expect::kKept},
        {"its edges two fine pixels further in", Square(3, -2), Expect::kKept},
        {"moved by two pixels", Square(3, 0, 6), Expect::kBroken},
        {"grown by two pixels", Square(3, 6), Expect::kBrokenWhereKeyed},
        {"with a hole in the middle", [](int x, int y) { return Square(3, 0)(x, y) && !(x == 16 && y == 16); },
         Expect::kBrokenWhereDrawn},
        {"with a dot in the open", [](int x, int y) { return Square(3, 0)(x, y) || (x == 4 && y == 30); },
         Expect::kBrokenWhereKeyed},
        {"with a dot on the border, where nothing is judged",
         [](int x, int y) { return Square(3, 0)(x, y) || (x == 0 && y == 13); }, Expect::kKept},
    };
    for (const FinerCase& c : cases) {
        const std::optional<KeyBreak> broken = FindKeyBreak(one, Picture(3, c.drawn), 3);
        EXPECT_EQ(broken.has_value(), c.expect != Expect::kKept) << c.what;
        if (broken && c.expect == Expect::kBrokenWhereDrawn) {
            EXPECT_TRUE(broken->drawn) << c.what;
        }
        if (broken && c.expect == Expect::kBrokenWhereKeyed) {
            EXPECT_FALSE(broken->drawn) << c.what;
        }
    }
}

// Shapes like the panel's, keyed at 1 x and at a zoom from the same outline:
// the finer pictures follow the outline within the coarse pixels and keep
// the key wherever the coarse picture is sure of it.
TEST(KeyingTest, ShapesKeyedAtEveryZoomKeepTheKey)
{
    const struct {
        float cx, cy, radius, corner; // corner 0: a disc, else a rounded square
    } shapes[] = {
        {12.0f, 12.0f, 8.3f, 0},    {12.4f, 11.7f, 5.2f, 0},  {11.5f, 12.5f, 9.9f, 0},
        {12.2f, 12.6f, 7.5f, 2.5f}, {12.0f, 11.3f, 9.0f, 6.0f},
    };
    for (const auto& s : shapes)
        for (const int k : {2, 3}) {
            auto keyed = [&](int zoom) {
                art::Canvas canvas(24 * zoom, 24 * zoom);
                art::Path p;
                if (s.corner == 0)
                    p.AddCircle(s.cx * zoom, s.cy * zoom, s.radius * zoom);
                else
                    p.AddRoundedRect((s.cx - s.radius) * zoom, (s.cy - s.radius) * zoom, 2 * s.radius * zoom,
                                     2 * s.radius * zoom, s.corner * zoom);
                const art::Mask shape = canvas.Cover(p);
                canvas.Fill(shape, art::Hex(0x1f4b68));
                return KeyOut(canvas, 0, 0, shape);
            };
            const std::optional<KeyBreak> broken = FindKeyBreak(keyed(1), keyed(k), k);
            EXPECT_FALSE(broken) << s.cx << "," << s.cy << " r " << s.radius << " at " << k << " x: around "
                                 << broken.value_or(KeyBreak{}).x << "," << broken.value_or(KeyBreak{}).y;
        }
}

} // namespace
} // namespace skin
