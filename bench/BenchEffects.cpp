// The morphing background's costs: reading its 3DS key shapes (our reader
// beside assimp's, on the same files in the same process, in MB/s of file
// read) and blending two shapes into the vertex buffer each frame. The files
// are the shipped shapes and two generated 65,535-vertex meshes, the most a
// 3DS mesh can index. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "BckgrndFX.h"
#include "Globals.h"
#include "Scene3DS.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "model3ds/Writer3DS.h"
#include "reride/Package.h"
#include "reride/Xml.h"
#include "support/RecordingDevice.h"

namespace {

namespace fs = std::filesystem;

// Finds the directory of the running program, with no slash at the end: /b/bench_effects gives /b.
// readlink writes no terminating zero, so the string is built from the returned length. If the
// link can't be read, the path ./x is cut down to a single dot, the current directory.
std::string BuildDir()
{
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string dir = length > 0 ? std::string(exe, static_cast<size_t>(length)) : std::string("./x");
    dir.erase(dir.find_last_of('/'));
    return dir;
}

// The shapes as loose files; BM_MorphDraw names them inside res.pak instead. The loading
// benchmarks need real paths, because assimp and file_size know nothing of the package.
std::string ShippedShape(int n)
{
    return BuildDir() + "/pak-staging/morph/shape" + std::to_string(n) + ".3ds";
}

constexpr int kBigColumns = 256; // 257 x 255 vertices = 65,535
constexpr int kBigRows = 254;

// A sphere-like grid; bumps > 0 ripples it so the two big shapes differ.
// One triangle per cell, alternating diagonals, keeps the face count
// (65,024) inside the 16-bit limit while every vertex stays in use.
Object3DS BigMesh(double bumps)
{
    constexpr double kPi = 3.14159265358979323846;
    Object3DS mesh;
    mesh.name = "big";
    // Each row has one vertex more than it has cells: column 256 returns to the angle of column 0
    // but carries a texture coordinate of 1 instead of 0, so the texture runs round without a
    // jump.
    const int stride = kBigColumns + 1;
    for (int j = 0; j <= kBigRows; ++j)
        for (int i = 0; i <= kBigColumns; ++i) {
            const double u = 2.0 * kPi * i / kBigColumns;
            const double v = kPi * j / kBigRows;
            const double r = 2.0 + bumps * std::sin(7.0 * u) * std::sin(5.0 * v);
            mesh.vertices.push_back(model3ds::FileVertex(static_cast<float>(r * std::sin(v) * std::cos(u)),
                                                         static_cast<float>(r * std::sin(v) * std::sin(u)),
                                                         static_cast<float>(r * std::cos(v)), float(i) / kBigColumns,
                                                         float(j) / kBigRows));
        }
    for (int j = 0; j < kBigRows; ++j)
        for (int i = 0; i < kBigColumns; ++i) {
            // The cell's corners: a and b on row j, c and d on row j + 1. Cell i = 0, j = 0 has a
            // = 0, b = 1, c = 257, d = 258 and yields face 0, 257, 258; its neighbour i = 1 yields
            // 1, 259, 2. The last d is 65,534, so every index fits in 16 bits.
            const auto a = static_cast<uint16_t>(j * stride + i);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + stride);
            const auto d = static_cast<uint16_t>(c + 1);
            if ((i + j) % 2 == 0)
                mesh.faces.push_back(model3ds::FileFace(a, c, d));
            else
                mesh.faces.push_back(model3ds::FileFace(a, d, b));
        }
    for (Face3DS& face : mesh.faces)
        face.smoothing = 1;
    return mesh;
}

// Owns the two generated meshes on disk. The process id in the directory name keeps simultaneous
// runs from overwriting or deleting each other's files.
struct Files {
    fs::path dir;
    std::string big[2];

