// The finer pictures against those at 1 x: the player lays out and hit-tests
// with the pictures at 1 x and shows the finer ones in their place, so each
// must be the same drawing - the same size times its zoom, the key where the
// coarse one has it, the same colours when seen at 1 x - only with more detail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DrawnSkin.h"
#include "skin/Keying.h"
#include "skin/PictureFiles.h"
#include "skin/Skin.h"
#include "skin/Zoom.h"

namespace skin {
namespace {

// How a finer picture, box filtered down to 1 x, differs from the picture at
// 1 x, in 8-bit levels of its worst channel, over the pixels that are drawn
// in both beyond doubt (of keyed pictures: the pixel and its neighbours), or
// over all of them, premultiplied, for pictures with alpha.
struct Agreement {
    double mean = 0;   // average difference
    double farOff = 0; // share of the pixels more than kFarOff levels apart
    int compared = 0;
};

constexpr double kFarOff = 48;

Agreement Compare(const RgbaPicture& one, const RgbaPicture& finer, int k, bool keyed)
{
    Agreement a;
    double sum = 0;
    int far = 0;
    for (int y = 1; y + 1 < one.height; ++y)
        for (int x = 1; x + 1 < one.width; ++x) {
            bool sure = true;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    sure = sure && !(keyed && IsKey(one.At(x + i, y + j)));
            if (!sure)
                continue;
            double box[4] = {0, 0, 0, 0};
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const uint8_t* p = finer.At(x * k + i, y * k + j);
                    const double alpha = keyed ? 1 : p[3] / 255.0;
                    for (int c = 0; c < 3; ++c)
                        box[c] += p[c] * alpha;
                    box[3] += 255 * alpha;
                }
            const uint8_t* q = one.At(x, y);
            const double alpha = keyed ? 1 : q[3] / 255.0;
            double worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(box[c] / (k * k) - (c < 3 ? q[c] * alpha : 255 * alpha)));
            sum += worst;
            far += worst > kFarOff;
            ++a.compared;
        }
    if (a.compared > 0) {
        a.mean = sum / a.compared;
        a.farOff = static_cast<double>(far) / a.compared;
    }
    return a;
}

// How far a finer picture may stray: drawn finer, edges that coincide in
// the coarse picture stop bleeding into each other, and hairlines keep their
// own width, so each kind of picture has its own allowance.
struct Kind {
    const char* what;
    std::vector<std::string> files;
    bool keyed;
    double mean; // largest average difference allowed
};

std::vector<Kind> Kinds()
{
    std::vector<std::string> keys, knob, lamps;
    for (const ButtonPlace& b : kButtons) {
        keys.push_back(GlowFile(b));
        keys.push_back(PressedFile(b));
    }
    for (int i = 0; i < kKnobImages; ++i)
        knob.push_back(KnobFile(i));
    for (const LampPlace& lamp : kLamps)
        lamps.push_back(LampFile(lamp));
    return {
        {"the panel", {kPanelFile}, true, 2.0},
        {"the keys", keys, true, 2.5},
        {"the knob", knob, true, 3.0},
        {"the lamps", lamps, true, 4.5},
        {"the pointer", {kCursorFile}, true, 2.5},
        {"the glass", {kGlass1File, kGlass2File}, false, 0.4},
    };
}

class FinerPictureTest : public testing::Test {
protected:
    static RgbaPicture Load(const std::string& name)
    {
        return LoadPicture(DrawnSkin::Get().Directory() + "/" + name);
    }
    // check(kind, picture at 1 x, zoom, finer picture's name, finer picture)
    // for every finer picture of the skin.
    template <typename Check>
    static void ForEachFiner(Check check)
    {
        for (const Kind& kind : Kinds())
            for (const std::string& name : kind.files) {
                const RgbaPicture one = Load(name);
                for (const int k : kZooms)
                    if (k > 1)
                        check(kind, one, k, ZoomedFile(name, k), Load(ZoomedFile(name, k)));
            }
    }
};

TEST_F(FinerPictureTest, EachIsItsZoomTimesTheSizeAndKeepsTheKey)
{
    ForEachFiner([](const Kind& kind, const RgbaPicture& one, int k, const std::string& finerName,
                    const RgbaPicture& finer) {
        ASSERT_EQ(finer.width, k * one.width) << finerName;
        ASSERT_EQ(finer.height, k * one.height) << finerName;
        if (!kind.keyed)
            return;
        const std::optional<KeyBreak> broken = FindKeyBreak(one, finer, k);
        EXPECT_FALSE(broken) << finerName << " around " << broken.value_or(KeyBreak{}).x << ","
                             << broken.value_or(KeyBreak{}).y;
    });
}

TEST_F(FinerPictureTest, BoxFilteredTo1xEachAgreesWithThePictureAt1x)
{
    ForEachFiner([](const Kind& kind, const RgbaPicture& one, int k, const std::string& finerName,
                    const RgbaPicture& finer) {
        const Agreement a = Compare(one, finer, k, kind.keyed);
        ASSERT_GT(a.compared, one.width * one.height / 8) << finerName;
        EXPECT_LE(a.mean, kind.mean) << kind.what << ": " << finerName;
        EXPECT_LE(a.farOff, 0.01) << kind.what << ": " << finerName;
    });
}

// Drawn from the outlines, not enlarged: where the key's edge crosses a
// pixel at 1 x, the finer picture cuts that pixel's block along the outline
// rather than keying it whole or not at all.
TEST_F(FinerPictureTest, TheKeysEdgeRunsThroughThePixelsAt1x)
{
    for (const char* name : {kPanelFile, kCursorFile}) {
        const RgbaPicture one = Load(name);
        for (const int k : kZooms) {
            if (k == 1)
                continue;
            const RgbaPicture finer = Load(ZoomedFile(name, k));
            int edge = 0, cut = 0;
            for (int y = 0; y + 1 < one.height; ++y)
                for (int x = 0; x + 1 < one.width; ++x) {
                    // A key pixel beside a drawn one, across or down.
                    const bool key = IsKey(one.At(x, y));
                    if (key == IsKey(one.At(x + 1, y)) && key == IsKey(one.At(x, y + 1)))
                        continue;
                    ++edge;
                    int keys = 0;
                    for (int j = 0; j < k; ++j)
                        for (int i = 0; i < k; ++i)
                            keys += IsKey(finer.At(x * k + i, y * k + j));
                    cut += keys > 0 && keys < k * k;
                }
            ASSERT_GT(edge, 0) << name;
            EXPECT_GT(cut, edge / 10) << ZoomedFile(name, k) << ": " << cut << " of " << edge;
        }
    }
}

} // namespace
} // namespace skin
