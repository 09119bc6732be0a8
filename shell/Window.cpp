/*
 * Opens the player's window, loads the renderer plug-in and its 3D device, creates the
 * process-wide objects and then steps one state per OnFrame. The constructor's order matters:
 * settings, window, plug-in, device, and last DoInitialization, whose objects need all of these.
 * g_stateIndex picks the state that steps and also decides what Escape does. Teardown begins with
 * the states and ends with the device and the plug-in; it runs from OnClose, or from the
 * destructor when OnClose has not run.
 */
#include "Window.h"

#include <new>
#include <optional>
#include <string>

#include <SDL.h>

#include "Device3D.h"
#include "Cleanup.h"
#include "Engine.h"
#include "Globals.h"
#include "Input.h"
#include "Intro.h"
#include "Jukebox.h"
#include "Music.h"
#include "Receiver.h"
#include "RenderScale.h"
#include "Timer.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

namespace {

// What WindowBase lets a window shrink to.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;

[[noreturn]] void FailCreation(const char* message)
{
    throw reride::Exception("Window::DoInitialization()", message, "quillomere");
}

} // namespace

Window::Window()
{
    reride::Config::SetDefaultFile("res.pak/default.xml");
    // Owned by the window and deleted in OnClose. While it is not null, the destructor takes the
    // teardown as still to be done.
    g_settings = new reride::Config();
    g_settings->Open("qm.ini"); // absent: every key keeps its default

    g_screenWidth = 640;
    g_screenHeight = 480;
    const int fullscreen = g_settings->GetInt("fullscreen", 1);
    // A window opens at the size it was left at, else at 640 x 480 at the
    // desktop's scale.
    const int width = g_settings->GetInt("windowwidth", 0);
    const int height = g_settings->GetInt("windowheight", 0);
    // The size is taken or refused as a whole: a stored 800 x 200 opens at 640 x 480. A size never
    // stored reads as 0 and fails the same test.
    const bool remembered = width >= kMinWindowWidth && height >= kMinWindowHeight && width <= 16384 && height <= 16384;
    Open(remembered ? width : 640, remembered ? height : 480, "Quillomere",
         fullscreen != 0 ? reride::kWindowFullscreen : reride::kWindowNormal, !remembered);

    DeviceMode mode{};
    mode.colorBits = 32;
    mode.depthBits = 16;
    mode.stencilBits = 0;
    mode.width = 640;
    mode.height = 480;
    mode.displayBits = 32;
    mode.fullscreen = g_settings->GetInt("fullscreen", 1) != 0 ? 1 : 0;

    renderer_ = new (std::nothrow) reride::Plugin(g_rendererName, false);
    const int software = g_settings->GetInt("dontusehw3d", 0);
    if (!renderer_)
        throw reride::Exception("CreateDevice3D", "Library does not exist.", "interface3d");
    CreateDevice3DFn create = nullptr;
    if (!renderer_->GetAddress(create, "CreateDevice3D"))
        throw reride::Exception("CreateDevice3D", "Library does not export 3D device.", "interface3d");

    device_ = create(kDevice3DVersion, software != 0 ? kDeviceSoftware : kDeviceHardware, GetHandle()->window, &mode);
    if (!device_)
        throw reride::Exception("CreateDevice3D", "Library could not create a 3D device.", "interface3d");

    device_->SetViewport(Viewport{0, 0, 640, 480, 0.0f, 1.0f});
    device_->Resize(0, 0);
    HideCursor(); // the jukebox draws its own pointer
    // Serves twice: as the step rate while the window is hidden, and for the frame budget below,
    // where 0 or less counts as 60 and gives 1/60 s.
    restRate_ = reride::FramePacer::DisplayRate(GetHandle()->window);
    drawRate_ = reride::FramePacer::RateForSetting(g_settings->GetInt("maxfps", -1), GetHandle()->window);
    const std::string scaleText = g_settings->GetText("renderscale", "auto");
    std::optional<float> scale = ParseRenderScale(scaleText);
    if (!scale) {
        reride::dprintf("Window: qm.ini: renderscale \"%s\" is neither auto nor a fraction from 0 to 1; auto is used",
                        scaleText.c_str());
        scale = 0.0f;
    }
    // A frame may take what the display gives it, even when `maxfps` lets
    // the frames run faster.
    device_->SetRenderScale(*scale, 1.0f / static_cast<float>(restRate_ > 0 ? restRate_ : 60));
    device_->SetSamples(g_settings->GetInt("antialias", -1));
    DoInitialization();
}

Window::~Window()
{
    ShowCursor();
    if (g_settings)
        OnClose();
    // The device goes before the plug-in, since its code comes from that library; the other way
    // round, the release could run into unloaded code.
    ReleaseDevice();
    reride::SafeRelease(renderer_);
}

void Window::ShowLoadingPicture()
{
    DeviceImage* picture = device_->LoadImage("res.pak/loading.png", 0);
    device_->BeginOverlay();
    device_->SetClearColor(0);
    device_->Clear(kClearColorBuffer);
    SDL_Delay(30);
    // Centred on the 640 x 480 picture area: an image of 400 x 200 is drawn at 120, 140.
    device_->DrawImage(kImageCopy, picture, 320 - picture->GetWidth() / 2, 240 - picture->GetHeight() / 2);
    SDL_Delay(30);
    device_->Present(kPresentFrame);
    picture->Release();
}

