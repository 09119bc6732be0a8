#include "WindowPlayer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoBase.h"
#include "FileWatcher.h"
#include "FrameGrab.h"
#include "Interruption.h"
#include "LiveDemo.h"
#include "MusicPlayer.h"
#include "OverlayLine.h"
#include "Timeline.h"
#include "TimelineMusic.h"
#include "reride/Debug.h"
#include "reride/FramePacer.h"
#include "reride/Package.h"

namespace qmdemo {

namespace {

// The demo's music on the library the command line chose, with the sound
// configuration dialog first when asked for.
class ChosenMusicPlayer : public vantor::MusicPlayer {
public:
    ChosenMusicPlayer(int kind, bool dialog) : player_(vantor::CreateMusicPlayer(kind)), dialog_(dialog) {}
    bool Init(bool showDialog) override { return initialised_ || (initialised_ = player_->Init(showDialog || dialog_)); }
    bool Load(const reride::String& name, bool fromPackage) override { return player_->Load(name, fromPackage); }
    bool Play() override { return player_->Play(); }
    void Stop() override { player_->Stop(); }

private:
    std::unique_ptr<vantor::MusicPlayer> player_;
    bool dialog_;
    bool initialised_ = false;
};

// How often the overlay line's text is made anew while the clock runs.
constexpr std::chrono::milliseconds kStatusEvery{100};

// Frames per second over the last second or so.
class FrameRate {
public:
    void Count()
    {
        ++frames_;
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - since_).count();
        if (seconds >= 1.0) {
            rate_ = frames_ / seconds;
            frames_ = 0;
            since_ = now;
        }
    }
    double Rate() const { return rate_; }
    // No frame was drawn for a while (a still picture): the next second is
    // counted from now, not from before the rest.
    void Rest()
    {
        frames_ = 0;
        since_ = std::chrono::steady_clock::now();
    }

private:
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    unsigned frames_ = 0;
    double rate_ = 0.0;
};

std::string StatusText(const Timeline& timeline, const TimelineMusic* music, double fps)
{
    char text[160];
    const uint32_t now = timeline.Now();
    int order = 0;
    int row = 0;
    char position[40] = "no module";
    if (music && music->OrderRow(order, row))
        std::snprintf(position, sizeof position, "order %d:%02d", order, row);
    std::snprintf(text, sizeof text, "%u.%03u s  %s  %.1f fps%s", now / 1000, now % 1000, position, fps,
                  timeline.IsPaused() ? "  paused" : "");
    return text;
}

// The one place a frame is shown: no more frames than the display shows.
void Present(Device3D* device, reride::FramePacer& pacer)
{
    device->Present(kPresentFrame);
    pacer.Wait();
}

// The renderer's demo: the script's CONFIG without its plug-ins and music.
bool OpenHost(vantor::DemoBase& host, const reride::TiXmlElement& config, const Options& options,
              vantor::MusicPlayer& silence)
{
    reride::TiXmlElement demo("DEMO");
    auto* copy = static_cast<reride::TiXmlElement*>(config.Clone());
    while (reride::TiXmlNode* imports = copy->FirstChild("IMPORT"))
        copy->RemoveChild(imports);
    copy->RemoveAttribute("music");
    demo.LinkEndChild(copy);
    host.SetMusicPlayer(&silence);
    host.SetWindowed(options.windowed);
    return host.Load(&demo) && host.GetDevice() && host.GetWindow();
}

// At the demo's end a window without --watch closes (true); one with it
// pauses on the last frame to wait for the next edit.
bool EndOfDemo(vantor::DemoBase* demo, uint32_t now, Timeline& timeline, bool watch)
{
    if (!demo || now < demo->GetEndFrame() || timeline.IsPaused())
        return false;
    if (!watch)
        return true;
    timeline.Apply(TimelineAction::TogglePause); // stays on the last frame for the next edit
    return false;
}

} // namespace

