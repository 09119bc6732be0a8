/*
 * Runs the jukebox panel as a state machine: each Step does the work of one state, and Init, Setup
 * and Start move state_ on themselves. Init turns the parsed skin sections into buttons, knob,
 * fonts and pictures; Setup hands those fonts to the texts, so it has to come second. A running
 * frame reads the controls and the song, then updates volume and fade, draws if the window is
 * visible, and acts on clicks last. Held images, textures and fonts are given back in
 * ReleaseResources, which both Leaving and the destructor call.
 */
#include "Engine.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "BckgrndFX.h"
#include "BubblesFX.h"
#include "Device3D.h"
#include "Font.h"
#include "Globals.h"
#include "IndicatorFX.h"
#include "InfoFX.h"
#include "Input.h"
#include "Jukebox.h"
#include "LiquidFX.h"
#include "Music.h"
#include "Overlay2D.h"
#include "Timer.h"
#include "bass/bass.h"
#include "reride/Exception.h"
#include "reride/MemoryStream.h"

namespace {

// Longest picture name a section may give.
constexpr size_t kMaxNameLength = 259;

// The loaders report a section they can't use through this one exception, with their own name as
// its first text. As it never returns, a caller may use a pointer right after testing it for null.
[[noreturn]] void Malformed(const char* where)
{
    throw reride::Exception(where, "Configuration file couldn't be parsed", "Engine");
}

// A picture name as the loaders take it: null when there is none; a name
// longer than any picture's is malformed.
const char* PictureName(const std::string& name, const char* where)
{
    // The limit is inclusive: a name of 259 characters passes, one of 260 throws.
    if (name.size() > kMaxNameLength)
        Malformed(where);
    return skinxml::TextOrNull(name);
}

} // namespace

CEngine::CEngine(Device3D* device)
    : CReceiver(device)
{
    state_ = kLoading;
}

CEngine::~CEngine()
{
    ReleaseResources();
}

CInfoFX* CEngine::GetText(int which) const
{
    // An index outside 0 to 3 gives null, and so does a valid one before Setup has created the
    // texts.
    return which >= 0 && which < 4 ? texts_[which].get() : nullptr;
}

bool CEngine::Step(bool visible)
{
    switch (state_) {
    case kLoading: return Init();
    case kSetup: return Setup();
    case kStart: return Start();
    case kRunning: return Running(visible);
    case kLeaving: return Leaving();
    default: return false;
    }
}

