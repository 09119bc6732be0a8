#include "skin/Skin.h"

#include <array>
#include <cstdio>

#include "skin/Backdrop.h"
#include "skin/Buttons.h"
#include "skin/Cursor.h"
#include "skin/Glass.h"
#include "skin/Keying.h"
#include "skin/Knob.h"
#include "skin/Lamps.h"
#include "skin/Panel.h"
#include "skin/PictureFiles.h"

namespace skin {

namespace {

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

// How the moving parts stand in one picture.
struct Controls {
    std::array<ButtonState, kActionCount> buttons{};
    int knob = kKnobImages - 1;
    int litLamp = -1;
};

// The panel at one zoom, and its parts that take the same shape in several pictures.
struct Board {
    Board(const SkinFonts& fonts, const Zoom& z) : panel(DrawPanelBase(fonts, z)), knob(z) {}

    PanelBase panel;
    KnobCap knob;
};

// The screen rectangle `area` of the panel with its parts drawn as `controls`
// says, at the panel's zoom.
art::Canvas Compose(const Board& board, const Rect& area, const Controls& controls)
{
    const PanelBase& panel = board.panel;
    const Zoom& z = panel.zoom;
    const Rect at = z.Px(area);
    art::Canvas canvas(at.w, at.h);
    canvas.Draw(panel.picture, -at.x, -at.y);
    for (int i = 0; i < kActionCount; ++i) {
        const Rect r = z.Px(ButtonPictureRect(kButtons[i]));
        if (r.Overlaps(at))
            canvas.Draw(DrawButton(kButtons[i], controls.buttons[i], z), r.x - at.x, r.y - at.y);
    }
    const Rect knob = z.Px(kKnobPicture);
    if (knob.Overlaps(at))
        canvas.Draw(board.knob.Draw(KnobAngle(controls.knob)), knob.x - at.x, knob.y - at.y);
    if (controls.litLamp >= 0) {
        const Rect r = z.Px(LampRect(kLamps[controls.litLamp]));
        canvas.Draw(DrawLitLamp(kLamps[controls.litLamp], z), r.x - at.x, r.y - at.y);
    }
    return canvas;
}

RgbaPicture Cut(const Board& board, const Rect& area, const Controls& controls)
{
    const Rect at = board.panel.zoom.Px(area);
    return KeyOut(Compose(board, area, controls), at.x, at.y, board.panel.shape);
}

} // namespace

FontSet::FontSet()
    : sans_(FontPath("DejaVuSans.ttf").c_str()), sansBold_(FontPath("DejaVuSans-Bold.ttf").c_str()),
      serif_(FontPath("DejaVuSerif.ttf").c_str())
{
}

std::vector<FontStrip> DrawFontStrips(const SkinFonts& fonts, const Zoom& z)
{
    // The baselines leave the bottom row clear: the player tints each line
    // of text but that row, which would show descenders untinted white.
    return {DrawOutlineStrip(fonts.sans, 11.0f, 14, 10.0f, kTextCharset, "font_text.png", 4, 1, z), DrawTimeStrip(z),
            DrawOutlineStrip(fonts.serif, 14.0f, 18, 13.0f, kTextCharset, "font_title.png", 5, 1, z)};
}

std::string GlowFile(const ButtonPlace& button)
{
    return std::string("btn_") + button.name + "_glow.png";
}

std::string PressedFile(const ButtonPlace& button)
{
    return std::string("btn_") + button.name + "_pressed.png";
}

std::string KnobFile(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "knob_%02d.png", index);
    return name;
}

std::string LampFile(const LampPlace& lamp)
{
    return std::string("ind_") + lamp.name + ".png";
}

Rect ButtonPictureRect(const ButtonPlace& button)
{
    return {button.cap.x - kButtonHalo, button.cap.y - kButtonHalo, button.cap.w + 2 * kButtonHalo,
            button.cap.h + 2 * kButtonHalo};
}

std::vector<std::string> DrawSkin(const std::string& directory)
{
    std::vector<std::string> names;
    auto save = [&](const RgbaPicture& picture, const std::string& name, bool alpha) {
        (alpha ? SaveRgba : SaveRgb)(picture, directory + "/" + name);
        names.push_back(name);
    };

    const FontSet fontSet;
    const SkinFonts fonts = fontSet.Get();
    // The glyph strips at every zoom: the player cuts each one apart itself
    // and sets finer text with the 1 x strip's widths times the zoom.
    for (const int k : kZooms)
        for (const FontStrip& strip : DrawFontStrips(fonts, Zoom{k}))
            save(strip.picture, strip.file, true);
    // The still background is soft throughout: drawn finer, it shows nothing
    // an enlargement of it would not.
    save(DrawBackdrop(Zoom{}), kBackdropFile, false);

    for (const int k : kZooms) {
        const Zoom z{k};
        const Board board(fonts, z);
        save(Cut(board, kScreen, Controls{}), ZoomedFile(kPanelFile, k), false);
        for (int i = 0; i < kActionCount; ++i) {
            Controls glow, pressed;
            glow.buttons[i] = ButtonState::kGlow;
            pressed.buttons[i] = ButtonState::kPressed;
            save(Cut(board, ButtonPictureRect(kButtons[i]), glow), ZoomedFile(GlowFile(kButtons[i]), k), false);
            save(Cut(board, ButtonPictureRect(kButtons[i]), pressed), ZoomedFile(PressedFile(kButtons[i]), k), false);
        }
        for (int i = 0; i < kKnobImages; ++i) {
            Controls knob;
            knob.knob = i;
            save(Cut(board, kKnobPicture, knob), ZoomedFile(KnobFile(i), k), false);
        }
        for (int i = 0; i < kIndicatorCount; ++i) {
            Controls lit;
            lit.litLamp = i;
            save(Cut(board, LampRect(kLamps[i]), lit), ZoomedFile(LampFile(kLamps[i]), k), false);
        }

        save(DrawCursor(z), ZoomedFile(kCursorFile, k), false);
        save(DrawHeadGlass(z), ZoomedFile(kGlass1File, k), true);
        save(DrawScreenGlass(z), ZoomedFile(kGlass2File, k), true);
    }
    return names;
}

} // namespace skin
