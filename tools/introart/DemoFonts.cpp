/*
 * Pairs each face with a fixed style and the characters of its texts to build a strip, and redraws
 * a strip at a higher zoom on request. A font keeps what the redraw needs: the strip, its face and
 * its file name.
 */
#include "DemoFonts.h"

#include "base/Palette.h"
#include "reride/PictureVariants.h"

namespace introart {

namespace {

StripStyle TitleStyle()
{
    StripStyle style;
    style.size = 64;
    style.height = 84;
    style.baseline = 64;
    // Size and baseline are captured by value because the style is returned from here. Scaling
    // both by k keeps the gradient on the same part of the letters: it runs from 17.92 to 76.8 at
    // k = 1 and from 35.84 to 153.6 at k = 2.
    style.paint = [size = style.size, baseline = style.baseline](int k) {
        const float s = size * static_cast<float>(k), b = baseline * static_cast<float>(k);
        const float top = b - 0.72f * s;
        return art::Paint::Linear({0, top}, {0, b + 0.2f * s},
                                  {{0.0f, art::Hex(base::kGoldLight)}, {0.45f, art::Hex(base::kGold)},
                                   {0.62f, art::Hex(0xb07d2a)}, {1.0f, art::Hex(base::kGoldLight)}});
    };
    style.spaceWidth = 20;
    style.spacing = 1;
    return style;
}

StripStyle LabelStyle()
{
    StripStyle style;
    style.size = 15;
    style.height = 20;
    style.baseline = 15;
    style.spaceWidth = 10;
    style.spacing = 3;
    return style;
}

StripStyle CaptionStyle()
{
    StripStyle style;
    style.size = 24;
    style.height = 32;
    style.baseline = 24;
    style.spaceWidth = 8;
    style.spacing = 1;
    return style;
}

DemoFont Make(const art::Font& face, const StripStyle& style, const std::vector<std::string>& texts,
              const std::string& file)
{
    DemoFont font;
    font.strip = std::make_unique<FontStrip>(face, style, FontStrip::CharsetOf(texts));
    font.file = file;
    // Only the address is kept, so the face must outlive the font for DrawFinerStrip to use it.
    font.face = &face;
    return font;
}

} // namespace

void DrawFinerStrip(const DemoFont& font, int k, reride::Bitmap& finer)
{
    font.strip->DrawFiner(*font.face, k, finer);
    CheckFinerStrip(font.strip->GetPicture(), finer, k, font.strip->GetCharset(), reride::PictureVariantName(font.file, k));
}

DemoFonts MakeDemoFonts(const FontFaces& faces, const DemoTexts& texts, const std::string& packageDirectory)
{
    DemoFonts fonts;
    // The names are joined without a separator, so the directory must end in a slash.
    fonts.title = Make(faces.serif, TitleStyle(), texts.title, packageDirectory + "title.png");
    fonts.label = Make(faces.sansBold, LabelStyle(), texts.label, packageDirectory + "label.png");
    fonts.caption = Make(faces.serifItalic, CaptionStyle(), texts.caption, packageDirectory + "caption.png");
    return fonts;
}

} // namespace introart