bool CEngine::Init()
{
    // Without settings the driver fix is off but the effects are on: the two tests fall back in
    // opposite directions.
    driverFix_ = g_settings && g_settings->GetInt("fixbuggydriver", 0) != 0;
    effects_ = !g_settings || g_settings->GetInt("enable_fx", 1) != 0;

    reride::TiXmlDocument settings(skinxml::kSettingsFile);
    {
        reride::MemoryStream* stream = new reride::MemoryStream("res.pak/settings.xml");
        // Moves to the end so that the zeros are appended to the document and not written over its
        // start.
        stream->Seek(0, reride::kSeekEnd);
        // Terminated, with room for the parser's look past the end.
        const char zeros[reride::kXmlTextPadding] = {};
        stream->Write(zeros, sizeof zeros);
        // The pointer is taken after the padding is written and used before the stream is
        // released, so it doesn't outlive the data behind it.
        settings.Parse(reinterpret_cast<const char*>(stream->GetData()));
        stream->Release();
    }
    if (settings.Error())
        throw reride::Exception("CEngine::Init - XML Parse", settings.ErrorDesc(), "Engine");
    if (!skinxml::ReadSkin(settings, skin_))
        throw reride::Exception("CEngine::Init - XML Parse", "The document has no settings element", "Engine");
    skinxml::LogFindings(skin_.findings);

    LoadButtons(skin_.buttons);
    LoadKnob(skin_.knob);
    LoadFonts(skin_.fonts);

    panel_ = std::make_unique<Sprite>();
    panel_->Load(device_, "res.pak/main_panel.png", 1.0f);
    panel_->SetColorKey(0xFF00FF);
    pointer_ = std::make_unique<Sprite>();
    pointer_->Load(device_, "res.pak/cursor.png", 1.0f);
    pointer_->SetColorKey(0xFF00FF);

    timeBitmap_ = new reride::Bitmap(128, 16, reride::PixelFormat::ARGB8888());
    reride::Bitmap blank(128, 16, reride::PixelFormat::ARGB8888());
    timeImage_ = device_->CreateImage(&blank, 0);
    if (!timeImage_)
        throw reride::Exception("CEngine::Init", "Time image not created", "Engine");
    // DrawTime clears its bitmap to 0 before printing, so with 0 as the key the area around the
    // digits lets the panel show through.
    device_->SetColorKey(timeImage_, 0);

    glass1_ = device_->LoadTexture("res.pak/glass1.png", 1);
    glass2_ = device_->LoadTexture("res.pak/glass2.png", 1);
    glassShader_ = device_->CreateTextureShader();
    if (!glassShader_)
        throw reride::Exception("CEngine::Init", "Glass shader not created", "Engine");
    // Colour and alpha both select their first argument, the texture, so the vertices need no
    // colour. The texture's alpha then weights the pane against what is already on the screen.
    glassShader_->SetColorOp(0, kStageSelectArg1);
    glassShader_->SetAlphaOp(0, kStageSelectArg1);
    glassShader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
    glassShader_->SetAlphaArgs(0, kArgTexture, kArgDiffuse);
    glassShader_->SetFilters(0, kFilterLinear, kFilterLinear, kFilterNone);
    glassShader_->SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha);

    // A vertex is five floats: x, y, z, u, v. The z stays 0 and the texture corners are fixed here
    // once; DrawGlass rewrites only x and y for each pane and must keep the same corner order.
    std::memset(glassQuad_, 0, sizeof glassQuad_);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        glassQuad_[i][3] = uv[i][0];
        glassQuad_[i][4] = uv[i][1];
    }

    // Loaded only when the effects are off; otherwise the pointer stays null and the liquid fills
    // the background.
    if (!effects_)
        stillBackground_ = device_->LoadImage("res.pak/backgrnd_nofx.jpg", 0);

    g_jukebox->Init(skin_.music);
    g_input->Init(g_window, g_screenWidth - 8, g_screenHeight - 8);
    state_ = kSetup;
    return true;
}

void CEngine::LoadButtons(const skinxml::ButtonsSection& section)
{
    const char* where = "CEngine::LoadButtons";
    // A count of zero is accepted. Button i comes from entry i, and that place is also its Key
    // value, so the order of the entries decides what each button does.
    if (!section.complete || section.number < 0)
        Malformed(where);
    buttons_.clear();
    for (int i = 0; i < section.number; ++i) {
        const skinxml::ButtonEntry* entry = skinxml::Whole(section.entries, i);
        if (!entry)
            Malformed(where);
        // The skin gives the last pixel inside the rectangle, while Button takes a size, hence the
        // 1: xs 100 and xe 119 make a width of 20.
        auto button = std::make_unique<Button>(static_cast<float>(entry->bltx), static_cast<float>(entry->blty),
                                               entry->xs, entry->ys, entry->xe - entry->xs + 1,
                                               entry->ye - entry->ys + 1);
        button->LoadImages(device_, PictureName(entry->glow, where), PictureName(entry->pressed, where), 1.0f);
        buttons_.push_back(std::move(button));
    }
    for (auto& button : buttons_)
        button->SetColorKey(section.colorkey);
}

void CEngine::LoadKnob(const skinxml::KnobSection& section)
{
    const char* where = "CEngine::LoadKnob";
    if (!section.complete)
        Malformed(where);
    // Built in a local and handed to knob_ only at the end, so a malformed section throws without
    // leaving a half-loaded knob in the panel.
    auto knob = std::make_unique<CKnob>();
    knob->centerX = static_cast<float>(section.centerx);
    knob->centerY = static_cast<float>(section.centery);
    knob->radius = static_cast<float>(section.radius);
    knob->minAngle = static_cast<float>(section.anglemin);
    knob->maxAngle = static_cast<float>(section.anglemax);
    const int count = section.numimages;
    // Equal angles are refused as well, so an accepted knob has a real range to turn in. The
    // picture count must lie between 1 and 4096.
    if (knob->maxAngle <= knob->minAngle || count < 1 || count > 4096)
        Malformed(where);
    knob->angle = knob->maxAngle; // the volume starts at 100 percent
    // Running sets the volume when the two angles differ, so starting them equal means that
    // loading the knob doesn't count as a turn.
    knob->previousAngle = knob->maxAngle;
    knob->Create(device_, count, section.bltx, section.blty);
    for (int i = 0; i < count; ++i) {
        const skinxml::NamedEntry* image = skinxml::Whole(section.images, i);
        if (!image)
            Malformed(where);
        knob->LoadImage(i, PictureName(image->name, where), 1.0f);
    }
    knob->SetColorKey(section.colorkey);
    knob_ = std::move(knob);
}

