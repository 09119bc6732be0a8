// qmdemo: plays a demo script in its own window with its own music, renders
// single frames of it to PNG pictures, or writes it back as loaded — a tool
// for the people who write demo scripts.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "BuiltinObjects.h"
#include "DemoBase.h"
#include "LogEcho.h"
#include "MusicPlayer.h"
#include "Options.h"
#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/MemoryStream.h"
#include "reride/Package.h"
#include "reride/Xml.h"

namespace {

constexpr const char* kLogFile = "quill.log";
constexpr const char* kDefaultRenderer = "voDuzOR7";
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Music for the modes that have no clock: loads nothing, plays nothing.
// The demo's music on the library the command line chose, with the sound
// configuration dialog first when asked for; the demo only ever asks for
// no dialog.
class ChosenMusicPlayer : public vantor::MusicPlayer {
public:
    ChosenMusicPlayer(vantor::MusicPlayer& player, bool dialog) : player_(player), dialog_(dialog) {}
    bool Init(bool showDialog) override { return player_.Init(showDialog || dialog_); }
    bool Load(const reride::String& name, bool fromPackage) override { return player_.Load(name, fromPackage); }
    bool Play() override { return player_.Play(); }
    void Stop() override { player_.Stop(); }

private:
    vantor::MusicPlayer& player_;
    bool dialog_;
};

class SilentMusicPlayer : public vantor::MusicPlayer {
public:
    bool Init(bool) override { return true; }
    bool Load(const reride::String&, bool) override { return true; }
    bool Play() override { return true; }
    void Stop() override {}
};

// A bar on the terminal while the script loads.
void ShowProgress(int done, int total, void*)
{
    if (!isatty(STDERR_FILENO) || total <= 0)
        return;
    constexpr int kWidth = 30;
    const int filled = done * kWidth / total;
    std::fprintf(stderr, "\rloading [%s%s] %d/%d", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total);
    if (done >= total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

void ShowFullSize(Device3D* device)
{
    device->SetViewport(Viewport{0, 0, kFrameWidth, kFrameHeight, 0.0f, 1.0f});
    device->Resize(0, 0);
}

int Play(vantor::DemoBase& demo, qmdemo::LogEcho& echo)
{
    Device3D* device = demo.GetDevice();
    vantor::DemoWindow* window = demo.GetWindow();
    ShowFullSize(device);
    if (window)
        window->ShowWindow();
    demo.Start();
    const auto start = std::chrono::steady_clock::now();
    unsigned frames = 0;
    while (!window || (window->PumpEvents() && !window->IsStopRequested())) {
        device->BeginScene();
        const bool more = demo.Tick();
        device->EndScene();
        device->Present(kPresentFrame);
        ++frames;
        echo.Flush();
        if (!more)
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%u frames in %.2f s: %.1f frames per second on average\n", frames, seconds,
                seconds > 0 ? frames / seconds : 0.0);
    return 0;
}

// The frame the objects see at that demo time, as a PNG file.
void WriteFrame(vantor::DemoBase& demo, const qmdemo::FrameRequest& request)
{
    Device3D* device = demo.GetDevice();
    device->SetClearColor(0xFF000000);
    device->Clear(kClearColorBuffer | kClearDepthBuffer);
    device->BeginScene();
    demo.Render(request.time + static_cast<uint32_t>(demo.GetOffset()));
    device->EndScene();
    reride::Bitmap frame(kFrameWidth, kFrameHeight, reride::PixelFormat::RGB888());
    if (!device->CopyToBitmap(kCopyFrame, &frame, 0, 0))
        throw reride::Exception("qmdemo", "the renderer gave no picture of the frame", "QmDemo");
    reride::MemoryStream png;
    reride::FindBitmapCodec("png")->Encode(frame, png, request.out.c_str());
    reride::FileStream out(request.out.c_str(), reride::kFileWrite);
    if (out.Write(png.GetData(), png.GetSize()) != png.GetSize())
        throw reride::Exception("qmdemo", (request.out + ": could not be written").c_str(), "QmDemo");
}

int Frames(vantor::DemoBase& demo, const qmdemo::Options& options)
{
    ShowFullSize(demo.GetDevice());
    for (const qmdemo::FrameRequest& request : options.frames) {
        WriteFrame(demo, request);
        std::printf("frame at %u ms written to %s\n", request.time, request.out.c_str());
    }
    return 0;
}

int Save(const vantor::DemoBase& demo, const qmdemo::Options& options)
{
    reride::TiXmlDocument document;
    document.LinkEndChild(new reride::TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new reride::TiXmlElement("DEMO");
    document.LinkEndChild(root);
    demo.Save(root);
    if (!document.SaveFile(options.saveOut.c_str())) {
        std::fprintf(stderr, "qmdemo: %s: could not be written\n", options.saveOut.c_str());
        return 1;
    }
    std::printf("demo written to %s\n", options.saveOut.c_str());
    return 0;
}

int Run(const qmdemo::Options& options, qmdemo::LogEcho& echo)
{
    if (!options.pak.empty())
        reride::Package::SetLocation(options.pak);

    reride::TiXmlDocument script;
    reride::LoadXmlDocument(script, options.script.c_str());
    reride::TiXmlElement* root = script.FirstChildElement("DEMO");
    if (!root) {
        std::fprintf(stderr, "qmdemo: %s: no DEMO element\n", options.script.c_str());
        return 1;
    }
    // The tool always draws with a device of its own.
    if (reride::TiXmlElement* config = root->FirstChildElement("CONFIG"))
        if (!config->Attribute("renderer"))
            config->SetAttribute("renderer", options.renderer.empty() ? kDefaultRenderer : options.renderer.c_str());

    SilentMusicPlayer silence; // outlives the demo
    std::unique_ptr<vantor::MusicPlayer> chosen;
    std::unique_ptr<ChosenMusicPlayer> music;
    if (options.mode == qmdemo::Mode::Play && (options.fmod || options.soundDialog)) {
        chosen.reset(vantor::CreateMusicPlayer(options.fmod ? 1 : -1));
        music = std::make_unique<ChosenMusicPlayer>(*chosen, options.soundDialog);
    }
    vantor::DemoBase demo;
    RegisterBuiltinObjects(demo.GetRegistry());
    if (options.mode != qmdemo::Mode::Play)
        demo.SetMusicPlayer(&silence);
    else if (music)
        demo.SetMusicPlayer(music.get());
    demo.SetWindowed(options.windowed || options.mode != qmdemo::Mode::Play);
    demo.SetProgressCallback(ShowProgress, nullptr);
    reride::dprintf("qmdemo: loading %s", options.script.c_str());
    if (!demo.Load(root)) {
        echo.Flush();
        std::fprintf(stderr, "qmdemo: %s: the demo could not be loaded\n", options.script.c_str());
        return 1;
    }
    echo.Flush();
    switch (options.mode) {
    case qmdemo::Mode::Frames:
        return Frames(demo, options);
    case qmdemo::Mode::Save:
        return Save(demo, options);
    default:
        return Play(demo, echo);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "qmdemo", qmdemo::UsageText());
    if (answered >= 0)
        return answered;
    qmdemo::Options options;
    std::string error;
    if (!qmdemo::ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::fprintf(stderr, "qmdemo: %s\n%s", error.c_str(), qmdemo::UsageText());
        return 2;
    }
    if (options.mode == qmdemo::Mode::Help) {
        std::fputs(qmdemo::UsageText(), stdout);
        return 0;
    }

    if (!reride::SetDebugFile(kLogFile, false))
        std::fprintf(stderr, "qmdemo: %s cannot be written; the log goes nowhere\n", kLogFile);
    qmdemo::LogEcho echo(kLogFile);
    int status = 1;
    try {
        status = Run(options, echo);
    } catch (const reride::Exception& failure) {
        echo.Flush();
        std::fprintf(stderr, "qmdemo: %s: %s (%s)\n", failure.GetWhere(), failure.GetMessage(), failure.GetFile());
        return 1;
    } catch (const std::exception& failure) {
        echo.Flush();
        std::fprintf(stderr, "qmdemo: %s\n", failure.what());
        return 1;
    }
    echo.Flush();
    return status;
}
