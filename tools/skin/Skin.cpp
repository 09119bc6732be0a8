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

// The screen rectangle `area` of the panel with its parts drawn as `controls` says.
art::Canvas Compose(const PanelBase& panel, const Rect& area, const Controls& controls)
{
    art::Canvas canvas(area.w, area.h);
    canvas.Draw(panel.picture, -area.x, -area.y);
    for (int i = 0; i < kActionCount; ++i) {
        const Rect r = ButtonPictureRect(kButtons[i]);
        if (r.Overlaps(area))
            canvas.Draw(DrawButton(kButtons[i], controls.buttons[i]), r.x - area.x, r.y - area.y);
    }
    if (kKnobPicture.Overlaps(area))
        canvas.Draw(DrawKnob(KnobAngle(controls.knob)), kKnobPicture.x - area.x, kKnobPicture.y - area.y);
    if (controls.litLamp >= 0) {
        const Rect r = LampRect(kLamps[controls.litLamp]);
        canvas.Draw(DrawLitLamp(kLamps[controls.litLamp]), r.x - area.x, r.y - area.y);
    }
    return canvas;
}

RgbaPicture Cut(const PanelBase& panel, const Rect& area, const Controls& controls)
{
    return KeyOut(Compose(panel, area, controls), area.x, area.y, panel.shape);
}

} // namespace

FontSet::FontSet()
    : sans_(FontPath("DejaVuSans.ttf").c_str()), sansBold_(FontPath("DejaVuSans-Bold.ttf").c_str()),
      serif_(FontPath("DejaVuSerif.ttf").c_str())
{
}

std::vector<FontStrip> DrawFontStrips(const SkinFonts& fonts)
{
    // The baselines leave the bottom row clear: the player tints each line
    // of text but that row, which would show descenders untinted white.
    return {DrawOutlineStrip(fonts.sans, 11.0f, 14, 10.0f, kTextCharset, "font_text.png", 4, 1), DrawTimeStrip(),
            DrawOutlineStrip(fonts.serif, 14.0f, 18, 13.0f, kTextCharset, "font_title.png", 5, 1)};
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
    for (const FontStrip& strip : DrawFontStrips(fonts))
        save(strip.picture, strip.file, true);

    const PanelBase panel = DrawPanelBase(fonts);
    save(Cut(panel, kScreen, Controls{}), kPanelFile, false);
    for (int i = 0; i < kActionCount; ++i) {
        Controls glow, pressed;
        glow.buttons[i] = ButtonState::kGlow;
        pressed.buttons[i] = ButtonState::kPressed;
        save(Cut(panel, ButtonPictureRect(kButtons[i]), glow), GlowFile(kButtons[i]), false);
        save(Cut(panel, ButtonPictureRect(kButtons[i]), pressed), PressedFile(kButtons[i]), false);
    }
    for (int i = 0; i < kKnobImages; ++i) {
        Controls knob;
        knob.knob = i;
        save(Cut(panel, kKnobPicture, knob), KnobFile(i), false);
    }
    for (int i = 0; i < kIndicatorCount; ++i) {
        Controls lit;
        lit.litLamp = i;
        save(Cut(panel, LampRect(kLamps[i]), lit), LampFile(kLamps[i]), false);
    }

    save(DrawCursor(), kCursorFile, false);
    save(DrawHeadGlass(), kGlass1File, true);
    save(DrawScreenGlass(), kGlass2File, true);
    save(DrawBackdrop(), kBackdropFile, false);
    return names;
}

} // namespace skin
