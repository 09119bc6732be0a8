// The renderer plug-in's speed on this machine's OpenGL (Mesa's llvmpipe when
// headless): frames per second of a synthetic jukebox frame at 640 x 480, the
// cost of one textured fan and of one picture, and bounds to judge the frame
// by: the same number of textured pixels filled the simplest way (opaque
// full-screen quads, unfiltered, and filtered like the frame's background),
// with the same clear and Present. The ratios are printed at the end.
// Vertical sync is turned off for measuring.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Device3D.h"
#include "reride/Bitmap.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"

namespace {

struct Vertex { // format 0x101
    float x, y, z;
    uint32_t color;
    float u, v;
};

struct Quad {
    Vertex v[4];
};

Quad MakeQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t color)
{
    return Quad{{{x0, y0, 0.5f, color, u0, v0},
                 {x1, y0, 0.5f, color, u1, v0},
                 {x1, y1, 0.5f, color, u1, v1},
                 {x0, y1, 0.5f, color, u0, v1}}};
}

// Everything the benchmarks draw with, made once.
struct Scene {
    reride::WindowBase window;
    reride::Plugin* plugin = nullptr;
    Device3D* device = nullptr;
    Texture* background = nullptr;
    Texture* sprite = nullptr;
    DeviceImage* panel = nullptr;
    DeviceImage* button = nullptr;
    TextureShader* plain = nullptr; // the background, unfiltered
    std::vector<Quad> grid;    // 9 x 9 fans covering the frame
    std::vector<Quad> sprites; // 100 quads of 32..64 pixels
    std::vector<Quad> fill;    // opaque quads with the frame's pixel count
    double framePixels = 0;

    bool Open()
    {
        window.Open(640, 480, "bench", reride::kWindowNormal);
        plugin = new reride::Plugin("voDuzOR7", false);
        CreateDevice3DFn create = nullptr;
        if (!plugin->GetAddress(create, "CreateDevice3D"))
            return false;
        DeviceMode mode{};
        mode.colorBits = 32;
        mode.depthBits = 24;
        mode.width = 640;
        mode.height = 480;
        device = create(kDevice3DVersion, kDeviceHardware, window.GetHandle()->window, &mode);
        if (!device)
            return false;
        SDL_GL_SetSwapInterval(0); // the device's context is current

        reride::Bitmap picture(640, 480, reride::PixelFormat::RGB888());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                picture.SetPixel(x, y, 0xFF000000u | (x * 255 / 639) << 16 | (y * 255 / 479) << 8 | ((x ^ y) & 0xFF));
        background = device->CreateTexture(&picture, 0);

        reride::Bitmap disc(64, 64, reride::PixelFormat::ARGB8888());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int d2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
                const uint32_t alpha = d2 >= 1024 ? 0 : 255 - d2 * 255 / 1024;
                disc.SetPixel(x, y, alpha << 24 | 0xC0E0FF);
            }
        sprite = device->CreateTexture(&disc, 0);
        plain = device->CreateTextureShader();
        plain->SetTexture(0, background);
        plain->SetFilters(0, kFilterNearest, kFilterNearest, kFilterNone);

        // A skin: an opaque frame and buttons around a keyed-out window.
        reride::Bitmap skin(640, 480, reride::PixelFormat::ARGB8888());
        skin.Clear(0xFF203040);
        for (int y = 40; y < 400; ++y)
            for (int x = 40; x < 600; ++x)
                skin.SetPixel(x, y, 0xFFFF00FF);
        panel = device->CreateImage(&skin, 0);
        device->SetColorKey(panel, 0xFF00FF);
        device->EnableColorKey(panel, true);
        reride::Bitmap small(32, 32, reride::PixelFormat::ARGB8888());
        small.Clear(0xFF8090A0);
        button = device->CreateImage(&small, 0);

