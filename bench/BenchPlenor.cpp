// The effects plug-in's costs: building an atlas font from a 96-character
// strip; a 200-character text drawn per frame, as CPU on the recording device
// (which draws nothing, so what is left is the object's own work plus the
// device's cheap logging) and as frames per second on the real renderer
// plug-in; and a frame of 50 image objects and 20 text objects on the real
// renderer, set against the fill bound of the same number of pixels drawn the
// simplest way (opaque full-screen textured quads, unfiltered, with the same
// clear and Present, as bench_device measures its frame). Run it with
// LP_NUM_THREADS=2 on llvmpipe for the figures of the two-core machine.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "AtlasFont.h"
#include "BackgroundCleaner.h"
#include "Device3D.h"
#include "ImageObject.h"
#include "FillBound.h"
#include "RealDevice.h"
#include "TextObject.h"
#include "reride/Bitmap.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"
#include "support/RecordingDevice.h"

namespace {

constexpr int kStripHeight = 32;

// 96 characters: printable ASCII from '!' and a few bytes above 127.
std::string Charset()
{
    std::string chars;
    for (int c = 33; c < 127; ++c)
        chars += static_cast<char>(c);
    chars += "\xC4\xD6";
    return chars;
}

// Glyphs 6 to 22 columns wide with soft edge columns, two transparent
// columns apart: the shape of a rendered font strip.
reride::Bitmap* MakeStrip(const std::string& chars)
{
    std::vector<int> widths;
    int total = 2;
    for (size_t i = 0; i < chars.size(); ++i) {
        widths.push_back(6 + static_cast<int>(i * 7 % 17));
        total += widths.back() + 2;
    }
    auto* strip = new reride::Bitmap(total, kStripHeight, reride::PixelFormat::ARGB8888());
    int x = 2;
    for (int w : widths) {
        for (int c = 0; c < w; ++c)
            for (int y = 4; y < kStripHeight - 4; ++y) {
                const bool edge = c == 0 || c == w - 1 || y == 4 || y == kStripHeight - 5;
                const uint32_t alpha = edge ? 90 : ((c * 5 + y * 3) % 7 == 0 ? 40 : 255);
                strip->SetPixel(x + c, y, alpha << 24 | 0xFFFFFF);
            }
        x += w + 2;
    }
    return strip;
}

std::string TempDirectory()
{
    static std::string dir = [] {
        char pattern[] = "/tmp/bench_plenor_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

std::string StripFile()
{
    static std::string file = [] {
        reride::Bitmap* strip = MakeStrip(Charset());
        const std::string path = TempDirectory() + "/strip.png";
        strip->SaveImage(path.c_str());
        strip->Release();
        return path;
    }();
    return file;
}

std::string PictureFile()
{
    static std::string file = [] {
        reride::Bitmap picture(128, 128, reride::PixelFormat::ARGB8888());
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                picture.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 |
                                           static_cast<uint32_t>((x ^ y) & 0xFF));
        const std::string path = TempDirectory() + "/picture.png";
        picture.SaveImage(path.c_str());
        return path;
    }();
    return file;
}

std::string Key(const char* track, const char* id, const std::string& attributes)
{
    return std::string("<TRACK name=\"") + track + "\" ID=\"" + id + "\"><KEY P=\"0\" " + attributes + "/></TRACK>";
}

std::string Vec(float x, float y, float z)
{
    char text[96];
    std::snprintf(text, sizeof text, "X=\"%f\" Y=\"%f\" Z=\"%f\"", x, y, z);
    return text;
}

// A text object drawing `text` with the bench strip at the position and scale.
std::string TextXml(const std::string& text, float x, float y, float scale)
{
    std::string chars;
    for (char c : Charset())
        chars += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;")
               : c == '>' ? std::string("&gt;") : std::string(1, c);
    return "<SCENEOBJECT type=\"3DText\"><CONFIG fontfile=\"" + StripFile() + "\" spacewidth=\"10\" spacing=\"1\" chars=\"" +
           chars + "\"/>" + Key("active", "i", "val=\"1\"") + Key("position", "v3", Vec(x, y, 0)) +
           Key("scale", "v3", Vec(scale, scale, 1)) + Key("filtermode", "i", "val=\"1\"") +
           Key("color", "v4", "X=\"1\" Y=\"0.9\" Z=\"0.6\" W=\"1\"") + Key("text", "n", "name=\"" + text + "\"") +
           "</SCENEOBJECT>";
}

std::string ImageXml(float x, float y, float scale)
{
    return "<SCENEOBJECT type=\"3DImage\">" + Key("active", "i", "val=\"1\"") + Key("position", "v3", Vec(x, y, 0)) +
           Key("scale", "v3", Vec(scale, scale, 1)) + Key("filtermode", "i", "val=\"1\"") +
           Key("color", "v4", "X=\"1\" Y=\"1\" Z=\"1\" W=\"0.8\"") + Key("image", "n", "name=\"" + PictureFile() + "\"") +
           "</SCENEOBJECT>";
}

std::string CleanerXml()
{
    return "<SCENEOBJECT type=\"BackgroundCleaner\">" + Key("active", "i", "val=\"1\"") + Key("mode", "i", "val=\"3\"") +
           Key("color", "v4", "X=\"0.1\" Y=\"0.1\" Z=\"0.2\" W=\"1\"") + "</SCENEOBJECT>";
}

template <class T>
std::unique_ptr<T> MakeObject(Device3D* device, const std::string& xml)
{
    reride::TiXmlDocument doc;
    doc.Parse(xml.c_str());
    auto object = std::make_unique<T>(device, doc.RootElement());
    object->Load(doc.RootElement());
    return object;
}

// 200 characters over five lines, every one in the font.
std::string Text200()
{
    const std::string line = "Quillomere 1.0: Plenor text of 40 chars";
    std::string text;
    for (int i = 0; i < 5; ++i)
        text += line + (i < 4 ? "&#10;" : "!");
    return text;
}

void BM_AtlasBuild96(benchmark::State& state)
{
    const std::string chars = Charset();
    reride::Bitmap* strip = MakeStrip(chars);
    auto* device = new qmtest::RecordingDevice();
    for (auto _ : state) {
        auto* font = new plenor::AtlasFont(device, *strip, chars.c_str(), 10, 1);
        benchmark::DoNotOptimize(font->GetTexture());
        font->Release();
        device->ClearCalls();
    }
    state.counters["strip_width"] = strip->GetWidth();
    strip->Release();
    device->Release();
}
BENCHMARK(BM_AtlasBuild96)->Unit(benchmark::kMicrosecond);

double text200Micros = 0;

void BM_Text200Recording(benchmark::State& state)
{
    auto* device = new qmtest::RecordingDevice();
    {
        auto text = MakeObject<plenor::SO_3DText>(device, TextXml(Text200(), -0.95f, 0.7f, 0.004f));
        uint32_t time = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            device->ClearCalls();
            text->Update(time += 16);
        }
        text200Micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
        state.counters["draws"] = static_cast<double>(device->Count("DrawPrimitive"));
        text->Release();
    }
    device->Release();
}
BENCHMARK(BM_Text200Recording)->Unit(benchmark::kMicrosecond);

// The real plug-in's device on a window, made once.
qmbench::RealDevice* Real()
{
    return qmbench::TheRealDevice("bench_plenor");
}

template <class Fn>
double TimeFrames(benchmark::State& state, Fn frame)
{
    frame();
    return qmbench::SecondsPerFrame(state, *Real(), frame);
}

double text200Fps = 0;

void BM_Text200Real(benchmark::State& state)
{
    Device3D* device = Real()->device;
    auto cleaner = MakeObject<plenor::SO_BackgroundCleaner>(device, CleanerXml());
    auto text = MakeObject<plenor::SO_3DText>(device, TextXml(Text200(), -0.95f, 0.7f, 0.004f));
    uint32_t time = 0;
    const double seconds = TimeFrames(state, [&] {
        device->BeginScene();
        cleaner->Update(time);
        text->Update(time += 16);
        device->EndScene();
        device->Present(kPresentFrame);
    });
    text200Fps = 1.0 / seconds;
    text->Release();
}
BENCHMARK(BM_Text200Real)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// 50 images of 64 to 160 pixels and 20 lines of 30 characters, over a clear.
struct BusyFrame {
    std::unique_ptr<plenor::SO_BackgroundCleaner> cleaner;
    std::vector<std::unique_ptr<plenor::SO_3DImage>> images;
    std::vector<std::unique_ptr<plenor::SO_3DText>> texts;
    double pixels = 0; // covered by the images and glyphs