int PlayInWindow(const Options& options, const reride::TiXmlElement& config, LogEcho& echo)
{
    vantor::SilentMusicPlayer silence;
    vantor::DemoBase host;
    if (!OpenHost(host, config, options, silence)) {
        echo.Flush();
        std::fprintf(stderr, "qmdemo: %s: the demo's window could not be opened\n", options.script.c_str());
        return 1;
    }
    Device3D* device = host.GetDevice();
    vantor::DemoWindow* window = host.GetWindow();

    // The timeline moves the music only on the BASS library without a dialog.
    std::unique_ptr<TimelineMusic> timelineMusic;
    std::unique_ptr<ChosenMusicPlayer> chosen;
    vantor::MusicPlayer* player = nullptr;
    if (options.fmod || options.soundDialog) {
        chosen = std::make_unique<ChosenMusicPlayer>(options.fmod ? 1 : -1, options.soundDialog);
        player = chosen.get();
    } else {
        timelineMusic = std::make_unique<TimelineMusic>();
        player = timelineMusic.get();
    }

    LiveDemo live(options.script, options.music, device, player, echo);
    if (!live.Load(false)) {
        std::fprintf(stderr, "qmdemo: %s\n", live.Error().c_str());
        return 1;
    }
    echo.Flush();
    FileWatcher watcher;
    if (options.watch) {
        if (!watcher.IsOpen())
            reride::dprintf("qmdemo: --watch: inotify is not available here; files are not watched");
        watcher.Watch(live.NamedFiles());
    }

    ShowFullSize(device);
    window->ShowWindow();
    OverlayLine overlay(device, window->GetHandle()->window);
    OverlayLine errorLine(device, window->GetHandle()->window);
    live.Demo()->Start();
    Timeline timeline(timelineMusic.get());
    FrameRate rate;
    bool showOverlay = false;
    std::string status; // the overlay line's text
    std::chrono::steady_clock::time_point statusDue;
    bool reloadShown = true; // the picture of the last reload is on screen
    bool stillShown = false;  // the window shows the paused clock's picture
    std::chrono::steady_clock::time_point changeSeen;
    const auto start = std::chrono::steady_clock::now();
    unsigned frames = 0;
    reride::FramePacer pacer;
    pacer.SetRate(reride::FramePacer::DisplayRate(window->GetHandle()->window));
    bool seen = true; // the window could be seen last turn
    // Ctrl-C in the terminal closes the window as Escape does.
    while (window->PumpEvents() && !window->IsStopRequested() && !qmcli::Interrupted()) {
        // Anything that can change the picture of a paused clock.
        bool touched = window->TakeExposed() || (!seen && window->IsVisible());
        seen = window->IsVisible();
        if (window->TakeResized()) {
            device->Resize(0, 0); // letterboxed by the device when not 4:3
            touched = true;
        }
        for (const vantor::DemoWindow::KeyPress& key : window->TakeKeyPresses()) {
            touched = true;
            const TimelineAction action = ActionForKey(key.code, key.shift);
            if (action == TimelineAction::ToggleOverlay)
                showOverlay = !showOverlay;
            else
                timeline.Apply(action);
        }
        const std::vector<std::string> changed = watcher.TakeChanges();
        if (!changed.empty()) {
            changeSeen = std::chrono::steady_clock::now();
            reloadShown = false;
            const uint32_t now = timeline.Now();
            // The watcher names files by their absolute paths.
            const bool scriptOnly =
                changed.size() == 1 && changed[0] == std::filesystem::absolute(live.NamedFiles().front()).string();
            for (const std::string& file : changed)
                if (file == reride::Package::GetLocation())
                    reride::Package::SetLocation(file); // the archive is opened anew
            if (live.Load(!scriptOnly))
                reride::dprintf("qmdemo: %s loaded again at %u ms%s", options.script.c_str(), now,
                                scriptOnly ? "" : ", its files read anew");
            watcher.Watch(live.NamedFiles());
            if (timelineMusic && timelineMusic->TakeReloaded())
                timeline.SeekTo(now);
            echo.Flush();
            touched = true;
        }
        vantor::DemoBase* demo = live.Demo();
        const uint32_t now = timeline.Now();
        // A paused clock shows the same picture frame after frame: it is
        // drawn once, and again only when something above changed it, so a
        // window left paused at the end of the demo waiting for the next
        // edit rests instead of drawing at the display's rate. A window that
        // cannot be seen (hidden, minimised or covered) draws nothing at all;
        // its clock runs on, and the demo still ends on time.
        if (!seen || (stillShown && timeline.IsPaused() && !touched)) {
            if (!seen)
                reloadShown = true; // a reload nobody sees is not timed
            rate.Rest();
            pacer.Wait();
            if (!seen && EndOfDemo(demo, now, timeline, options.watch))
                break;
            continue;
        }

        device->BeginScene();
        if (demo)
            demo->Render(now + static_cast<uint32_t>(demo->GetOffset()));
        if (showOverlay) {
            // A line to read, not to watch: its text (and so its picture) is
            // made anew ten times a second, and at once after a key or a
            // reload, rather than every frame.
            const auto drawing = std::chrono::steady_clock::now();
            if (touched || drawing >= statusDue) {
                status = StatusText(timeline, timelineMusic.get(), rate.Rate());
                statusDue = drawing + kStatusEvery;
            }
            overlay.Draw(status, false, kFrameHeight - 22);
        }
        // A script that does not load, else what went wrong loading the
        // one that runs.
        const std::string& trouble = live.Error().empty() ? live.Problem() : live.Error();
        if (!trouble.empty())
            errorLine.Draw(trouble, true, 4);
        device->EndScene();
        Present(device, pacer);
        if (!reloadShown) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - changeSeen).count();
            reride::dprintf("qmdemo: the new picture is shown %.1f ms after the change", ms);
            reloadShown = true;
        }
        stillShown = timeline.IsPaused();
        rate.Count();
        ++frames;
        echo.Flush();
        if (EndOfDemo(demo, now, timeline, options.watch))
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%u frames in %.2f s: %.1f frames per second on average\n", frames, seconds,
                seconds > 0 ? frames / seconds : 0.0);
    return qmcli::Interrupted() ? qmcli::ReportInterruption("qmdemo") : 0;
}

} // namespace qmdemo
