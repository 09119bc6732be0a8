// The jukebox's Running frame with the shipped res.pak: its CPU cost on the
// recording device (which draws nothing, so what is left is the engine's own
// work plus the cheap logging of each call), and its frame rate on the real
// renderer plug-in at 640 x 480 (Mesa's llvmpipe when headless, whose thread
// count LP_NUM_THREADS sets). Effects off and on each time. Each real frame
// is set against the fill bound of exactly its pixels: the pixels the frame
// writes, counted by the renderer, drawn as full-screen quads, once opaque
// and unfiltered, once filtered and blended, and once each kind of pixel with
// the frame's own filtering and blending (the bound the frame is judged by).
// The sound library is the tests' fake, so that loading and playing a module
// costs nothing and the figures are the panel's alone. On the real device the CPU column is the
// whole process's, the renderer's threads included: steadier than the wall
// clock on a busy machine, and it shows what the threads cost.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "Device3D.h"
#include "Engine.h"
#include "Globals.h"
#include "Input.h"
#include "Jukebox.h"
#include "Music.h"
#include "FillBound.h"
#include "RealDevice.h"
#include "TestHooks.h"
#include "Timer.h"
#include "reride/Bitmap.h"
#include "reride/Package.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"
#include "support/FakeBass.h"
#include "support/RecordingDevice.h"
#include "support/ScriptedMouse.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// res.pak sits beside the programs in the build directory; QM_RES_PAK overrides.
std::string PackagePath()
{
    if (const char* path = std::getenv("QM_RES_PAK"))
        return path;
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string dir = length > 0 ? std::string(exe, static_cast<size_t>(length)) : std::string("./x");
    dir.erase(dir.find_last_of('/'));
    return dir + "/res.pak";
}

qmbench::RealDevice* TheRealDevice()
{
    return qmbench::TheRealDevice("bench_jukebox");
}

// Everything the player's globals point at, and an engine brought to Running.
struct Rig {
    bool real = false;
    bool effects = false;
    qmtest::ScriptedMouse mouse;
    reride::Config settings;
    CTimer timer;
    CDirectInput input;
    CMusic music;
    CJukebox jukebox;
    qmtest::RecordingDevice* recording = nullptr;
    Device3D* device = nullptr;
    std::unique_ptr<CEngine> engine;

    Rig(bool onRealDevice, bool withEffects) : real(onRealDevice), effects(withEffects)
    {
        reride::Package::SetLocation(PackagePath());
        qmtest::Bass().Reset();
        dinput::SetMouseSource(&mouse);
        settings.SetInt("enable_fx", effects ? 1 : 0);
        g_settings = &settings;
        g_timer = &timer;
        g_input = &input;
        g_music = &music;
        g_jukebox = &jukebox;
        g_stateIndex = kStateJukebox;
        g_screenWidth = 640;
        g_screenHeight = 480;
        timer.Set(5.0f);
        if (real) {
            device = TheRealDevice()->device;
        } else {
            recording = new qmtest::RecordingDevice();
            device = recording;
        }
        engine = std::make_unique<CEngine>(device);
        engine->Step(); // Loading
        jukebox.Play(0);
        while (engine->GetState() != CEngine::kRunning)
            engine->Step();
        // Past the fade-in, so that frames are the steady ones.
        for (int i = 0; i < 300; ++i)
            Frame();
    }
    ~Rig()
    {
        engine.reset();
        if (recording)
            recording->Release();
        jukebox.Clear();
        input.Release();
        g_settings = nullptr;
        g_timer = nullptr;
        g_input = nullptr;
        g_music = nullptr;
        g_jukebox = nullptr;
        g_stateIndex = 0;
        dinput::SetMouseSource(nullptr);
        reride::Package::SetLocation("");
    }

    void Frame()
    {
        timer.Set(timer.Seconds() + kFrameSeconds);
        engine->Step();
        // The logs would otherwise grow without end and the frames slow down.
        if (recording)
            recording->ClearCalls();
        qmtest::Bass().calls.clear();
    }
};