        for (int gy = 0; gy < 9; ++gy)
            for (int gx = 0; gx < 9; ++gx)
                grid.push_back(MakeQuad(gx * 640 / 9.0f, gy * 480 / 9.0f, (gx + 1) * 640 / 9.0f,
                                        (gy + 1) * 480 / 9.0f, gx / 9.0f, gy / 9.0f, (gx + 1) / 9.0f,
                                        (gy + 1) / 9.0f, 0xFFFFFFFF));
        uint32_t seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
        };
        double spritePixels = 0;
        for (int i = 0; i < 100; ++i) {
            const int size = 32 + next(33);
            const float x = static_cast<float>(next(640 - size));
            const float y = static_cast<float>(next(480 - size));
            sprites.push_back(MakeQuad(x, y, x + size, y + size, 0, 0, 1, 1, 0xC0FFFFFF));
            spritePixels += size * size;
        }
        framePixels = 640.0 * 480 * 2 + spritePixels;

        // The bound: whole screens, then one partial strip.
        double left = framePixels;
        for (; left >= 640.0 * 480; left -= 640.0 * 480)
            fill.push_back(MakeQuad(0, 0, 640, 480, 0, 0, 1, 1, 0xFFFFFFFF));
        const float rows = static_cast<float>(left / 640);
        fill.push_back(MakeQuad(0, 0, 640, rows, 0, 0, 1, rows / 480, 0xFFFFFFFF));
        return true;
    }

    void PixelSpace()
    {
        device->ResetTransform(kWorldTransform);
        device->ResetTransform(kViewTransform);
        device->SetOrthoProjection(0, 640, 0, 480, 0, 1);
    }

    void JukeboxFrame()
    {
        device->Clear(kClearColorBuffer | kClearDepthBuffer);
        device->BeginScene();
        device->SetTexture(0, background);
        for (const Quad& q : grid)
            device->DrawPrimitive(kTriangleFan, kVertexColor | kVertexUv, 4, q.v);
        device->Enable(kCapBlending);
        device->SetRenderState(kStateBlendSource, kBlendSourceAlpha);
        device->SetRenderState(kStateBlendDest, kBlendInverseSourceAlpha);
        device->SetTexture(0, sprite);
        for (const Quad& q : sprites)
            device->DrawPrimitive(kTriangleFan, kVertexColor | kVertexUv, 4, q.v);
        device->Disable(kCapBlending);
        device->DrawImage(kImageCopy, panel, 0, 0);
        device->EndScene();
        device->Present(kPresentFrame);
    }

    void BoundFrame(bool filtered)
    {
        device->Clear(kClearColorBuffer | kClearDepthBuffer);
        device->BeginScene();
        device->SetTexture(0, background);
        device->SetTextureShader(filtered ? nullptr : plain);
        for (const Quad& q : fill)
            device->DrawPrimitive(kTriangleFan, kVertexColor | kVertexUv, 4, q.v);
        device->SetTextureShader(nullptr);
        device->EndScene();
        device->Present(kPresentFrame);
    }

    // Waits for the drawing queued so far (reading pixels back does).
    void Finish()
    {
        reride::Bitmap pixel(1, 1, reride::PixelFormat::RGB888());
        device->CopyToBitmap(kCopyFrame, &pixel, 0, 0);
    }
};

Scene* TheScene()
{
    static Scene* scene = [] {
        Scene* s = new Scene();
        if (!s->Open()) {
            std::fprintf(stderr, "bench_device: no device (is voDuzOR7.so beside the program?)\n");
            std::exit(1);
        }
        s->PixelSpace();
        return s;
    }();
    return scene;
}

double frameSeconds = 0;
double boundSeconds = 0;
double filteredBoundSeconds = 0;

// Runs the frame function for the benchmark, counting frames per second;
// returns the mean seconds per frame.
template <class Fn>
double TimeFrames(benchmark::State& state, Fn frame)
{
    Scene* s = TheScene();
    s->Finish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame(s);
    s->Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    return seconds / static_cast<double>(state.iterations());
}

void BM_JukeboxFrame(benchmark::State& state)
{
    frameSeconds = TimeFrames(state, [](Scene* s) { s->JukeboxFrame(); });
}
BENCHMARK(BM_JukeboxFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same frame with the skin changed every frame (one pixel): the cost of
// re-uploading a keyed full-screen picture.
void BM_JukeboxFrameChangingPanel(benchmark::State& state)
{
    int tick = 0;
    TimeFrames(state, [&tick](Scene* s) {
        s->panel->SetPixel(0, 0, 0xFF000000u | static_cast<uint32_t>(++tick & 0xFF));
        s->JukeboxFrame();
    });
}
BENCHMARK(BM_JukeboxFrameChangingPanel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_FillBound(benchmark::State& state)
{
    boundSeconds = TimeFrames(state, [](Scene* s) { s->BoundFrame(false); });
    state.counters["screens"] = TheScene()->framePixels / (640.0 * 480);
}
BENCHMARK(BM_FillBound)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_FillBoundFiltered(benchmark::State& state)
{
    filteredBoundSeconds = TimeFrames(state, [](Scene* s) { s->BoundFrame(true); });
}
BENCHMARK(BM_FillBoundFiltered)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One 32 x 32 textured fan, in a steady state (same texture, same switches).
void BM_DrawPrimitiveFan(benchmark::State& state)
{
    Scene* s = TheScene();
    s->device->SetTexture(0, s->background);
    const Quad q = MakeQuad(100, 100, 132, 132, 0, 0, 0.05f, 0.05f, 0xFFFFFFFF);
    for (auto _ : state)
        s->device->DrawPrimitive(kTriangleFan, kVertexColor | kVertexUv, 4, q.v);
    s->Finish();
}
BENCHMARK(BM_DrawPrimitiveFan)->UseRealTime();

// One unchanged 32 x 32 picture.
void BM_DrawImage(benchmark::State& state)
{
    Scene* s = TheScene();
    for (auto _ : state)
        s->device->DrawImage(kImageCopy, s->button, 200, 200);
    s->Finish();
}
BENCHMARK(BM_DrawImage)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (frameSeconds > 0 && boundSeconds > 0 && filteredBoundSeconds > 0)
        std::printf("jukebox frame %.2f ms; fill bound %.2f ms unfiltered, %.2f ms filtered (%.2f screens of "
                    "textured pixels); frame / bound: %.2f unfiltered, %.2f filtered\n",
                    frameSeconds * 1e3, boundSeconds * 1e3, filteredBoundSeconds * 1e3,
                    TheScene()->framePixels / (640.0 * 480), frameSeconds / boundSeconds,
                    frameSeconds / filteredBoundSeconds);
    benchmark::Shutdown();
    return 0;
}
