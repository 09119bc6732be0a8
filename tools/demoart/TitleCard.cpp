#include "TitleCard.h"

namespace demoart {

using art::Hex;
using art::Paint;
using art::Path;

namespace {

// Centres one line of text horizontally on the card.
void Centred(art::Canvas& card, const art::Font& font, const char* text, float size, float baseline,
             const Paint& paint)
{
    const art::TextMetrics m = font.Measure(text, size);
    card.Fill(font.Outline(text, size, (kTitleCardSide - m.advance) / 2, baseline), paint);
}

} // namespace

art::Canvas DrawTitleCard(const art::Font& titleFont, const art::Font& subtitleFont)
{
    constexpr float side = kTitleCardSide;
    art::Canvas card(kTitleCardSide, kTitleCardSide);

    // A soft shadow under the panel, then the panel in a cool gradient.
    art::Canvas shadow(kTitleCardSide, kTitleCardSide);
    Path outline;
    outline.AddRoundedRect(20, 64, side - 40, side - 128, 18);
    shadow.Fill(outline.Transformed(art::Affine::Translate(0, 6)), Hex(0x000000, 0.6f));
    shadow.Blur(6);
    card.Draw(shadow, 0, 0);
    card.Fill(outline, Paint::Linear({0, 64}, {0, side - 64},
                                     {{0.0f, Hex(0x2d4f7c)}, {0.55f, Hex(0x1a2d4a)}, {1.0f, Hex(0x0e1a2c)}}));
    Path frame;
    frame.AddRoundedRect(24, 68, side - 48, side - 136, 15);
    Path inner;
    inner.AddRoundedRect(26, 70, side - 52, side - 140, 13);
    frame.Append(inner.Reversed());
    card.Fill(frame, Hex(0xc9d8ee, 0.8f));

    Centred(card, titleFont, "QUILLOMERE", 27, 126,
            Paint::Linear({0, 104}, {0, 128}, {{0.0f, Hex(0xffffff)}, {1.0f, Hex(0xb8cde8)}}));
    Centred(card, subtitleFont, "a Plenor example", 15, 156, Hex(0xe8c77a));
    return card;
}

} // namespace demoart
