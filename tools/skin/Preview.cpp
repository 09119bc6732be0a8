/*
 * Builds a still picture of the skin in use from its description and the picture files in its
 * directory. ComposePreview paints onto one Screen, and each layer covers the ones before it:
 * background, panel, knob, keys, lamp, text, glass and cursor, so that order must be kept. Most
 * pictures are copied whole except for a key colour, while the glass is stretched and blended by
 * its alpha. Text goes through glyph strips that write straight into the same pixels.
 */
#include "skin/Preview.h"

#include <algorithm>
#include <cmath>

#include "skin/Layout.h"
#include "skin/PictureFiles.h"

namespace skin {

namespace {

// Holds three bytes a pixel, row by row, and starts out black.
class Screen {
public:
    Screen() : rgb_(static_cast<size_t>(kScreenW) * kScreenH * 3, 0) {}

    // Every pixel of the picture except those of the key colour.
    void Keyed(const RgbaPicture& p, int x, int y, uint32_t key)
    {
        for (int j = 0; j < p.height; ++j)
            for (int i = 0; i < p.width; ++i) {
                const uint8_t* s = p.At(i, j);
                // Only the colour is compared, and the picture's alpha plays no part.
                if ((static_cast<uint32_t>(s[0]) << 16 | s[1] << 8 | s[2]) != key)
                    Put(x + i, y + j, s[0], s[1], s[2]);
            }
    }

    // The picture stretched over the inclusive rectangle, blended by its alpha.
    void Blend(const RgbaPicture& p, const Rect& onto)
    {
        for (int j = 0; j < onto.h; ++j)
            for (int i = 0; i < onto.w; ++i) {
                // Pixel centres are matched, not corners. Stretching 100 pixels over 200, column 0
                // falls at 0.5 * 100 / 200 - 0.5 = -0.25.
                const float u = (i + 0.5f) * p.width / onto.w - 0.5f, v = (j + 0.5f) * p.height / onto.h - 0.5f;
                // A plain cast would turn -0.25 into 0 and make the fraction negative; floor gives
                // -1 and a fraction of 0.75, and the clamp below repeats the edge pixel.
                const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
                const float fu = u - u0, fv = v - v0;
                float c[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const int su = std::clamp(u0 + (k & 1), 0, p.width - 1), sv = std::clamp(v0 + (k >> 1), 0, p.height - 1);
                    // Bit 0 of k picks the right column and bit 1 the lower row; the four weights
                    // add up to 1.
                    const float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                    for (int n = 0; n < 4; ++n)
                        c[n] += p.At(su, sv)[n] * wgt;
                }
                const int x = onto.x + i, y = onto.y + j;
                // Clipping here leaves the stretch unchanged: kGlass1 starts at row -30, so its
                // first 30 rows are dropped, not squeezed.
                if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH)
                    continue;
                uint8_t* d = &rgb_[(static_cast<size_t>(y) * kScreenW + x) * 3];
                const float a = c[3] / 255;
                for (int n = 0; n < 3; ++n)
                    d[n] = static_cast<uint8_t>(std::lround(d[n] * (1 - a) + c[n] * a));
            }
    }

    std::vector<uint8_t>& Rgb() { return rgb_; }

    RgbaPicture Result() const
    {
        RgbaPicture out{kScreenW, kScreenH, std::vector<uint8_t>(static_cast<size_t>(kScreenW) * kScreenH * 4, 255)};
        // The buffer was filled with 255 and only three bytes of each four are copied, so the
        // result is fully opaque.
        for (size_t i = 0; i < static_cast<size_t>(kScreenW) * kScreenH; ++i)
            std::copy_n(&rgb_[i * 3], 3, &out.pixels[i * 4]);
        return out;
    }

private:
    void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        // Without this test a column of -1 would land on the last pixel of the row above.
        if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH)
            return;
        uint8_t* d = &rgb_[(static_cast<size_t>(y) * kScreenW + x) * 3];
        d[0] = r;
        d[1] = g;
        d[2] = b;
    }

    std::vector<uint8_t> rgb_;
};

