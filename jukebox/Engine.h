// The jukebox application state. Loading reads the skin description and
// every picture before the intro; Setup creates the texts and indicators;
// Start fades the screen in; Running reads the mouse, turns clicks into
// play-list commands and follows the song, then draws one frame of the panel
// when the window can be seen; Leaving releases everything and hands over to
// the outro.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Button.h"
#include "Knob.h"
#include "Receiver.h"
#include "Sprite.h"
#include "SkinDescription.h"
#include "reride/Bitmap.h"

class BitmapFont;
class CBckgrndFX;
class CBubblesFX;
class CLiquidFX;
class CIndicatorFX;
class CInfoFX;
class DeviceImage;
class Texture;
class TextureShader;

class CEngine : public CReceiver {
public:
    enum EngineState { kLoading = 0, kSetup = 1, kStart = 2, kRunning = 3, kLeaving = 4 };

    // The burst square on the panel: clicking it once bursts the bubbles.
    static constexpr int kBurstX = 565;
    static constexpr int kBurstY = 20;
    static constexpr int kBurstSize = 60;
    // Where the time display is drawn.
    static constexpr int kTimeX = 332;
    static constexpr int kTimeY = 95;

    // The panel's keys, by their place in the buttons section.
    enum Key {
        kPrevious = 0,
        kStop = 1,
        kBackward = 2,
        kPlay = 3,
        kNext = 4,
        kForward = 5,
        kInfoToggle = 6,
        kInfoNext = 7,
        kInfoPrevious = 8,
        kKeyCount = 9,
    };

    explicit CEngine(Device3D* device);
    ~CEngine() override;

    using CReceiver::Step;
    bool Step(bool visible) override;

    // Presses a panel key as a click would; it acts in the next Running step.
    void Press(Key key, int times = 1);

    bool Init();
    void LoadButtons(const skinxml::ButtonsSection& section);
    void LoadKnob(const skinxml::KnobSection& section);
    void LoadFonts(const skinxml::FontsSection& section);

    // What the panel shows and reads, for the panel's tests.
    const std::vector<std::unique_ptr<Button>>& GetButtons() const { return buttons_; }
    const CKnob* GetKnob() const { return knob_.get(); }
    const std::vector<BitmapFont*>& GetFonts() const { return fonts_; }
    CInfoFX* GetText(int which) const;
    CIndicatorFX* GetIndicators() const { return indicators_.get(); }
    CBubblesFX* GetBubbles() const { return bubbles_.get(); }
    CBckgrndFX* GetMorph() const { return morph_.get(); }
    // The skin description as loading read it (empty before).
    const skinxml::SkinDescription& GetSkin() const { return skin_; }
    const reride::Bitmap* GetTimeBitmap() const { return timeBitmap_; }
    bool IsFadingIn() const { return fadeInActive_; }
    bool HasBurst() const { return burstDone_; }

    enum Text { kInfoText = 0, kTitleText = 1, kAuthorText = 2, kTrackText = 3 };

private:
    bool Setup();
    bool Start();
    bool Running(bool visible);
    bool Leaving();
    void ReadControls();
    void FollowPlayList();
    void AdvanceFadeIn();
    void DrawFrame();
    void DrawTime();
    void DrawGlass();
    void DrawFadeIn();
    void TrackTextsFollowSong();
    void ChangeTrack(int direction, bool visible);
    void DoButtonActions(bool visible);
    void ReleaseResources();

    skinxml::SkinDescription skin_; // read once, when loading
    std::unique_ptr<CLiquidFX> liquid_;
    std::unique_ptr<CBckgrndFX> morph_;
    std::unique_ptr<CInfoFX> texts_[4];
    std::unique_ptr<CIndicatorFX> indicators_;
    std::unique_ptr<CBubblesFX> bubbles_;
    std::vector<BitmapFont*> fonts_;
    reride::Bitmap* timeBitmap_ = nullptr;
    DeviceImage* timeImage_ = nullptr;
    std::unique_ptr<reride::Bitmap> timeDetail_; // the time at the font's finer factor
    DeviceImage* stillBackground_ = nullptr;
    TextureShader* glassShader_ = nullptr;
    Texture* glass1_ = nullptr;
    Texture* glass2_ = nullptr;
    std::unique_ptr<Sprite> panel_;
    std::unique_ptr<Sprite> pointer_;
    std::vector<std::unique_ptr<Button>> buttons_;
    std::unique_ptr<CKnob> knob_;
    int pointerX_ = 0;
    int pointerY_ = 0;
    float glassQuad_[4][5] = {};
    bool fadeInActive_ = false;
    bool driverFix_ = false;
    bool effects_ = false;

    // Carried from frame to frame by the Running step.
    bool previousLeft_ = false;
    bool currentLeft_ = false;
    bool burstDone_ = false;
    float fadeAlpha_ = 1.0f;
    int64_t fadePreviousTime_ = 0; // frame clock ticks
    bool fadeStarted_ = false;
    bool timeChanged_ = false; // the time display waits for the next drawn frame
    int pressed_[kKeyCount] = {};
};
