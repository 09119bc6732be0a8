// The intro's and the outro's frames on the real renderer: frames per second
// over the whole demo (frames 40 ms apart, as at 25 fps), and the frame time
// against the fill bound of the same pixels — the pixels the frame really
// writes, counted by the renderer, drawn as full-screen textured quads, once
// opaque and unfiltered and once filtered and blended.
// Run it beside res.pak; LP_NUM_THREADS chooses llvmpipe's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BuiltinObjects.h"
#include "DemoBase.h"
#include "Device3D.h"
#include "MusicPlayer.h"
#include "FillBound.h"
#include "RealDevice.h"
#include "TestHooks.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"
#include "reride/Xml.h"

namespace {

constexpr uint32_t kFrameStep = 40;
const char* const kScripts[] = {"res.pak/intro/demo.xml", "res.pak/outro/demo.xml"};
const char* const kNames[] = {"intro", "outro"};

// The device, and the renderer's pixel counter.
struct Real {
    qmbench::RealDevice* real = qmbench::TheRealDevice("bench_intro_outro");
    Device3D* device = real->device;
    CountPixelsFn countPixels = nullptr;

    Real()
    {
        if (!real->plugin->GetAddress(countPixels, kCountPixelsSymbol)) {
            std::fprintf(stderr, "bench_intro_outro: the renderer cannot count pixels\n");
            std::exit(1);
        }
        device->SetViewport(Viewport{0, 0, 640, 480, 0.0f, 1.0f});
    }
    void Finish() { real->Finish(); }
};

Real* TheReal()
{
    static Real* real = new Real();
    return real;
}

// A demo loaded on the real device as the player's states load it.
struct LoadedDemo {
    vantor::SilentMusicPlayer music;
    std::unique_ptr<vantor::DemoBase> demo = std::make_unique<vantor::DemoBase>();
    bool ok = false;

    explicit LoadedDemo(const char* script)
    {
        reride::TiXmlDocument document;
        try {
            reride::LoadXmlDocument(document, script);
        } catch (const reride::Exception& error) {
            std::fprintf(stderr, "bench_intro_outro: %s: %s\n", script, error.GetMessage());
            return;
        }
        RegisterBuiltinObjects(demo->GetRegistry());
        demo->SetDevice(TheReal()->device);
        demo->SetMusicPlayer(&music);
        const reride::TiXmlNode* root = document.FirstChild("DEMO");
        ok = root && demo->Load(root);
        if (!ok)
            std::fprintf(stderr, "bench_intro_outro: %s does not load\n", script);
    }
    uint32_t Length() const { return demo->GetEndFrame() > 0 ? demo->GetEndFrame() : 1; }
    void Frame(uint32_t time)
    {
        Device3D* device = TheReal()->device;
        device->BeginScene();
        demo->Render(time + static_cast<uint32_t>(demo->GetOffset()));
        device->EndScene();
        device->Present(kPresentFrame);
    }
};

struct Figures {
    double frameSeconds = 0;
    double pixelsPerFrame = 0;
    double boundSeconds[2] = {0, 0}; // opaque, blended
};
Figures figures[2];

void BM_DemoFrames(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    LoadedDemo demo(kScripts[which]);
    if (!demo.ok) {
        state.SkipWithError("the demo does not load");
        return;
    }
    // The pixels of every frame of one pass over the demo.
    PixelCounts pixels;
    uint32_t frames = 0;
    TheReal()->countPixels(TheReal()->device, &pixels);
    for (uint32_t t = 0; t < demo.Length(); t += kFrameStep, ++frames)
        demo.Frame(t);
    TheReal()->countPixels(TheReal()->device, nullptr);
    figures[which].pixelsPerFrame = static_cast<double>(pixels.Total()) / frames;

    uint32_t time = 0;
    demo.Frame(time);
    figures[which].frameSeconds = qmbench::SecondsPerFrame(state, *TheReal()->real, [&] {
        time = (time + kFrameStep) % demo.Length();
        demo.Frame(time);
    });
    state.counters["screens"] = figures[which].pixelsPerFrame / (640.0 * 480.0);
}
BENCHMARK(BM_DemoFrames)->ArgName("outro")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The demo's pixels per frame as full-screen quads of a 256 x 256 texture.
void BM_FillBound(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const bool blended = state.range(1) != 0;
    if (figures[which].pixelsPerFrame <= 0) {
        state.SkipWithError("no pixel count: the demo did not run");
        return;
    }
    qmbench::FillBoundFrame bound(TheReal()->device, figures[which].pixelsPerFrame, blended);
    auto frame = [&] { bound.Draw(); };
    frame();
    figures[which].boundSeconds[blended ? 1 : 0] = qmbench::SecondsPerFrame(state, *TheReal()->real, frame);
}
BENCHMARK(BM_FillBound)
    ->ArgNames({"outro", "blended"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const char* threads = std::getenv("LP_NUM_THREADS");
    for (int i = 0; i < 2; ++i) {
        const Figures& f = figures[i];
        if (f.frameSeconds <= 0)
            continue;
        std::printf("%s: %.2f ms a frame (%.0f fps), %.2f screens of pixels", kNames[i], f.frameSeconds * 1e3,
                    1.0 / f.frameSeconds, f.pixelsPerFrame / (640.0 * 480.0));
        if (f.boundSeconds[0] > 0 && f.boundSeconds[1] > 0)
            std::printf("; frame / fill bound %.2f (opaque, unfiltered), %.2f (filtered, blended)",
                        f.frameSeconds / f.boundSeconds[0], f.frameSeconds / f.boundSeconds[1]);
        std::printf(" (LP_NUM_THREADS=%s)\n", threads ? threads : "unset");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    // The plug-in's GL context does not survive the static destructors'
    // order at exit; the process is ending anyway.
    std::_Exit(0);
}
