/*
 * Loads the pictures a skin description names and compares their sizes, key colour, alpha and
 * contents with the numbers in the description, gathering one sentence for each disagreement.
 * CheckSettingsFile reads a description and hands it to CheckDescription, which runs a Checker
 * built for that one call. The panel is loaded first because later checks read its pixels, and the
 * fonts are scanned before the texts, which are measured with the resulting strips. Pictures pass
 * through a cache shared by the checks, and a picture that cannot be had is reported and skipped
 * so that the rest is still examined.
 */
#include "skin/SettingsCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "reride/Exception.h"
#include "skin/GlyphStrip.h"
#include "skin/Keying.h"
#include "skin/Layout.h"
#include "skin/PictureFiles.h"
#include "skin/Skin.h"
#include "skin/Zoom.h"

namespace skin {

namespace {

// Brightest channel a text's ground may have: texts are laid over black and
// keyed, so their soft edges are dark and only vanish on dark ground.
constexpr int kDarkGround = 72;

// Holds the state of one pass over one description. The problem list is only added to, so a second
// Run on the same object would repeat the earlier findings; build a new one for each pass.
class Checker {
public:
    Checker(const SkinDescription& skin, const std::string& directory) : skin_(skin), directory_(directory) {}

    // Faults do not end the run, so one call can report faults from several sections. The panel
    // must come before the sections laid on it, and Fonts before Texts, since Texts looks its
    // strips up in what Fonts stored.
    std::vector<std::string> Run()
    {
        panel_ = Load(kPanelFile);
        if (panel_ && (panel_->width != kScreenW || panel_->height != kScreenH))
            Problem(std::string(kPanelFile) + " is not " + std::to_string(kScreenW) + " x " + std::to_string(kScreenH));
        else if (panel_)
            NoPink(kPanelFile, *panel_);
        // The finer panels are compared even when this one has the wrong size, because their size
        // is judged relative to it and not to the screen.
        if (panel_)
            Finer(kPanelFile, *panel_, Look::kKeyed);
        Buttons();
        Knob();
        Fonts();
        Texts();
        Indicators();
        Fixed();
        return problems_;
    }

private:
    void Problem(const std::string& what) { problems_.push_back(what); }

    // `missing` says what is wrong when there is no such picture.
    const RgbaPicture* Load(const std::string& name, const std::string& missing = "is named but was not drawn")
    {
        // The pointer returned stays usable for the life of the Checker: entries are never erased,
        // and a std::map does not move its elements when others are added. That is what lets
        // callers hold several pictures at once, and panel_ for the whole run.
        auto found = cache_.find(name);
        if (found != cache_.end())
            return &found->second;
        const std::string path = directory_ + "/" + name;
        if (!std::filesystem::exists(path)) {
            Problem(name + " " + missing);
            return nullptr;
        }
        // A file that exists but cannot be decoded is turned into a problem here, so callers need
        // to handle only a null pointer.
        try {
            return &cache_.emplace(name, LoadPicture(path)).first->second;
        } catch (const reride::Exception& e) {
            Problem(name + " cannot be read: " + e.Describe());
            return nullptr;
        }
    }

    // Goes row by row and stops at the first hit, so a picture with a whole pink fringe gives one
    // line, naming its topmost such pixel.
    void NoPink(const std::string& name, const RgbaPicture& p)
    {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (IsNearKey(p.At(x, y))) {
                    Problem(name + " has a pinkish pixel at " + std::to_string(x) + "," + std::to_string(y));
                    return;
                }
    }

    // Says how a picture is put on the screen, which decides what its finer versions must keep:
    // the key colour for kKeyed, an alpha channel for kBlended.
    enum class Look { kKeyed, kBlended };