void CEngine::LoadFonts(const skinxml::FontsSection& section)
{
    const char* where = "CEngine::LoadFonts";
    if (!section.complete)
        Malformed(where);
    const int count = section.number;
    if (count < 0 || count > 256)
        Malformed(where);
    // The loop works on copies of the pointers; the vector holds the old values until the assign
    // below replaces them with nulls.
    for (BitmapFont* font : fonts_)
        reride::SafeRelease(font);
    fonts_.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const skinxml::FontEntry* entry = skinxml::Whole(section.entries, i);
        if (!entry)
            Malformed(where);
        const char* file = PictureName(entry->file, where);
        // A font's slot is its ord, not its place in the section, because users ask for fonts by
        // number: the time display takes font 1. With a count of 3, ord may be 0 to 2. If two
        // entries share an ord, the later one replaces the earlier, which is released below.
        if (entry->ord < 0 || entry->ord >= count || !file)
            Malformed(where);
        BitmapFont* font = new BitmapFont(file, skinxml::TextOrNull(entry->charset), entry->spw, entry->spc);
        // The result needs no check: without a finer picture, PrintDetail draws the plain glyphs
        // at factor 1.
        if (device_->GetDetailFactor() > 1)
            font->LoadDetail(device_->GetDetailFactor());
        reride::SafeRelease(fonts_[entry->ord]);
        fonts_[entry->ord] = font;
    }
}

bool CEngine::Setup()
{
    g_input->SetAcquired(true);
    liquid_ = std::make_unique<CLiquidFX>();
    liquid_->Init(device_);
    morph_ = std::make_unique<CBckgrndFX>();
    morph_->Init(device_, skin_.morph);
    for (auto& text : texts_)
        text = std::make_unique<CInfoFX>();
    texts_[kInfoText]->Init(device_, fonts_, skin_.infos);
    const skinxml::TextSection* trackSections[] = {&skin_.music.titles, &skin_.music.authors, &skin_.music.tracknums};
    for (int i = 0; i < 3; ++i) {
        // The sections stand in the order of the Text values, so titles, authors and track numbers
        // reach texts 1, 2 and 3. Each gets its index while marked visible and is then hidden
        // until Start shows all three.
        CInfoFX& text = *texts_[kTitleText + i];
        text.Init(device_, fonts_, *trackSections[i]);
        text.SetVisible(true);
        text.SetIndex(g_jukebox->current);
        text.SetVisible(false);
    }
    indicators_ = std::make_unique<CIndicatorFX>();
    indicators_->Init(device_, skin_.indicators);
    indicators_->SetState(CIndicatorFX::kPlaying);
    bubbles_ = std::make_unique<CBubblesFX>();
    bubbles_->Init(device_, skin_.bubbles);
    // Gives the display its first digits; from here on it is composed again only when timeChanged_
    // is set.
    DrawTime();
    state_ = kStart;
    return true;
}

bool CEngine::Start()
{
    // Only marks the fade as wanted. Its clock starts in the first Running step, so time spent
    // before that doesn't shorten it.
    fadeInActive_ = true;
    for (int i = kTitleText; i <= kTrackText; ++i)
        texts_[i]->SetVisible(true);
    state_ = kRunning;
    return true;
}