GlyphStrip LoadStrip(const SkinDescription& skin, const std::string& directory, int ord)
{
    const FontEntry* f = skin.Font(ord);
    // An unknown font number yields a strip of one transparent pixel, so callers need no null
    // check.
    if (!f)
        return GlyphStrip({1, 1, {0, 0, 0, 0}}, "", 0, 0);
    return GlyphStrip(LoadPicture(directory + "/" + f->file), f->charset, f->spw, f->spc);
}

void DrawPage(Screen& screen, const SkinDescription& skin, const std::string& directory, const TextSection* text,
              int page)
{
    // A missing section or page draws nothing, which also covers a section with no pages.
    if (!text || page >= static_cast<int>(text->pages.size()))
        return;
    const GlyphStrip font = LoadStrip(skin, directory, text->fontord);
    int y = text->blty;
    for (const TextLine& line : text->pages[page]) {
        // `wrap` is a count of leading spaces, so the indent is as wide as the font makes it.
        font.Draw(screen.Rgb(), kScreenW, kScreenH, text->bltx, y, std::string(line.wrap, ' ') + line.text, line.color);
        y += font.GetHeight();
    }
}

} // namespace

RgbaPicture ComposePreview(const SkinDescription& skin, const std::string& directory)
{
    auto load = [&](const std::string& name) { return LoadPicture(directory + "/" + name); };
    Screen screen;
    // This key is one above the largest 24-bit colour, so nothing matches and the whole background
    // is copied.
    screen.Keyed(load("backgrnd_nofx.jpg"), 0, 0, 0x1000000);
    screen.Keyed(load("main_panel.png"), 0, 0, kColorKey);

    const KnobSection& k = skin.knob;
    // Multiplying first matters in whole numbers: 48 images give 48 * 2 / 3 = 32, while 2 / 3
    // alone would be 0. The index stays below the size for any list that is not empty.
    if (!k.images.empty())
        screen.Keyed(load(k.images[k.images.size() * 2 / 3].name), k.bltx, k.blty, k.colorkey);
    const std::vector<ButtonEntry>& buttons = skin.buttons.entries;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ButtonEntry& b = buttons[i];
        // Entries are in Action order, so the index names the key. Two keys are painted, play
        // glowing and the information key pressed; the rest keep their look from the panel.
        if (i == kPlay)
            screen.Keyed(load(b.glow), b.bltx, b.blty, skin.buttons.colorkey);
        if (i == kInfoToggle)
            screen.Keyed(load(b.pressed), b.bltx, b.blty, skin.buttons.colorkey);
    }
    if (skin.indicators.entries.size() > kPlaying) {
        const IndicatorEntry& lamp = skin.indicators.entries[kPlaying];
        screen.Keyed(load(lamp.file), lamp.posx, lamp.posy, skin.indicators.colorkey);
    }

    const GlyphStrip time = LoadStrip(skin, directory, 1);
    time.Draw(screen.Rgb(), kScreenW, kScreenH, kTimeText.x, kTimeText.y, "03:27", 0xffffff);
    for (const char* name : {"titles", "authors", "tracknums"})
        DrawPage(screen, skin, directory, skin.Text(name), 0);
    DrawPage(screen, skin, directory, skin.Text("infos"), 0);

    // The highlights come after the text so that they lie over it as well.
    screen.Blend(load("glass1.png"), kGlass1);
    screen.Blend(load("glass2.png"), kGlass2);
    // Only x and y are used; with too few buttons the cursor goes to the top left corner.
    const Rect play = {buttons.size() > kPlay ? buttons[kPlay].xs + 17 : 0,
                       buttons.size() > kPlay ? buttons[kPlay].ys + 20 : 0, 0, 0};
    screen.Keyed(load("cursor.png"), play.x, play.y, kColorKey);
    return screen.Result();
}

} // namespace skin