    explicit BusyFrame(Device3D* device)
    {
        cleaner = MakeObject<plenor::SO_BackgroundCleaner>(device, CleanerXml());
        uint32_t seed = 2002;
        auto next = [&seed](float low, float high) {
            seed = seed * 1103515245u + 12345u;
            return low + (high - low) * static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int i = 0; i < 50; ++i) {
            const float scale = next(0.1f, 0.25f); // half side in screen units: 64..160 pixels
            images.push_back(MakeObject<plenor::SO_3DImage>(
                device, ImageXml(next(-1 + scale, 1 - scale), next(-0.75f + scale, 0.75f - scale), scale)));
            const double side = 2.0 * scale * 320; // the quad spans 2 x scale units, 320 pixels each
            pixels += side * side;
        }
        const std::string chars = Charset();
        const float scale = 0.0025f;
        for (int i = 0; i < 20; ++i) {
            std::string line;
            for (int c = 0; c < 30; ++c)
                line += chars[static_cast<size_t>((i * 31 + c * 7) % 90)];
            for (char& c : line)
                if (c == '"' || c == '&' || c == '<' || c == '>')
                    c = 'x';
            texts.push_back(MakeObject<plenor::SO_3DText>(device, TextXml(line, -0.95f, 0.72f - i * 0.072f, scale)));
            const plenor::AtlasFont* font = texts.back()->GetFont();
            for (char c : line)
                pixels += font->GetGlyph(static_cast<unsigned char>(c)).width * scale * 320 *
                          font->GetGlyphHeight() * scale * 320;
        }
    }
    ~BusyFrame()
    {
        for (auto& image : images)
            image->Release();
        for (auto& text : texts)
            text->Release();
    }