void CEngine::DrawTime()
{
    timeBitmap_->Clear(0, reride::kClearAll);
    const float elapsed = g_jukebox->elapsed;
    // The factor is 1/60 and both casts cut off the fraction: 125.7 seconds give 2 minutes, then
    // 125.7 - 120 = 5.7 gives 5 seconds, printed as 02:05.
    const int minutes = static_cast<int>(elapsed * 0.016666668f);
    const int seconds = static_cast<int>(elapsed - static_cast<float>(minutes) * 60.0f);
    // The slot may be absent or null. The bitmap then stays blank and is still copied, which
    // clears the display.
    BitmapFont* font = fonts_.size() > 1 ? fonts_[1] : nullptr;
    if (font)
        font->Print(*timeBitmap_, 0, 0, "%02d:%02d", minutes, seconds);
    timeImage_->Blit(0, 0, *timeBitmap_, reride::kBlitCopy);
    // Composed again with the font's finer strip for a screen that shows
    // the panel larger.
    const int factor = font ? font->GetDetailFactor() : 1;
    if (factor > 1) {
        // The finer bitmap is kept between calls and made anew only when its width no longer fits;
        // at factor 2 it is 256 by 32.
        if (!timeDetail_ || timeDetail_->GetWidth() != timeBitmap_->GetWidth() * factor)
            timeDetail_ = std::make_unique<reride::Bitmap>(timeBitmap_->GetWidth() * factor,
                                                           timeBitmap_->GetHeight() * factor,
                                                           reride::PixelFormat::ARGB8888());
        timeDetail_->Clear(0, reride::kClearAll);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
        font->PrintDetail(*timeDetail_, 0, 0, text);
        device_->SetImageDetail(timeImage_, timeDetail_.get(), factor);
    }
}

void CEngine::TrackTextsFollowSong()
{
    for (int i = kTitleText; i <= kTrackText; ++i)
        texts_[i]->SetIndex(g_jukebox->current);
}

bool CEngine::Running(bool visible)
{
    ReadControls();
    FollowPlayList();
    if (knob_->angle != knob_->previousAngle) {
        BASS_SetVolume(static_cast<uint32_t>(knob_->Volume()));
        // The knob notes the angle it left only while it is dragged: without
        // this, the last turn's volume would be set again every frame after
        // the button is let go.
        knob_->previousAngle = knob_->angle;
    }
    AdvanceFadeIn();
    if (visible)
        DrawFrame();
    // After the frame is drawn, so that a track change shows its stopped
    // indicator over this frame while the next module loads.
    DoButtonActions(visible);
    if (visible)
        device_->Present(kPresentFrame);
    return true;
}

void CEngine::ReadControls()
{
    g_input->Update();
    pointerX_ = g_input->x;
    pointerY_ = g_input->y;
    // Last frame's button is saved before the new one is read; down before and up now is a
    // release, seen for one frame only.
    previousLeft_ = currentLeft_;
    currentLeft_ = (g_input->buttons & CDirectInput::kLeftButton) != 0;
    for (auto& button : buttons_)
        button->Track(pointerX_, pointerY_, currentLeft_);
    knob_->Hit(static_cast<float>(pointerX_), static_cast<float>(pointerY_), currentLeft_);
    // Fires on a release inside the square, x from 565 to 624 and y from 20 to 79, even if the
    // press began elsewhere. The flag isn't cleared again, so later clicks do nothing.
    if (!currentLeft_ && previousLeft_ && !burstDone_ && pointerX_ >= kBurstX && pointerX_ < kBurstX + kBurstSize &&
        pointerY_ >= kBurstY && pointerY_ < kBurstY + kBurstSize) {
        bubbles_->Burst(1);
        burstDone_ = true;
    }
}

void CEngine::FollowPlayList()
{
    const int change = g_jukebox->Update();
    if (change == -1)
        TrackTextsFollowSong();
    // The flag stays set while the window is hidden, so several changes cost a single redraw in
    // the next drawn frame.
    if (change != 0)
        timeChanged_ = true;
    for (auto& text : texts_)
        text->Update();
    indicators_->Update();
}

void CEngine::DrawFrame()
{
    if (driverFix_)
        SDL_Delay(20);
    if (timeChanged_) {
        DrawTime();
        timeChanged_ = false;
    }

    // The 3D background, at what resolution the frame rate allows ...
    if (effects_) {
        device_->SetClearColor(0);
        device_->SetClearDepth(1.0f);
        device_->Clear(kClearDepthBuffer); // the liquid background covers the whole screen
        device_->BeginScene();
        liquid_->Draw();
        morph_->Draw();
        bubbles_->Draw(0);
        device_->EndScene();
    }

    // ... and everything over it at the screen's own.
    device_->BeginOverlay();
    if (!effects_ && stillBackground_)
        device_->DrawImage(kImageCopy, stillBackground_, 0, 0);
    // Panel, controls, texts.
    panel_->Draw(0, 0, true);
    for (auto& button : buttons_)
        button->Draw(true);
    knob_->Draw(false);
    device_->DrawImage(kImageCopy, timeImage_, kTimeX, kTimeY);
    texts_[kTitleText]->Draw();
    texts_[kAuthorText]->Draw();
    texts_[kTrackText]->Draw();
    texts_[kInfoText]->Draw();
    indicators_->Draw();

    // The glass is drawn in a scene of its own, after the panel and before the pointer, so the
    // panes cover the controls but not the pointer.
    device_->BeginScene();
    DrawGlass();
    device_->EndScene();
    pointer_->Draw(pointerX_, pointerY_, true);
    device_->BeginScene();
    // This second bubble pass comes after the pointer and so lies over the whole panel, unlike the
    // first, which the panel covers. The fade quad has to be last to darken everything.
    if (effects_)
        bubbles_->Draw(1);
    if (fadeInActive_)
        DrawFadeIn();
    device_->EndScene();
}