// One configuration at a time: the globals can serve only one engine. Kept
// outside any function so main can end it while the plug-in is still loaded.
std::unique_ptr<Rig> rig;

Rig& RigFor(bool real, bool effects)
{
    if (!rig || rig->real != real || rig->effects != effects) {
        rig.reset();
        rig = std::make_unique<Rig>(real, effects);
    }
    return *rig;
}

double recordingMicros[2] = {0, 0};
// Fastest seconds a frame seen so far, per effects off / on (0: not run).
double frameSeconds[2] = {0, 0};
// Per effects off / on: the frame's pixels, by kind over kCountedFrames
// frames and a frame's total (0: not counted yet), and the bounds' fastest
// seconds a frame (opaque unfiltered, filtered blended, the frame's own kinds).
constexpr int kCountedFrames = 30;
PixelCounts frameKinds[2];
double framePixels[2] = {0, 0};
enum BoundKind { kOpaque, kFilteredBlended, kFramesOwn, kBoundKinds };
double boundSeconds[2][kBoundKinds] = {};

CountPixelsFn PixelCounter()
{
    CountPixelsFn count = nullptr;
    if (!TheRealDevice()->plugin->GetAddress(count, kCountPixelsSymbol)) {
        std::fprintf(stderr, "bench_jukebox: the renderer cannot count pixels\n");
        std::exit(1);
    }
    return count;
}

// The pixels the steady Running frame writes, over a few frames; counted
// once per configuration, as they do not change from run to run.
void CountFramePixels(bool effects)
{
    const int e = effects ? 1 : 0;
    if (framePixels[e] > 0)
        return;
    Rig& rig = RigFor(true, effects);
    Device3D* device = TheRealDevice()->device;
    const CountPixelsFn count = PixelCounter();
    count(device, &frameKinds[e]);
    for (int i = 0; i < kCountedFrames; ++i)
        rig.Frame();
    count(device, nullptr);
    framePixels[e] = static_cast<double>(frameKinds[e].Total()) / kCountedFrames;
}

void KeepFastest(double& best, double seconds)
{
    if (seconds > 0 && (best <= 0 || seconds < best))
        best = seconds;
}