    Files()
    {
        dir = fs::temp_directory_path() / ("qm_bench_effects_" + std::to_string(getpid()));
        fs::create_directories(dir);
        for (int k = 0; k < 2; ++k) {
            Scene3DS* scene = new Scene3DS();
            // The first mesh is the even sphere, the second the rippled one with radii from 1.6 to
            // 2.4. Both come from the same grid, so their vertex counts and faces agree.
            scene->objects.push_back(BigMesh(k == 0 ? 0.0 : 0.4));
            const std::vector<uint8_t> bytes = model3ds::WriteScene(*scene);
            scene->Release();
            big[k] = (dir / ("big" + std::to_string(k + 1) + ".3ds")).string();
            if (!model3ds::SaveFile(big[k], bytes)) {
                std::fprintf(stderr, "bench_effects: cannot write %s\n", big[k].c_str());
                std::exit(1);
            }
        }
    }
    ~Files()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

// The files are written on the first call, so a run filtered down to the shipped shapes never
// creates them, and they are removed at normal exit when the static is destroyed. The benchmarks
// call this before their timed loops, which keeps the writing out of the figures.
Files& TheFiles()
{
    static Files files;
    return files;
}

// The files of one loading benchmark: "shipped" is all five shapes, each
// iteration reading every one.
std::vector<std::string> FilesOf(int which)
{
    if (which == 0)
        return {ShippedShape(1), ShippedShape(2), ShippedShape(3), ShippedShape(4), ShippedShape(5)};
    return {TheFiles().big[0]};
}

const char* NameOf(int which)
{
    return which == 0 ? "shipped shapes" : "65,535-vertex mesh";
}

// MB/s per (reader, file set), for the summary.
std::map<std::pair<int, int>, double> loadRates;

double BytesOf(const std::vector<std::string>& files)
{
    double bytes = 0;
    for (const std::string& file : files)
        bytes += static_cast<double>(fs::file_size(file));
    return bytes;
}

// Each iteration reads every file in the set and releases it, so both belong to the time.
// SetBytesProcessed makes the benchmark library publish bytes_per_second, the counter
// SummaryReporter picks up for the comparison.
void BM_Load3DS_Ours(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::vector<std::string> files = FilesOf(which);
    const double bytes = BytesOf(files);
    size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const std::string& file : files) {
            Scene3DS* scene = new Scene3DS(file.c_str());
            vertices += scene->objects.empty() ? 0 : scene->objects[0].vertices.size();
            scene->Release();
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * static_cast<double>(state.iterations())));
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetLabel(NameOf(which));
}
BENCHMARK(BM_Load3DS_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load3DS_Assimp(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::vector<std::string> files = FilesOf(which);
    const double bytes = BytesOf(files);
    // One importer serves all iterations, so its construction stays outside the timing. It owns
    // the scene it returns; FreeScene drops that within the loop, matching the Release in
    // BM_Load3DS_Ours.
    Assimp::Importer importer;
    size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const std::string& file : files) {
            const aiScene* scene = importer.ReadFile(file, aiProcess_Triangulate);
            if (!scene) {
                state.SkipWithError(importer.GetErrorString());
                return;
            }
            for (unsigned m = 0; m < scene->mNumMeshes; ++m)
                vertices += scene->mMeshes[m]->mNumVertices;
            importer.FreeScene();
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * static_cast<double>(state.iterations())));
    // assimp unshares vertices per face corner, so its count is the face count x 3.
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetLabel(NameOf(which));
}
BENCHMARK(BM_Load3DS_Assimp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The morph on the recording device, whose vertex buffer is plain memory:
// what is left is the blend and the normalising of every vertex.
struct MorphRig {
    CTimer timer;
    qmtest::RecordingDevice* device = nullptr;
    CBckgrndFX morph;
    int vertices = 0;

    explicit MorphRig(const std::vector<std::string>& shapes)
    {
        // The global pointer is set to the rig's own timer before the morph is set up, and the
        // destructor clears it again, since the timer goes away with the rig. Only one rig can
        // therefore be in use at a time.
        g_timer = &timer;
        timer.Set(1.0f);
        device = new qmtest::RecordingDevice();
        // The shipped section's placement and pace.
        std::string xml = "<morph><info number=\"" + std::to_string(shapes.size()) +
                          "\" fps=\"25\" scale=\"0.8\" posx=\"-5.35\" posy=\"-1.27\" posz=\"0.96\"/>";
        // Keys are 150 frames apart, so at 25 fps the clock takes 6 seconds from one shape to the
        // next, or 360 draws at BM_MorphDraw's step of 1/60 second.
        for (size_t i = 0; i < shapes.size(); ++i)
            xml += "<entry frame=\"" + std::to_string(i * 150) + "\">" + shapes[i] + "</entry>";
        xml += "</morph>";
        reride::TiXmlDocument doc;
        doc.Parse(xml.c_str());
        skinxml::Findings findings;
        morph.Init(device, skinxml::ReadMorph(doc.RootElement(), findings));
        Scene3DS* first = new Scene3DS(shapes[0].c_str());
        vertices = static_cast<int>(first->objects[0].vertices.size());
        first->Release();
    }
    ~MorphRig()
    {
        // The morph is released first because Init gave it the device.
        morph.Release();
        device->Release();
        g_timer = nullptr;
    }
};

double morphMicros[2] = {0, 0};
int morphVertices[2] = {0, 0};

void BM_MorphDraw(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    std::vector<std::string> shapes;
    if (which == 0) {
        // As the player names them, from the shipped package.
        reride::Package::SetLocation(BuildDir() + "/res.pak");
        for (int n = 1; n <= 5; ++n)
            shapes.push_back("res.pak/morph/shape" + std::to_string(n) + ".3ds");
    } else {
        shapes = {TheFiles().big[0], TheFiles().big[1]};
    }
    MorphRig rig(shapes);
    for (auto _ : state) {
        // Moves the clock by hand, one frame of a 60 Hz display at a time, so the morph advances
        // by the same step however fast the machine draws.
        rig.timer.Set(rig.timer.Seconds() + 1.0f / 60.0f);
        rig.morph.Draw();
        rig.device->ClearCalls();
    }
    state.counters["vertices"] = rig.vertices;
    // The rate is vertices per CPU second, and kInvert turns it into seconds per vertex: 1,000
    // frames of 65,535 vertices in 0.328 s come to about 5e-9, printed with the SI prefix n.
    state.counters["ns_per_vertex"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * rig.vertices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    morphVertices[which] = rig.vertices;
    state.SetLabel(which == 0 ? "shipped shapes" : "two 65,535-vertex shapes");
    if (which == 0)
        reride::Package::SetLocation("");
}
BENCHMARK(BM_MorphDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            // The names end in the benchmark's argument, as in BM_MorphDraw/1, so the last
            // character tells the file set. A registration option that adds a suffix to the name,
            // such as MinTime, would break this.
            const int which = name.back() == '1' ? 1 : 0;
            if (run.iterations <= 0 || run.error_occurred)
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (name.rfind("BM_Load3DS_Ours/", 0) == 0 && rate != run.counters.end())
                loadRates[{0, which}] = rate->second.value / 1e6;
            if (name.rfind("BM_Load3DS_Assimp/", 0) == 0 && rate != run.counters.end())
                loadRates[{1, which}] = rate->second.value / 1e6;
            // GetAdjustedCPUTime is per iteration in the benchmark's registered unit, so this is
            // in microseconds only as long as BM_MorphDraw keeps kMicrosecond.
            if (name.rfind("BM_MorphDraw/", 0) == 0)
                morphMicros[which] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int which = 0; which < 2; ++which) {
        // A benchmark left out by a filter has no entry, and operator[] then supplies 0; the ratio
        // below is guarded against dividing by it.
        const double ours = loadRates[{0, which}];
        const double assimp = loadRates[{1, which}];
        std::printf("3DS loading, %s: Scene3DS %.1f MB/s, assimp %.1f MB/s (MB = 10^6 bytes, CPU time), Scene3DS / assimp %.2f\n",
                    NameOf(which), ours, assimp, assimp > 0 ? ours / assimp : 0.0);
    }
    for (int which = 0; which < 2; ++which)
        std::printf("Morph per frame, %s: %.1f us CPU (%d vertices)\n",
                    which == 0 ? "shipped shapes" : "two 65,535-vertex shapes", morphMicros[which],
                    morphVertices[which]);
    benchmark::Shutdown();
    return 0;
}