    // The pictures drawn finer beside one the player shows, for denser
    // screens: each exactly its zoom times the size, keyed ones with the key
    // where this one has it beyond doubt and nothing pink, blended ones with
    // their alpha.
    void Finer(const std::string& name, const RgbaPicture& one, Look look)
    {
        for (const int k : kZooms) {
            // Zoom 1 is the picture that was passed in, which the caller has already loaded.
            if (k == 1)
                continue;
            const std::string finerName = ZoomedFile(name, k);
            const RgbaPicture* finer = Load(finerName, "was not drawn beside " + name);
            if (!finer)
                continue;
            // At k = 2 a 20 x 10 picture needs one of 40 x 20. With other dimensions the pixels of
            // the two no longer correspond, so the comparisons further down are skipped.
            if (finer->width != one.width * k || finer->height != one.height * k) {
                Problem(finerName + " is " + std::to_string(finer->width) + " x " + std::to_string(finer->height) +
                        ", not " + std::to_string(k) + " times " + name + "'s " + std::to_string(one.width) + " x " +
                        std::to_string(one.height));
                continue;
            }
            if (look == Look::kBlended) {
                // Asked of the file, since a loaded picture has four channels per pixel and could
                // not show whether the alpha came from the file.
                if (!HasAlpha(directory_ + "/" + finerName))
                    Problem(finerName + " has no alpha channel");
                continue;
            }
            // The flag tells the two directions apart: drawn means the small picture has paint
            // where the finer one has the key, otherwise the finer one has paint where the small
            // one is keyed out. One break is reported per finer picture.
            if (const std::optional<KeyBreak> broken = FindKeyBreak(one, *finer, k)) {
                const std::string at = std::to_string(broken->x) + "," + std::to_string(broken->y);
                Problem(broken->drawn ? finerName + " has the key colour where " + name + " is drawn, around " + at
                                      : finerName + " is drawn where " + name + " is keyed out, around " + at);
            }
            NoPink(finerName, *finer);
        }
    }

    // Zero or negative sizes are refused too, so an entry whose right edge is left of its left
    // edge counts as not on the screen.
    bool InScreen(const Rect& r) const { return kScreen.Contains(r) && r.w > 0 && r.h > 0; }

    // Every pixel of the area belongs to the panel, none of them the key.
    bool OnPanel(const std::string& what, const Rect& r)
    {
        // Returns false without a report of its own when there is no panel or the area is off the
        // screen. The key, knob and lamp checks report an off-screen rectangle themselves.
        if (!panel_ || !InScreen(r))
            return false;
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x)
                if (IsKey(panel_->At(x, y))) {
                    Problem(what + " reaches off the panel at " + std::to_string(x) + "," + std::to_string(y));
                    return false;
                }
        return true;
    }

    void OnDarkPanel(const std::string& what, const Rect& r)
    {
        // Comes first so that a key pixel is reported as off the panel and not a second time as
        // light: magenta is far above the limit.
        if (!OnPanel(what, r))
            return;
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x) {
                const uint8_t* p = panel_->At(x, y);
                // The brightest channel decides, not an average, so a strongly coloured ground
                // counts as light. A pixel of 40, 60, 72 passes; 10, 10, 73 does not.
                if (std::max({p[0], p[1], p[2]}) > kDarkGround) {
                    Problem(what + " lies on a light part of the panel at " + std::to_string(x) + "," +
                            std::to_string(y));
                    return;
                }
            }
    }