void BM_RunningFrameRecording(benchmark::State& state)
{
    const bool effects = state.range(0) != 0;
    Rig& rig = RigFor(false, effects);
    size_t calls = 0;
    for (auto _ : state) {
        rig.timer.Set(rig.timer.Seconds() + kFrameSeconds);
        rig.engine->Step();
        calls = rig.recording->Calls().size();
        rig.recording->ClearCalls();
        qmtest::Bass().calls.clear();
    }
    state.counters["device_calls"] = static_cast<double>(calls);
    state.SetLabel(effects ? "effects on" : "effects off");
}
BENCHMARK(BM_RunningFrameRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RunningFrameRealDevice(benchmark::State& state)
{
    const bool effects = state.range(0) != 0;
    Rig& rig = RigFor(true, effects);
    KeepFastest(frameSeconds[effects ? 1 : 0],
                qmbench::SecondsPerFrame(state, *TheRealDevice(), [&] { rig.Frame(); }));
    CountFramePixels(effects);
    state.counters["screens"] = framePixels[effects ? 1 : 0] / (640.0 * 480.0);
    state.SetLabel(effects ? "effects on" : "effects off");
}
BENCHMARK(BM_RunningFrameRealDevice)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The Running frame's pixels as full-screen quads of a 256 x 256 texture:
// all of one kind, or each kind the frame's way.
void BM_FillBound(benchmark::State& state)
{
    const int effects = static_cast<int>(state.range(0));
    const auto kind = static_cast<BoundKind>(state.range(1));
    CountFramePixels(effects != 0);
    // The jukebox holds the device's state between its frames; it is not needed here.
    rig.reset();
    qmbench::RealDevice* real = TheRealDevice();
    Device3D* device = real->device;
    device->SetViewport(Viewport{0, 0, 640, 480, 0.0f, 1.0f});
    std::unique_ptr<qmbench::FillBoundFrame> bound;
    if (kind == kFramesOwn)
        bound = std::make_unique<qmbench::FillBoundFrame>(device, frameKinds[effects], kCountedFrames);
    else
        bound = std::make_unique<qmbench::FillBoundFrame>(device, framePixels[effects], kind == kFilteredBlended);
    auto frame = [&] { bound->Draw(); };
    // Checked once: the bound must write the very number of pixels it stands for.
    const CountPixelsFn count = PixelCounter();
    PixelCounts drawn;
    count(device, &drawn);
    frame();
    count(device, nullptr);
    state.counters["pixels_vs_frame"] = static_cast<double>(drawn.Total()) / framePixels[effects];
    KeepFastest(boundSeconds[effects][kind], qmbench::SecondsPerFrame(state, *real, frame));
    static const char* const kLabels[] = {", opaque", ", filtered blended", ", the frame's own kinds"};
    state.SetLabel(std::string(effects ? "effects on" : "effects off") + kLabels[kind]);
}
BENCHMARK(BM_FillBound)
    ->ArgNames({"effects", "kind"})
    ->ArgsProduct({{0, 1}, {kOpaque, kFilteredBlended, kFramesOwn}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(1.0);

// Google Benchmark keeps its results to itself; a reporter that also keeps
// the fastest CPU times lets the summary line quote them.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 ||
                name.rfind("BM_RunningFrameRecording/", 0) != 0)
                continue;
            double& best = recordingMicros[name.back() == '1' ? 1 : 0];
            const double micros = run.GetAdjustedCPUTime(); // already in the benchmark's unit
            if (best <= 0 || micros < best)
                best = micros;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rig.reset();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("Running frame, CPU on the recording device: %.1f us effects off, %.1f us effects on\n",
                recordingMicros[0], recordingMicros[1]);
    std::printf("Running frame, real plug-in 640 x 480 (LP_NUM_THREADS=%s): %.1f fps effects off, %.1f fps effects on\n",
                threads ? threads : "unset", frameSeconds[0] > 0 ? 1.0 / frameSeconds[0] : 0.0,
                frameSeconds[1] > 0 ? 1.0 / frameSeconds[1] : 0.0);
    static const char* const kKindNames[PixelCounts::kKinds] = {"clear", "untextured", "nearest", "linear",
                                                                 "mipmapped"};
    for (int effects = 0; effects < 2; ++effects) {
        const double* bounds = boundSeconds[effects];
        const double frame = frameSeconds[effects];
        if (frame <= 0 || bounds[kOpaque] <= 0 || bounds[kFilteredBlended] <= 0 || bounds[kFramesOwn] <= 0)
            continue;
        std::printf("Running frame, effects %s: %.2f ms, %.2f screens of pixels (", effects ? "on" : "off", frame * 1e3,
                    framePixels[effects] / (640.0 * 480.0));
        const char* separator = "";
        for (int kind = 0; kind < PixelCounts::kKinds; ++kind)
            for (const bool blended : {false, true}) {
                const uint64_t pixels = blended ? frameKinds[effects].blended[kind] : frameKinds[effects].opaque[kind];
                if (pixels == 0)
                    continue;
                std::printf("%s%.2f %s%s", separator, static_cast<double>(pixels) / kCountedFrames / (640.0 * 480.0),
                            kKindNames[kind], blended ? " blended" : "");
                separator = ", ";
            }
        std::printf(")\n  fill bound %.2f ms opaque unfiltered, %.2f ms filtered blended, %.2f ms the frame's own "
                    "kinds; frame / bound %.2f, %.2f, %.2f (LP_NUM_THREADS=%s)\n",
                    bounds[kOpaque] * 1e3, bounds[kFilteredBlended] * 1e3, bounds[kFramesOwn] * 1e3,
                    frame / bounds[kOpaque], frame / bounds[kFilteredBlended], frame / bounds[kFramesOwn],
                    threads ? threads : "unset");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    // The plug-in's GL context does not survive the static destructors'
    // order at exit; the process is ending anyway.
    std::_Exit(0);
}
