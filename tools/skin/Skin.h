// The whole skin: every picture the skin description names, drawn into one
// directory. The bytes are the same on every run, so regenerated files only
// change when the drawing does.
#pragma once

#include <string>
#include <vector>

#include "skin/FontStrips.h"
#include "skin/GlyphStrip.h"
#include "skin/Layout.h"
#include "skin/SkinFonts.h"
#include "skin/Zoom.h"

namespace skin {

// The typefaces from the font directory the build was configured with.
class FontSet {
public:
    FontSet();
    SkinFonts Get() const { return {sans_, sansBold_, serif_}; }

private:
    art::Font sans_;
    art::Font sansBold_;
    art::Font serif_;
};

// Font 0 the text, 1 the time, 2 the song titles, at the zoom.
std::vector<FontStrip> DrawFontStrips(const SkinFonts& fonts, const Zoom& z = Zoom{});

// Picture names of the parts, as members of the package.
std::string GlowFile(const ButtonPlace& button);
std::string PressedFile(const ButtonPlace& button);
std::string KnobFile(int index);
std::string LampFile(const LampPlace& lamp);
// Where a button's glow and pressed pictures go: its key and the halo.
Rect ButtonPictureRect(const ButtonPlace& button);

constexpr char kPanelFile[] = "main_panel.png";
constexpr char kCursorFile[] = "cursor.png";
constexpr char kGlass1File[] = "glass1.png";
constexpr char kGlass2File[] = "glass2.png";
constexpr char kBackdropFile[] = "backgrnd_nofx.jpg";

// Draws every picture into the directory (which must exist) and returns
// their names: each one the player shows at every zoom of kZooms, beside
// one another as ZoomedFile names them, the font strips among them; the
// still background at 1 x only. Throws a reride::Exception when one cannot be written.
std::vector<std::string> DrawSkin(const std::string& directory);

} // namespace skin