void CEngine::ChangeTrack(int direction, bool visible)
{
    // The stopped indicator is shown while the next module loads.
    indicators_->SetState(CIndicatorFX::kStopped);
    // The frame's regular update and drawing of the indicators are already over, so both are done
    // here by hand before the jukebox step can hold things up.
    indicators_->Update();
    if (visible) {
        indicators_->Draw();
        device_->Present(kPresentFrame);
    }
    g_jukebox->Step(direction);
    TrackTextsFollowSong();
    indicators_->SetState(CIndicatorFX::kPlaying);
}

void CEngine::Press(Key key, int times)
{
    // Presses add up until the next Running step; an unknown key or a count below 1 is dropped.
    // Three presses of kForward seek three times, but three of kNext still change the track once.
    if (key >= 0 && key < kKeyCount && times > 0)
        pressed_[key] += times;
}

void CEngine::DoButtonActions(bool visible)
{
    // Clicks on the panel and presses from elsewhere (the desktop's media
    // keys), taken together.
    auto presses = [this](Key key) {
        // Takes the count and clears it, so a press is used once. A click adds one: two waiting
        // presses and a click give 3. A key without a button in the skin still answers to Press.
        int count = pressed_[key];
        pressed_[key] = 0;
        if (key < static_cast<int>(buttons_.size()) && buttons_[key]->clicked)
            ++count;
        return count;
    };
    // The jukebox takes a direction code: 1 goes with the previous and backward keys, 0 with next
    // and forward.
    if (presses(kPrevious))
        ChangeTrack(1, visible);
    if (presses(kNext))
        ChangeTrack(0, visible);
    if (presses(kPlay)) {
        g_jukebox->Play(-1);
        indicators_->SetState(CIndicatorFX::kPlaying);
    }
    if (presses(kStop)) {
        g_jukebox->Stop();
        indicators_->SetState(CIndicatorFX::kStopped);
    }
    // The two seek keys act once for each press counted. When Seek returns true, the texts are set
    // to the jukebox's current song again.
    for (int count = presses(kForward); count > 0; --count) {
        if (g_jukebox->Seek(0))
            TrackTextsFollowSong();
        indicators_->SetState(CIndicatorFX::kForward);
    }
    for (int count = presses(kBackward); count > 0; --count) {
        if (g_jukebox->Seek(1))
            TrackTextsFollowSong();
        indicators_->SetState(CIndicatorFX::kBackward);
    }
    if (presses(kInfoToggle))
        texts_[kInfoText]->SetVisible(!texts_[kInfoText]->IsVisible());
    if (presses(kInfoNext))
        texts_[kInfoText]->Scroll(0);
    if (presses(kInfoPrevious))
        texts_[kInfoText]->Scroll(1);
}

