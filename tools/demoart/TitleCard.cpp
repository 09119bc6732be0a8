#include "TitleCard.h"

namespace demoart {

using art::Hex;
using art::Paint;
using art::Path;

namespace {

// Centres one line of text horizontally on the card, `z` canvas pixels to
// one of the card's.
void Centred(art::Canvas& card, float z, const art::Font& font, const char* text, float size, float baseline,
             const Paint& paint)
{
    const art::TextMetrics m = font.Measure(text, size * z);
    card.Fill(font.Outline(text, size * z, (kTitleCardSide * z - m.advance) / 2, baseline * z), paint);
}

} // namespace

art::Canvas DrawTitleCard(const art::Font& titleFont, const art::Font& subtitleFont, int zoom)
{
    // Laid out in the card's pixels at 1 x; every length passes through z.
    const float z = static_cast<float>(zoom);
    constexpr float side = kTitleCardSide;
    art::Canvas card(kTitleCardSide * zoom, kTitleCardSide * zoom);

    // A soft shadow under the panel, then the panel in a cool gradient.
    art::Canvas shadow(kTitleCardSide * zoom, kTitleCardSide * zoom);
    Path outline;
    outline.AddRoundedRect(20 * z, 64 * z, (side - 40) * z, (side - 128) * z, 18 * z);
    shadow.Fill(outline.Transformed(art::Affine::Translate(0, 6 * z)), Hex(0x000000, 0.6f));
    shadow.Blur(6 * z);
    card.Draw(shadow, 0, 0);
    card.Fill(outline, Paint::Linear({0, 64 * z}, {0, (side - 64) * z},
                                     {{0.0f, Hex(0x2d4f7c)}, {0.55f, Hex(0x1a2d4a)}, {1.0f, Hex(0x0e1a2c)}}));
    Path frame;
    frame.AddRoundedRect(24 * z, 68 * z, (side - 48) * z, (side - 136) * z, 15 * z);
    Path inner;
    inner.AddRoundedRect(26 * z, 70 * z, (side - 52) * z, (side - 140) * z, 13 * z);
    frame.Append(inner.Reversed());
    card.Fill(frame, Hex(0xc9d8ee, 0.8f));

    Centred(card, z, titleFont, "QUILLOMERE", 27, 126,
            Paint::Linear({0, 104 * z}, {0, 128 * z}, {{0.0f, Hex(0xffffff)}, {1.0f, Hex(0xb8cde8)}}));
    Centred(card, z, subtitleFont, "a Plenor example", 15, 156, Hex(0xe8c77a));
    return card;
}

} // namespace demoart