void Window::DoInitialization()
{
    ShowLoadingPicture();

    // Set before the objects below are made, as g_music->Init takes it.
    g_window = GetHandle()->window;
    // Null means no state yet; OnFrame and OnKey both test for it.
    for (CReceiver*& state : g_states)
        state = nullptr;

    g_timer = new (std::nothrow) CTimer();
    if (!g_timer)
        FailCreation("what da...? CTimer:creation failed!!!");
    g_input = new (std::nothrow) CDirectInput();
    if (!g_input)
        FailCreation("CDirectInput:creation failed");
    g_music = new (std::nothrow) CMusic();
    if (!g_music)
        FailCreation("CMusic:creation failed.\nIs sound hardware installed?");
    if (g_music->Init(g_window, static_cast<uint32_t>(g_settings->GetInt("soundfreq", 44100))) < 0)
        FailCreation("CMusic:initialization failed");
    g_jukebox = new (std::nothrow) CJukebox();
    if (!g_jukebox)
        FailCreation("CJukebox:creation failed");
    g_states[kStateOutro] = new (std::nothrow) CCleanup(device_);
    if (!g_states[kStateOutro])
        FailCreation("CCleanup:creation failed");
    g_states[kStateIntro] = new (std::nothrow) CIntro(device_);
    if (!g_states[kStateIntro])
        FailCreation("CIntro:creation failed");
    // Kept a second time under its own type for GetJukebox. Shutdown deletes the object through
    // g_states, so jukebox_ must be neither deleted nor used after that.
    jukebox_ = new (std::nothrow) CEngine(device_);
    g_states[kStateJukebox] = jukebox_;
    if (!jukebox_)
        FailCreation("Main engine creation failed");

    g_timer->Reset(0.0f);
    g_timer->Update();
    g_states[kStateJukebox]->Step(); // the jukebox loads its skin before the intro is shown
    g_stateIndex = kStateIntro;
}

bool Window::OnFrame()
{
    if (quit_)
        return false;
    g_timer->Update();
    // An index outside the table counts as an empty slot, so the frame returns false instead of
    // reading past g_states.
    CReceiver* state = g_stateIndex >= 0 && g_stateIndex < kStateCount ? g_states[g_stateIndex] : nullptr;
    const bool visible = IsVisible();
    if (!state || !state->Step(visible))
        return false;
    // Hidden, nothing is presented, so a `maxfps` of 0 would spin: the
    // states then step at the display's rate.
    const int rate = visible ? drawRate_ : restRate_;
    // The pacer hears of a rate only when it changes. With drawRate_ 0 and restRate_ 60, hiding
    // the window switches it to 60 and showing it again switches it back to 0.
    if (rate != pacer_.GetRate())
        pacer_.SetRate(rate);
    pacer_.Wait();
    return true;
}

void Window::OnRefresh() {}

void Window::OnSize(int width, int height)
{
    // The device exists only from late in the constructor until ReleaseDevice, so a size change
    // outside that span must pass it by.
    if (device_)
        device_->Resize(0, 0);
    // A fullscreen size is not stored, so the window's own size survives it. The lower limits are
    // the constructor's, which would refuse anything smaller at the next start.
    if (!IsFullscreen() && width >= kMinWindowWidth && height >= kMinWindowHeight) {
        g_settings->SetInt("windowwidth", width);
        g_settings->SetInt("windowheight", height);
    }
}

void Window::OnKey(int code, bool released)
{
    // Releases leave the skip flag alone: a tap whose press and release both
    // arrive before the next frame still skips.
    if (released)
        return;
    // Every press clears the flag first, so it stays set only while Space is the last key pressed.
    g_skipIntro = false;
    if (code == reride::kKeyEscape) {
        if (g_stateIndex == kStateJukebox) {
            if (g_states[kStateJukebox])
                g_states[kStateJukebox]->SetState(CEngine::kLeaving); // the jukebox hands over to the outro
        } else {
            quit_ = true;
        }
    } else if (code == reride::kKeySpace) {
        g_skipIntro = true;
    }
}

void Window::OnActivate(bool active)
{
    // There is no input object before DoInitialization makes it or after Shutdown deletes it.
    if (g_input)
        g_input->SetAcquired(active);
}

void Window::OnClose()
{
    // Comes first so that g_settings still exists while the states and the other objects are taken
    // down.
    Shutdown();
    if (g_settings) {
        g_settings->Close();
        delete g_settings;
        g_settings = nullptr;
    }
}

void Window::Shutdown()
{
    // The states go first, while the device and the shared objects they were built on still exist.
    // Each pointer is nulled after its delete, so another call finds nothing left to delete.
    for (CReceiver*& state : g_states) {
        delete state;
        state = nullptr;
    }
    if (g_jukebox)
        g_jukebox->Clear();
    if (g_music)
        g_music->Shutdown();
    if (g_input) {
        g_input->Release();
        delete g_input;
        g_input = nullptr;
    }
    delete g_music; // frees a module still loaded
    g_music = nullptr;
    delete g_jukebox;
    g_jukebox = nullptr;
    delete g_timer;
    g_timer = nullptr;
    ReleaseDevice();
}

void Window::ReleaseDevice()
{
    // Runs from Shutdown and again from the destructor, so device_ has to be null after the first
    // release.
    reride::SafeRelease(device_);
}