void CEngine::DrawGlass()
{
    // The projection spans the screen's size, so the pane corners below can be written in pixels.
    device_->SetOrthoProjection(0.0f, static_cast<float>(g_screenWidth), 0.0f, static_cast<float>(g_screenHeight), -1.0f,
                                1.0f);
    device_->ResetTransform(kWorldTransform);
    device_->ResetTransform(kViewTransform);
    SetOverlay2DState(*device_);
    // With culling off, a pane is drawn whichever way its corners wind.
    device_->Disable(kCapCulling);
    device_->Enable(kCapBlending);

    struct Corners {
        Texture* texture;
        float left, top, right, bottom;
    };
    const Corners panes[] = {{glass1_, 204, -30, 460, 227}, {glass2_, 339, 321, 596, 450}};
    for (const Corners& pane : panes) {
        glassShader_->SetTexture(0, pane.texture);
        device_->SetTextureShader(glassShader_);
        const float xy[4][2] = {{pane.left, pane.top}, {pane.right, pane.top}, {pane.right, pane.bottom},
                                {pane.left, pane.bottom}};
        for (int i = 0; i < 4; ++i) {
            glassQuad_[i][0] = xy[i][0];
            glassQuad_[i][1] = xy[i][1];
        }
        device_->DrawPrimitive(kTriangleFan, kVertexUv, 4, glassQuad_);
    }
    // Whatever is drawn next starts without the glass shader, with blending off and depth writes
    // on.
    device_->SetTextureShader(nullptr);
    device_->Disable(kCapBlending);
    device_->SetRenderState(kStateDepthWrite, kDepthWriteOn);
}

void CEngine::AdvanceFadeIn()
{
    if (!fadeInActive_)
        return;
    const int64_t now = FrameTicks();
    // The first call has no earlier time to measure from, so it takes the present one and fades by
    // nothing.
    if (!fadeStarted_) {
        fadePreviousTime_ = now;
        fadeStarted_ = true;
    }
    const float dt = CTimer::ToSeconds(now - fadePreviousTime_);
    fadePreviousTime_ = now;
    // Alpha falls by 1 per second, so the fade lasts one second: a frame of 0.02 seconds takes it
    // from 1.0 to 0.98. This also runs for a hidden window, so the fade may be over before
    // anything is drawn.
    fadeAlpha_ -= dt;
    if (fadeAlpha_ <= 0.0f) {
        fadeAlpha_ = 1.0f;
        fadeInActive_ = false;
    }
}

void CEngine::DrawFadeIn()
{
    struct ColorVertex {
        float x, y, z;
        uint32_t color;
    };
    // The colour is black with the alpha in the top byte: 0.5 * 255 is cut to 127, giving
    // 0x7F000000.
    const uint32_t color = static_cast<uint32_t>(fadeAlpha_ * 255.0f) << 24;
    const ColorVertex quad[4] = {{0, 1, 0, color}, {1, 1, 0, color}, {1, 0, 0, color}, {0, 0, 0, color}};
    // A projection of one unit each way lets the quad's 0 and 1 corners cover the screen at any
    // size.
    device_->SetOrthoProjection(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    device_->ResetTransform(kWorldTransform);
    device_->ResetTransform(kViewTransform);
    device_->SetTexture(0, nullptr);
    SetOverlay2DState(*device_);
    device_->Enable(kCapBlending);
    device_->SetRenderState(kStateBlendSource, kBlendSourceAlpha);
    device_->SetRenderState(kStateBlendDest, kBlendInverseSourceAlpha);
    device_->DrawPrimitive(kTriangleFan, kVertexColor, 4, quad);
    device_->Disable(kCapBlending);
    device_->SetRenderState(kStateDepthWrite, kDepthWriteOn);
}

void CEngine::ReleaseResources()
{
    // Runs in Leaving and again in the destructor, so each step here must bear being repeated. The
    // effects and texts stay allocated and get a second Release; sprites, knob, buttons and fonts
    // are already gone by then.
    reride::SafeRelease(stillBackground_);
    reride::SafeRelease(timeBitmap_);
    reride::SafeRelease(timeImage_);
    reride::SafeRelease(glass1_);
    reride::SafeRelease(glass2_);
    reride::SafeRelease(glassShader_);
    if (liquid_)
        liquid_->Release();
    if (morph_)
        morph_->Release();
    for (auto& text : texts_)
        if (text)
            text->Release();
    if (bubbles_)
        bubbles_->Release();
    if (indicators_)
        indicators_->Release();
    panel_.reset();
    pointer_.reset();
    knob_.reset();
    // The texts were given these fonts in Setup, so the texts are released first. A slot is null
    // if no entry named it.
    for (BitmapFont* font : fonts_)
        if (font)
            font->Release();
    fonts_.clear();
    buttons_.clear();
}

bool CEngine::Leaving()
{
    // Meant for a single step: state_ isn't changed, so another one would raise the state index
    // again.
    ReleaseResources();
    ++g_stateIndex; // the jukebox hands over to the outro
    return true;
}
