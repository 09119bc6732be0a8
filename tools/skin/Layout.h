// Where everything on the jukebox skin sits, in pixels of the 640 x 480
// screen. The panel drawing, the pictures cut from it and the settings file
// all read these numbers, so a control cannot drift away from its picture.
#pragma once

#include <array>

namespace skin {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int Right() const { return x + w; } // one past the last column
    int Bottom() const { return y + h; }
    bool Contains(const Rect& r) const { return r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom(); }
    bool Overlaps(const Rect& r) const { return r.x < Right() && x < r.Right() && r.y < Bottom() && y < r.Bottom(); }
};

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr Rect kScreen = {0, 0, kScreenW, kScreenH};

constexpr unsigned kColorKey = 0xFF00FF;

// Fixed by the player.
constexpr Rect kTimeText = {332, 95, 128, 16};
constexpr Rect kEasterEgg = {565, 20, 60, 60};
// Screen rectangles the glass highlights are stretched onto (inclusive ends).
constexpr Rect kGlass1 = {204, -30, 257, 258};
constexpr Rect kGlass2 = {339, 321, 258, 130};

// The head: a round bezel holding a glass window, crossed by the display band.
constexpr float kHeadX = 332, kHeadY = 104;
constexpr float kHeadOuter = 122; // outside of the bezel
constexpr float kHeadInner = 103; // edge of the glass
constexpr float kBandTop = 80, kBandBottom = 128;
constexpr Rect kLcd = {236, 87, 192, 34};
constexpr Rect kTrackText = {246, 97, 80, 14};

// The deck across the bottom of the screen.
constexpr Rect kDeck = {6, 298, 628, 176};
constexpr Rect kMarquee = {24, 312, 306, 52};
constexpr Rect kTitleText = {34, 317, 286, 18};
constexpr Rect kAuthorText = {34, 341, 286, 14};
constexpr Rect kInfoScreen = {344, 324, 246, 124};
constexpr Rect kInfoText = {354, 331, 228, 112};
constexpr Rect kNameplate = {130, 440, 200, 22};

// The volume knob: its dial on the panel and the pictures of its cap.
constexpr float kKnobX = 74.5f, kKnobY = 420.5f;
constexpr float kKnobCap = 25;   // radius of the turning cap
constexpr int kKnobRadius = 30;  // radius the pointer grabs it within
constexpr Rect kKnobPicture = {44, 390, 62, 62};
constexpr int kKnobImages = 48;
constexpr int kKnobAngleMin = 15, kKnobAngleMax = 345;

enum Action {
    kPrevious,
    kStop,
    kBackward,
    kPlay,
    kNext,
    kForward,
    kInfoToggle,
    kPageNext,
    kPagePrevious,
    kActionCount
};

enum class Symbol { kPrevious, kStop, kBackward, kPlay, kNext, kForward, kInfo, kPageNext, kPagePrevious };

struct ButtonPlace {
    const char* name; // file stem: btn_<name>_glow.png
    Symbol symbol;
    Rect cap;         // the key itself; also the area that reacts to the pointer
};

// In action order, the order the settings file lists them.
constexpr int kTransportW = 30, kTransportH = 34, kTransportY = 394;
constexpr int TransportX(int slot) { return 130 + 34 * slot; }
constexpr int kSideX = 601, kSideW = 26, kSideH = 30;
constexpr std::array<ButtonPlace, kActionCount> kButtons = {{
    {"prev", Symbol::kPrevious, {TransportX(0), kTransportY, kTransportW, kTransportH}},
    {"stop", Symbol::kStop, {TransportX(2), kTransportY, kTransportW, kTransportH}},
    {"back", Symbol::kBackward, {TransportX(1), kTransportY, kTransportW, kTransportH}},
    {"play", Symbol::kPlay, {TransportX(3), kTransportY, kTransportW, kTransportH}},
    {"next", Symbol::kNext, {TransportX(5), kTransportY, kTransportW, kTransportH}},
    {"fwd", Symbol::kForward, {TransportX(4), kTransportY, kTransportW, kTransportH}},
    {"info", Symbol::kInfo, {kSideX, 330, kSideW, kSideH}},
    {"pgnext", Symbol::kPageNext, {kSideX, 414, kSideW, kSideH}},
    {"pgprev", Symbol::kPagePrevious, {kSideX, 372, kSideW, kSideH}},
}};
// Glow and pressed pictures reach this far beyond the key, for the halo.
constexpr int kButtonHalo = 2;

enum Indicator { kStopped, kPlaying, kForwarding, kRewinding, kIndicatorCount };

struct LampPlace {
    const char* name; // file stem: ind_<name>.png
    float x, y;       // centre of the lamp
    unsigned color;   // its light when lit
};

// Each lamp sits over the key whose state it shows.
constexpr float kLampY = 385.5f;
constexpr std::array<LampPlace, kIndicatorCount> kLamps = {{
    {"stopped", TransportX(2) + kTransportW / 2.0f, kLampY, 0xffb347},
    {"playing", TransportX(3) + kTransportW / 2.0f, kLampY, 0x7df0c8},
    {"forward", TransportX(4) + kTransportW / 2.0f, kLampY, 0x8fd8ff},
    {"backward", TransportX(1) + kTransportW / 2.0f, kLampY, 0x8fd8ff},
}};
constexpr int kLampPicture = 14; // square picture centred on the lamp

} // namespace skin