    void Buttons()
    {
        const std::vector<ButtonEntry>& buttons = skin_.buttons.entries;
        if (skin_.buttons.number != kActionCount || static_cast<int>(buttons.size()) != kActionCount)
            Problem("the buttons section does not hold " + std::to_string(kActionCount) + " keys");
        if (skin_.buttons.colorkey != kColorKey)
            Problem("the buttons' colour key is not magenta");
        std::vector<Rect> hot;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const ButtonEntry& b = buttons[i];
            const std::string what = "button " + std::to_string(i);
            // The edges in the description are inclusive, hence the added 1: xs = 10 and xe = 19
            // make a width of 10.
            const Rect r = {b.xs, b.ys, b.xe - b.xs + 1, b.ye - b.ys + 1};
            if (!InScreen(r)) {
                Problem(what + ": its hot rectangle is not on the screen");
                // A key that is off the screen is left out of the overlap test, and its pictures
                // are not looked at.
                continue;
            }
            OnPanel(what, r);
            // Compares with the keys accepted so far only, so each overlapping pair is reported
            // once, under the later key.
            for (const Rect& other : hot)
                if (other.Overlaps(r))
                    Problem(what + ": its hot rectangle overlaps another key's");
            hot.push_back(r);
            const RgbaPicture* glow = Load(b.glow);
            const RgbaPicture* pressed = Load(b.pressed);
            if (!glow || !pressed)
                continue;
            if (glow->width != pressed->width || glow->height != pressed->height)
                Problem(what + ": its glow and pressed pictures differ in size");
            // The entry gives only the top-left corner for its pictures, so the size comes from
            // the glow. The rectangle must hold the whole hot area, otherwise part of a key would
            // not change when lit or pressed.
            const Rect picture = {b.bltx, b.blty, glow->width, glow->height};
            if (!InScreen(picture) || !picture.Contains(r))
                Problem(what + ": its pictures do not cover its key on the screen");
            NoPink(b.glow, *glow);
            NoPink(b.pressed, *pressed);
            Finer(b.glow, *glow, Look::kKeyed);
            Finer(b.pressed, *pressed, Look::kKeyed);
        }
    }

    void Knob()
    {
        const KnobSection& k = skin_.knob;
        if (k.numimages < 32 || static_cast<int>(k.images.size()) != k.numimages)
            Problem("the knob needs at least 32 pictures, as many as numimages says");
        if (k.anglemin != kKnobAngleMin || k.anglemax != kKnobAngleMax)
            Problem("the knob's angles are not the dial's");
        if (k.colorkey != kColorKey)
            Problem("the knob's colour key is not magenta");
        // The square around the circle, centre pixel included: centre 100 and radius 20 run from
        // 80 to 120, which is 41 pixels. The panel test covers this whole square, corners too.
        const Rect circle = {k.centerx - k.radius, k.centery - k.radius, 2 * k.radius + 1, 2 * k.radius + 1};
        if (!InScreen(circle))
            Problem("the knob's circle is not on the screen");
        OnPanel("the knob", circle);
        const RgbaPicture* first = nullptr;
        for (const skinxml::NamedEntry& image : k.images) {
            const std::string& name = image.name;
            const RgbaPicture* p = Load(name);
            if (!p)
                continue;
            // The reference is the first picture that loads, so a missing first one does not stop
            // the others from being compared with each other.
            if (!first)
                first = p;
            if (p->width != first->width || p->height != first->height)
                Problem(name + " differs in size from the first knob picture");
            NoPink(name, *p);
            Finer(name, *p, Look::kKeyed);
        }
        // Tests that the circle's centre pixel falls inside the picture where it is drawn. With
        // bltx = 80 and a width of 41, centerx may be 80 to 120.
        if (first && !Rect{k.bltx, k.blty, first->width, first->height}.Contains({k.centerx, k.centery, 1, 1}))
            Problem("the knob's pictures are not centred on its circle");
    }

    void Fonts()
    {
        const std::vector<FontEntry>& fonts = skin_.fonts.entries;
        if (skin_.fonts.number < 2 || static_cast<int>(fonts.size()) != skin_.fonts.number)
            Problem("the fonts section needs at least two fonts, as many as number says");
        for (const FontEntry& f : fonts) {
            const std::string what = "font " + std::to_string(f.ord);
            const RgbaPicture* p = Load(f.file);
            if (!p)
                continue;
            if (!HasAlpha(directory_ + "/" + f.file))
                Problem(what + ": " + f.file + " has no alpha channel");
            const GlyphStrip strip(*p, f.charset, f.spw, f.spc);
            if (!strip.Matches())
                Problem(what + ": the scanner finds " + std::to_string(strip.GlyphCount()) + " glyphs for " +
                        std::to_string(f.charset.size()) + " characters");
            // Kept even when the glyph count is wrong, so the texts can still be measured and do
            // not also complain of a missing font. If two fonts share an ord, the first one stays.
            strips_.emplace(f.ord, strip);
            FinerFont(what, f, *p);
        }
        // Font 1 sets the playing time, so it has demands the others do not: it must fit the time
        // display and hold ten digits of equal width and the colon.
        const auto time = strips_.find(1);
        if (time == strips_.end()) {
            Problem("there is no font 1 for the time");
            return;
        }
        if (time->second.GetHeight() > kTimeText.h)
            Problem("font 1 is taller than the time display");
        if (time->second.Missing("0123456789:") != "")
            Problem("font 1 lacks some of 0123456789:");
        // Equal digits also make "00:00" as wide as any other time of that form, which is why that
        // one string serves below to measure the ground the time covers.
        for (char c = '1'; c <= '9'; ++c)
            if (time->second.GlyphWidth(c) != time->second.GlyphWidth('0'))
                Problem(std::string("font 1: '") + c + "' is not as wide as '0', so the time would shift as it counts");
        // The time picture is wider; past the digits it is black, so see-through.
        OnDarkPanel("the time", {kTimeText.x, kTimeText.y, time->second.Measure("00:00"), time->second.GetHeight()});
    }

    // The strips drawn finer beside a font's, which the player cuts apart
    // by the same rule and sets with the 1 x widths times the zoom.
    void FinerFont(const std::string& what, const FontEntry& f, const RgbaPicture& one)
    {
        for (const int k : kZooms) {
            if (k == 1)
                continue;
            const std::string finerName = ZoomedFile(f.file, k);
            const RgbaPicture* finer = Load(finerName, "was not drawn beside " + f.file);
            if (!finer)
                continue;
            if (!HasAlpha(directory_ + "/" + finerName))
                Problem(what + ": " + finerName + " has no alpha channel");
            // The faults come as a list, so one finer strip can add several lines, each with the
            // font and file in front.
            for (const std::string& fault : FinerStripFaults(one, *finer, k, f.charset))
                Problem(what + ": " + finerName + ": " + fault);
        }
    }

    void Texts()
    {
        // These are the sections that hold pages of text. One that the description does not have
        // is passed over without a report.
        for (const char* name : {"titles", "authors", "tracknums", "infos"}) {
            const TextSection* t = skin_.Text(name);
            if (!t)
                continue;
            if (t->number != static_cast<int>(t->pages.size()) || t->number < 1)
                Problem(std::string(name) + ": number does not count its pages");
            // The information pages are independent of the songs; the other three sections are
            // indexed by song and need one page for each.
            if (std::string(name) != "infos" && t->number != skin_.music.number)
                Problem(std::string(name) + ": not one page per song");
            const Rect area = {t->bltx, t->blty, t->w, t->h};
            OnDarkPanel(name, area);
            // A font is also absent here when its picture could not be loaded, so this line can
            // follow from a problem already reported by Fonts.
            const auto font = strips_.find(t->fontord);
            if (font == strips_.end()) {
                Problem(std::string(name) + ": no font " + std::to_string(t->fontord));
                continue;
            }
            const GlyphStrip& strip = font->second;
            // The player tints every row of a line but the last.
            const RgbaPicture& glyphs = strip.GetPicture();
            // Looks at the alpha of the bottom row only, and leaves after the first inked pixel to
            // report it once per section.
            for (int x = 0; x < glyphs.width; ++x)
                if (glyphs.At(x, glyphs.height - 1)[3] != 0) {
                    Problem(std::string(name) + ": font " + std::to_string(t->fontord) +
                            " has ink in its bottom row, which the player leaves untinted");
                    break;
                }
            for (size_t i = 0; i < t->pages.size(); ++i) {
                const TextPage& page = t->pages[i];
                const std::string where = std::string(name) + " page " + std::to_string(i + 1);
                // Lines are stacked at the height of the strip without extra spacing: five lines
                // of 12 pixels need an area at least 60 high.
                if (static_cast<int>(page.size()) * strip.GetHeight() > t->h)
                    Problem(where + ": " + std::to_string(page.size()) + " lines do not fit " + std::to_string(t->h) +
                            " pixels");
                for (const TextLine& line : page) {
                    // The wrap value is an indent counted in spaces. A line "Play" with wrap 2 is
                    // checked and measured as two spaces and "Play", so the indent uses up width
                    // as well.
                    const std::string text = std::string(line.wrap, ' ') + line.text;
                    const std::string missing = strip.Missing(text);
                    if (!missing.empty())
                        Problem(where + ": the font lacks \"" + missing + "\" of \"" + line.text + "\"");
                    const int width = strip.Measure(text);
                    if (width > t->w)
                        Problem(where + ": \"" + line.text + "\" is " + std::to_string(width) + " pixels, wider than " +
                                std::to_string(t->w));
                }
            }
        }
    }

    void Indicators()
    {
        const std::vector<IndicatorEntry>& lamps = skin_.indicators.entries;
        if (skin_.indicators.number != kIndicatorCount || static_cast<int>(lamps.size()) != kIndicatorCount)
            Problem("the indicators section does not hold " + std::to_string(kIndicatorCount) + " lamps");
        if (skin_.indicators.colorkey != kColorKey)
            Problem("the indicators' colour key is not magenta");
        for (const IndicatorEntry& lamp : lamps) {
            const RgbaPicture* p = Load(lamp.file);
            if (!p)
                continue;
            // The description gives a lamp only a position; its extent is that of its picture.
            const Rect r = {lamp.posx, lamp.posy, p->width, p->height};
            if (!InScreen(r))
                Problem(lamp.file + " does not lie on the screen");
            OnPanel(lamp.file, r);
            NoPink(lamp.file, *p);
            Finer(lamp.file, *p, Look::kKeyed);
        }
    }

    // Pictures the player loads by their fixed names. The still background
    // is drawn at 1 x only: it is soft throughout, so an enlargement of it
    // is as good as a finer drawing.
    void Fixed()
    {
        if (const RgbaPicture* cursor = Load(kCursorFile)) {
            if (IsKey(cursor->At(0, 0)))
                Problem("the pointer's hot spot, its top-left pixel, is see-through");
            NoPink(kCursorFile, *cursor);
            Finer(kCursorFile, *cursor, Look::kKeyed);
            // The single hot pixel becomes a block of k x k in a finer pointer, and it is enough
            // that one pixel of it is drawn. The size is tested first so that a picture smaller
            // than the block is not read past its edge.
            for (const int k : kZooms)
                if (const RgbaPicture* finer = k > 1 ? Load(ZoomedFile(kCursorFile, k)) : nullptr)
                    if (finer->width >= k && finer->height >= k && !Drawn(*finer, {0, 0, k, k}))
                        Problem("the pointer's hot spot is see-through in " + ZoomedFile(kCursorFile, k));
        }
        for (const char* glass : {kGlass1File, kGlass2File})
            if (const RgbaPicture* p = Load(glass)) {
                if (!HasAlpha(directory_ + "/" + glass))
                    Problem(std::string(glass) + " has no alpha channel");
                Finer(glass, *p, Look::kBlended);
            }
        if (const RgbaPicture* still = Load(kBackdropFile))
            if (still->width != kScreenW || still->height != kScreenH)
                Problem(std::string(kBackdropFile) + " does not fill the screen");
    }

    // Whether any pixel of the area is drawn, not keyed out.
    static bool Drawn(const RgbaPicture& p, const Rect& area)
    {
        for (int y = area.y; y < area.Bottom(); ++y)
            for (int x = area.x; x < area.Right(); ++x)
                if (!IsKey(p.At(x, y)))
                    return true;
        return false;
    }

    // A reference, so the description must outlive the Checker.
    const SkinDescription& skin_;
    std::string directory_;
    std::vector<std::string> problems_;
    // Keyed by the file name as the description gives it, without the directory. Pointers into it
    // are held elsewhere, so entries must not be removed during a run.
    std::map<std::string, RgbaPicture> cache_;
    // Keyed by the font's ord, the number that a text section's fontord refers to. Filled by
    // Fonts.
    std::map<int, GlyphStrip> strips_;
    // Points into cache_, and stays null when the panel could not be loaded; the area checks then
    // do nothing.
    const RgbaPicture* panel_ = nullptr;
};

} // namespace

std::vector<std::string> CheckDescription(const SkinDescription& skin, const std::string& directory)
{
    return Checker(skin, directory).Run();
}

std::vector<std::string> CheckSettingsFile(const std::string& settingsPath, const std::string& directory)
{
    SkinDescription skin;
    std::vector<std::string> problems;
    // A description that cannot be read yields only the reader's own problems; no picture is
    // opened for it.
    if (!ReadSkinDescription(settingsPath, skin, problems))
        return problems;
    return CheckDescription(skin, directory);
}

} // namespace skin