    void Draw(Device3D* device, uint32_t time)
    {
        device->BeginScene();
        cleaner->Update(time);
        for (auto& image : images)
            image->Update(time);
        for (auto& text : texts)
            text->Update(time);
        device->EndScene();
        device->Present(kPresentFrame);
    }
};

double busySeconds = 0, boundSeconds = 0, blendedBoundSeconds = 0, busyPixels = 0;

void BM_Frame50Images20Texts(benchmark::State& state)
{
    Device3D* device = Real()->device;
    BusyFrame frame(device);
    busyPixels = frame.pixels;
    uint32_t time = 0;
    busySeconds = TimeFrames(state, [&] { frame.Draw(device, time += 16); });
    state.counters["screens"] = frame.pixels / (640.0 * 480);
}
BENCHMARK(BM_Frame50Images20Texts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same pixel count as full-screen textured quads: opaque and unfiltered
// (state.range(0) 0), or filtered linearly and blended as the images and
// glyphs are (1), which is what the frame's pixels really cost.
void BM_FillBound(benchmark::State& state)
{
    const bool blended = state.range(0) != 0;
    Device3D* device = Real()->device;
    if (busyPixels == 0)
        busyPixels = BusyFrame(device).pixels;
    reride::Bitmap picture;
    picture.LoadImage(PictureFile().c_str());
    qmbench::FillBoundFrame bound(device, busyPixels, blended, &picture, true);
    const double seconds = TimeFrames(state, [&] { bound.Draw(); });
    (blended ? blendedBoundSeconds : boundSeconds) = seconds;
}
BENCHMARK(BM_FillBound)->ArgName("blended")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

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
    if (text200Micros > 0)
        std::printf("200-character text: %.1f us CPU per frame on the recording device\n", text200Micros);
    if (text200Fps > 0)
        std::printf("200-character text: %.0f fps on the real plug-in (LP_NUM_THREADS=%s)\n", text200Fps,
                    threads ? threads : "unset");
    if (busySeconds > 0 && boundSeconds > 0)
        std::printf("50 images + 20 texts: %.2f ms; fill bound of its %.2f screens of pixels %.2f ms; "
                    "frame / bound %.2f (LP_NUM_THREADS=%s)\n",
                    busySeconds * 1e3, busyPixels / (640.0 * 480), boundSeconds * 1e3, busySeconds / boundSeconds,
                    threads ? threads : "unset");
    if (busySeconds > 0 && blendedBoundSeconds > 0)
        std::printf("50 images + 20 texts against the same pixels filtered and blended: bound %.2f ms; "
                    "frame / bound %.2f\n",
                    blendedBoundSeconds * 1e3, busySeconds / blendedBoundSeconds);
    std::fflush(stdout);
    benchmark::Shutdown();
    // The plug-in's GL context does not survive the static destructors'
    // order at exit; the process is ending anyway.
    std::_Exit(0);
}
