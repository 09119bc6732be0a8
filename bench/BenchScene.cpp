// The binary scene format's costs. A generated scene of 65,536 vertices,
// 120,000 triangles and 2,000 animated objects is written as glTF 2.0 and
// imported by qmscene, as a scene maker would make it; then, in this one
// process on the same machine:
//   - loading the scene file from the resource package (MB/s) beside assimp
//     reading the glTF file it was imported from, and beside copying the
//     scene file's bytes;
//   - Update plus Render per frame of the 2,000 objects on the recording
//     device, and the drawing sort when nothing moved against a frame whose
//     order turns round;
//   - frames per second of a 100,000-triangle lit scene on the real plug-in
//     (run with LP_NUM_THREADS=2 on llvmpipe for the two-core figures).
// The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "RealDevice.h"
#include "SC_Scene.h"
#include "reride/FileStream.h"
#include "reride/Package.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"

namespace {

// Besides the ring count this fixes the accessor and node numbers in WriteGltf: accessor 5 *
// kObjects holds the key times, and node kObjects is the camera.
constexpr int kObjects = 2000;

// Bytes of a little-endian buffer under construction.
struct Bin {
    std::vector<uint8_t> bytes;
    template <class T>
    void Put(T value)
    {
        // The value's bytes are taken as they lie in memory, so the result is little-endian on a
        // little-endian host. The size follows the argument's type: 0.5f adds four bytes, while a
        // plain 0.5 would add eight and shift everything after it.
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
};

// A glTF scene of kObjects small rings spread before a camera, lit by three
// lights, each ring moved by three translation keys. Vertices: 65,536 in all;
// triangles: trianglesPerObject each.
std::string WriteGltf(const std::string& dir, const std::string& name, int trianglesPerObject)
{
    std::vector<int> counts(kObjects);
    // 1536 * 33 + 464 * 32 = 50,688 + 14,848 = 65,536. Each ring numbers its own vertices from 0,
    // so 16-bit indices are enough whatever the total.
    for (int i = 0; i < kObjects; ++i)
        counts[i] = i < 1536 ? 33 : 32; // 65,536 vertices
    Bin positions, normals, uvs, indices, times, moves;
    std::string accessors, meshes, nodes, channels, samplers;
    // The number of vertices written before the current ring, from which its byte offsets in the
    // three vertex buffers are worked out.
    int base = 0;
    for (int i = 0; i < kObjects; ++i) {
        const int n = counts[i];
        // The centres form a grid of 50 columns and 40 rows, two units apart: x from -49 to 49, y
        // from -39 to 39. Ring 51 sits in column 1, row 1, at (-47, -37). With a radius of 0.9
        // neighbouring rings do not touch.
        const float cx = static_cast<float>(i % 50) * 2.0f - 49.0f, cy = static_cast<float>(i / 50) * 2.0f - 39.0f;
        for (int j = 0; j < n; ++j) {
            const float a = 6.2831853f * static_cast<float>(j) / static_cast<float>(n);
            positions.Put(0.9f * std::cos(a));
            positions.Put(0.9f * std::sin(a));
            // Every other vertex is raised by 0.05. This height and the radius must agree with the
            // min and max written in the position accessor below.
            positions.Put(0.05f * static_cast<float>(j % 2));
            normals.Put(0.0f), normals.Put(0.0f), normals.Put(1.0f);
            uvs.Put(static_cast<float>(j) / static_cast<float>(n)), uvs.Put(0.5f);
        }
        for (int t = 0; t < trianglesPerObject; ++t) {
            // Once t has gone round the ring, the steps between corners widen, so a second lap
            // gives new triangles instead of repeating the first. With n = 33, t = 0 gives corners
            // 0, 1, 2 and t = 33 (lap 1) gives 0, 2, 4.
            const int lap = t / n;
            indices.Put(static_cast<uint16_t>(t % n));
            indices.Put(static_cast<uint16_t>((t + 1 + lap) % n));
            indices.Put(static_cast<uint16_t>((t + 2 + 2 * lap) % n));
        }
        // The keys hold z at 0, 1 and 0. A glTF translation key replaces the node's translation
        // and is not added to it, so the ring's centre has to be repeated in each key.
        for (int k = 0; k < 3; ++k)
            moves.Put(cx), moves.Put(cy), moves.Put(static_cast<float>(k % 2));
        // Each ring owns five accessors in a row: positions, normals, texture coordinates, indices
        // and translation keys. Ring 3 has numbers 15 to 19. The mesh and sampler entries below
        // count on this order.
        const int a0 = 5 * i;
        char text[1024];
        // Offsets are in bytes: 12 per position or normal, 8 per texture coordinate, 6 per
        // triangle of three 16-bit indices, and 36 for three translation keys. At 60 triangles
        // each, the indices of ring 2 start at 720. glTF demands min and max for positions.
        std::snprintf(text, sizeof text,
                      "%s{\"bufferView\":0,\"byteOffset\":%d,\"componentType\":5126,\"count\":%d,\"type\":\"VEC3\","
                      "\"min\":[-0.9,-0.9,0],\"max\":[0.9,0.9,0.05]},"
                      "{\"bufferView\":1,\"byteOffset\":%d,\"componentType\":5126,\"count\":%d,\"type\":\"VEC3\"},"
                      "{\"bufferView\":2,\"byteOffset\":%d,\"componentType\":5126,\"count\":%d,\"type\":\"VEC2\"},"
                      "{\"bufferView\":3,\"byteOffset\":%d,\"componentType\":5123,\"count\":%d,\"type\":\"SCALAR\"},"
                      "{\"bufferView\":5,\"byteOffset\":%d,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"}",
                      i ? "," : "", base * 12, n, base * 12, n, base * 8, n, i * trianglesPerObject * 6,
                      trianglesPerObject * 3, i * 36);
        accessors += text;
        std::snprintf(text, sizeof text,
                      "%s{\"primitives\":[{\"attributes\":{\"POSITION\":%d,\"NORMAL\":%d,\"TEXCOORD_0\":%d},"
                      "\"indices\":%d,\"material\":%d}]}",
                      i ? "," : "", a0, a0 + 1, a0 + 2, a0 + 3, i % 4);
        meshes += text;
        std::snprintf(text, sizeof text, "%s{\"name\":\"ring%d\",\"mesh\":%d,\"translation\":[%g,%g,0]}",
                      i ? "," : "", i, i, static_cast<double>(cx), static_cast<double>(cy));
        nodes += text;
        std::snprintf(text, sizeof text, "%s{\"sampler\":%d,\"target\":{\"node\":%d,\"path\":\"translation\"}}",
                      i ? "," : "", i, i);
        channels += text;
        // All samplers share one input, the key times, whose accessor comes after the five of
        // every ring, at number 10,000.
        std::snprintf(text, sizeof text, "%s{\"input\":%d,\"output\":%d}", i ? "," : "", 5 * kObjects, a0 + 4);
        samplers += text;
        base += n;
    }
    for (float t : {0.0f, 5.0f, 10.0f})
        times.Put(t);
    char text[256];
    // This must be appended after the loop, since its place in the list is its number and the
    // samplers already refer to it. glTF demands min and max for animation input too.
    std::snprintf(text, sizeof text,
                  ",{\"bufferView\":4,\"componentType\":5126,\"count\":3,\"type\":\"SCALAR\",\"min\":[0],\"max\":[10]}");
    accessors += text;

    Bin all;
    std::string views = "[";
    size_t offset = 0;
    int index = 0;
    // The order of this list sets the buffer view numbers 0 to 5 which the accessors above have
    // written as literals. Reordering it means changing them as well.
    for (Bin* part : {&positions, &normals, &uvs, &indices, &times, &moves}) {
        // glTF wants float data on a four-byte boundary, and only the indices have two-byte
        // elements. 2000 * 60 * 6 = 720,000 bytes already divides by four, so the padding adds
        // nothing at these sizes; it matters if the object count changes.
        while (all.bytes.size() % 4)
            all.bytes.push_back(0);
        offset = all.bytes.size();
        all.bytes.insert(all.bytes.end(), part->bytes.begin(), part->bytes.end());
        std::snprintf(text, sizeof text, "%s{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu}", index ? "," : "",
                      offset, part->bytes.size());
        views += text;
        ++index;
    }
    views += "]";
    std::ofstream(dir + "/" + name + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.bytes.data()), static_cast<std::streamsize>(all.bytes.size()));

    std::string scene = "[";
    // The root nodes are the rings, 0 to 1999, then the camera and the three lights, 2000 to 2003.
    // The node list below has to keep that order.
    for (int i = 0; i < kObjects + 4; ++i)
        scene += (i ? "," : "") + std::to_string(i);
    scene += "]";
    // A glTF camera looks along -Z, so from z = 70 it faces the grid. With a vertical angle of 1
    // radian it sees 70 * tan(0.5), about 38 units, up and down, and about 51 to either side,
    // which takes in nearly the whole grid.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":" + scene + "}],\"nodes\":[" + nodes +
        ",{\"name\":\"eye\",\"camera\":0,\"translation\":[0,0,70]}"
        ",{\"name\":\"key\",\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}},\"translation\":[0,0,60]}"
        ",{\"name\":\"fill\",\"extensions\":{\"KHR_lights_punctual\":{\"light\":1}},\"translation\":[-40,30,40]}"
        ",{\"name\":\"rim\",\"extensions\":{\"KHR_lights_punctual\":{\"light\":2}},\"translation\":[40,-30,40]}]"
        ",\"meshes\":[" + meshes + "]"
        ",\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.3,0.2,1]}},"
        "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.2,1,0.3,1]}},"
        "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.3,0.2,1,1]}},"
        "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,1,1,1]}}]"
        ",\"cameras\":[{\"type\":\"perspective\",\"perspective\":{\"yfov\":1.0,\"aspectRatio\":1.3333333,"
        "\"znear\":1,\"zfar\":500}}]"
        ",\"extensionsUsed\":[\"KHR_lights_punctual\"],\"extensions\":{\"KHR_lights_punctual\":{\"lights\":["
        "{\"type\":\"point\",\"color\":[1,1,1]},{\"type\":\"point\",\"color\":[0.5,0.5,0.6]},"
        "{\"type\":\"point\",\"color\":[0.6,0.5,0.4]}]}}"
        ",\"animations\":[{\"channels\":[" + channels + "],\"samplers\":[" + samplers + "]}]"
        ",\"accessors\":[" + accessors + "],\"bufferViews\":" + views +
        ",\"buffers\":[{\"byteLength\":" + std::to_string(all.bytes.size()) + ",\"uri\":\"" + name + ".bin\"}]}";
    const std::string path = dir + "/" + name + ".gltf";
    // The stream closes at the end of the statement, so the file is complete when its path is
    // returned.
    std::ofstream(path, std::ios::binary) << json;
    return path;
}

size_t FileSize(const std::string& path)
{
    // Opening at the end makes the read position equal to the length. A file that cannot be opened
    // counts as 0 bytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<size_t>(in.tellg()) : 0;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The generated files: glTF, its scene file, and the package holding it.
struct Fixture {
    qmtest::TempDir dir;
    std::string gltf120, gltf100;
    size_t gltfBytes = 0, sceneBytes = 0;
    std::vector<uint8_t> sceneFile;

    Fixture()
    {
        // 2000 rings of 60 triangles make 120,000 for the loading figures, and 50 each make
        // 100,000 for the real renderer.
        gltf120 = WriteGltf(dir.Path(), "rings120", 60);
        gltf100 = WriteGltf(dir.Path(), "rings100", 50);
        // The reader needs both the JSON and its binary buffer, so both count towards the MB/s.
        gltfBytes = FileSize(gltf120) + FileSize(dir.Path() + "/rings120.bin");
        std::vector<qmtest::ZipMember> members;
        for (const char* name : {"rings120", "rings100"}) {
            // The importer runs as a separate program. Its normal output is discarded but its
            // error output still shows, and a failing exit status ends the run, since the
            // benchmarks below need the scene files.
            const std::string command = std::string(QMSCENE_PATH) + " import " + dir.Path() + "/" + name + ".gltf " +
                                        dir.Path() + "/" + name + ".sc > /dev/null";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "bench_scene: qmscene import of %s failed\n", name);
                std::exit(1);
            }
            const std::vector<uint8_t> bytes = ReadAll(dir.Path() + "/" + name + ".sc");
            // The member names carry the bench/ folder, as in the path res.pak/bench/rings120.sc
            // that the benchmarks load.
            members.push_back({std::string("bench/") + name + ".sc", std::string(bytes.begin(), bytes.end()), false});
        }
        sceneFile = ReadAll(dir.Path() + "/rings120.sc");
        sceneBytes = sceneFile.size();
        const std::string pak = dir.Path() + "/res.pak";
        if (!qmtest::WriteZip(pak, members)) {
            std::fprintf(stderr, "bench_scene: the package could not be written\n");
            std::exit(1);
        }
        // The location is set once the package is complete. Whatever loads a res.pak path must
        // therefore call Files() first.
        reride::Package::SetLocation(pak);
    }
};

Fixture& Files()
{
    // Made on the first call, so a benchmark calls this before its clock starts to keep the
    // generating and importing out of its time.
    static Fixture* fixture = new Fixture();
    return *fixture;
}

// Seconds per iteration for the summary in main. The library may call a benchmark several times
// with growing iteration counts, and each call overwrites the value, so the last one stands. 0
// means that the benchmark did not run.
double loadSeconds = 0, assimpSeconds = 0, copySeconds = 0;

void BM_LoadScene(benchmark::State& state)
{
    Fixture& f = Files();
    // A clock of its own beside the library's, because main needs the time per iteration as a
    // plain number to form the ratios.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The scene is made and destroyed in each iteration, so freeing its objects is part of the
        // measured time.
        plenor::SC_Scene scene;
        if (!scene.Load("res.pak/bench/rings120.sc", false))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene.objects.data());
    }
    loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sceneBytes));
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_AssimpReadsTheGltf(benchmark::State& state)
{
    Fixture& f = Files();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The importer owns the scene it returns, so a new one per iteration times both the
        // reading and the freeing. Flags of 0 ask for no post-processing steps, which leaves the
        // plain import.
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(f.gltf120, 0);
        if (!scene)
            state.SkipWithError(importer.GetErrorString());
        benchmark::DoNotOptimize(scene);
    }
    assimpSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.gltfBytes));
}
BENCHMARK(BM_AssimpReadsTheGltf)->Unit(benchmark::kMillisecond);

void BM_CopyTheSceneBytes(benchmark::State& state)
{
    Fixture& f = Files();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The vector allocates and zeroes its memory before the copy, and that is timed too.
        // ClobberMemory keeps the compiler from dropping the copied bytes as unused.
        std::vector<uint8_t> copy(f.sceneFile.size());
        std::memcpy(copy.data(), f.sceneFile.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    copySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sceneBytes));
}
BENCHMARK(BM_CopyTheSceneBytes)->Unit(benchmark::kMillisecond);

// What the package itself costs: the member read out of the archive.
void BM_PackageReadsTheSceneFile(benchmark::State& state)
{
    Fixture& f = Files();
    for (auto _ : state) {
        // This stops at the bytes, so the gap between its time and that of BM_LoadScene is roughly
        // what turning them into a scene costs.
        std::vector<uint8_t> bytes = reride::Package::Read("res.pak/bench/rings120.sc");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sceneBytes));
}
BENCHMARK(BM_PackageReadsTheSceneFile)->Unit(benchmark::kMillisecond);

// The recording device without its log: what the scene's own per-frame work
// costs, apart from the formatting of 40,000 log lines.
class QuietDevice : public qmtest::RecordingDevice {
public:
    // Only the calls overridden here are silent; any other call still reaches the recording
    // device.
    void SetTransform(int, const float*) override {}
    void SetRenderState(int, uint32_t) override {}
    void Enable(int) override {}
    void Disable(int) override {}
    void SetMaterial(const Material&) override {}
    void SetLight(int, const Light&) override {}
    void EnableLight(int, bool) override {}
    void SetFog(const Fog&) override {}
    void SetTextureShader(TextureShader*) override {}
    void SetTexCoordMode(int, uint32_t, uint32_t) override {}
    void SetVertexBuffer(VertexBuffer*) override {}
    void SetPerspective(float, float, float, float) override {}
    void DrawIndexedBuffer(int, IndexBuffer*) override {}
};

// The loaded scene made on a recording device, with a second camera behind
// the first and a camera track that turns to it at frame 1000.
struct Recorded {
    qmtest::RecordingDevice* device;
    plenor::SC_Scene scene;
    explicit Recorded(qmtest::RecordingDevice* newDevice) : device(newDevice)
    {
        // The package must be in place before the load, and the second camera and its key are
        // added before Initialize sees the scene.
        Files();
        scene.Load("res.pak/bench/rings120.sc", false);
        auto back = std::make_unique<plenor::SC_Camera>();
        // Swapping position and target makes the second camera look back along the same line, so
        // what was far from the first is near to this one and the drawing order reverses.
        back->position = scene.cameras[0]->target;
        back->target = scene.cameras[0]->position;
        back->fov = scene.cameras[0]->fov;
        scene.cameras.push_back(std::move(back));
        vantor::AnimationKey cut;
        // Value 1 picks the camera just added, the file itself having only one. The benchmarks
        // rely on the position: times under 900 stay with the first camera, and 500 and 1500 lie
        // on either side of the cut.
        cut.position = 1000;
        cut.intValue = 1;
        scene.cameraTrack.track.AddKey(cut);
        scene.length = 20000;
        scene.Initialize(device);
    }
};

Recorded& Recording()
{
    // One scene is shared by all benchmarks on this device, so each starts with the object order
    // the last one left. Those that need a known order call Update(500) first.
    static Recorded* recorded = new Recorded(new qmtest::RecordingDevice());
    return *recorded;
}

Recorded& Quiet()
{
    static Recorded* recorded = new Recorded(new QuietDevice());
    return *recorded;
}


void BM_UpdateRender2000(benchmark::State& state)
{
    Recorded& r = Recording();
    uint32_t time = 0;
    for (auto _ : state) {
        r.scene.Update(time);
        r.scene.Render();
        // The time goes up in steps of 16 and wraps before 900 (896 is followed by 12), so it
        // never reaches the camera cut at 1000.
        time = (time + 16) % 900;
        // The log is emptied in every iteration so that it does not grow with the run, and the
        // clock stands still meanwhile.
        state.PauseTiming();
        r.device->ClearCalls();
        state.ResumeTiming();
    }
    state.counters["calls"] = static_cast<double>(r.device->Calls().size());
}
BENCHMARK(BM_UpdateRender2000)->Unit(benchmark::kMicrosecond);

// The same work as BM_UpdateRender2000 on the silent device; the difference between the two is the
// cost of logging.
void BM_UpdateRender2000Quiet(benchmark::State& state)
{
    Recorded& r = Quiet();
    uint32_t time = 0;
    for (auto _ : state) {
        r.scene.Update(time);
        r.scene.Render();
        time = (time + 16) % 900;
    }
}
BENCHMARK(BM_UpdateRender2000Quiet)->Unit(benchmark::kMicrosecond);

// Update without Render, over the same times as above, to show how the frame's cost divides
// between the two.
void BM_Update2000(benchmark::State& state)
{
    Recorded& r = Recording();
    uint32_t time = 0;
    for (auto _ : state) {
        r.scene.Update(time);
        time = (time + 16) % 900;
    }
}
BENCHMARK(BM_Update2000)->Unit(benchmark::kMicrosecond);

// Nothing moves: the sort keeps last frame's order in one pass. Against it,
// frames that alternate between the two cameras turn the order round.
void BM_UpdateStill(benchmark::State& state)
{
    Recorded& r = Recording();
    // One update ahead of the loop settles the objects into the order for this time, so the loop
    // does not pay for what an earlier benchmark left behind.
    r.scene.Update(500);
    for (auto _ : state)
        r.scene.Update(500);
}
BENCHMARK(BM_UpdateStill)->Unit(benchmark::kMicrosecond);

void BM_UpdateOrderTurns(benchmark::State& state)
{
    Recorded& r = Recording();
    uint32_t time = 500;
    for (auto _ : state) {
        r.scene.Update(time);
        // Each step crosses the cut at 1000, so the camera changes with every update and the order
        // left by the previous one is the reverse of what is needed.
        time = time == 500 ? 1500 : 500;
    }
}
BENCHMARK(BM_UpdateOrderTurns)->Unit(benchmark::kMicrosecond);

// The sort alone: an array still in order against one plain pass over it
// (reading every object's depth), and against an array turned round.
void BM_SortStill(benchmark::State& state)
{
    Recorded& r = Recording();
    // Sets the depths and the order that the sort then finds unchanged in every iteration.
    r.scene.Update(500);
    for (auto _ : state)
        r.scene.SortForDrawing();
}
BENCHMARK(BM_SortStill)->Unit(benchmark::kMicrosecond);

void BM_OnePassOverTheObjects(benchmark::State& state)
{
    Recorded& r = Recording();
    r.scene.Update(500);
    for (auto _ : state) {
        float sum = 0;
        for (const auto& object : r.scene.objects)
            sum += object->depth;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OnePassOverTheObjects)->Unit(benchmark::kMicrosecond);

void BM_SortTurnedRound(benchmark::State& state)
{
    Recorded& r = Recording();
    r.scene.Update(500);
    for (auto _ : state) {
        state.PauseTiming();
        // The previous sort left the array in order, so reversing it gives the same turned start
        // each time. It is done with the clock stopped.
        std::reverse(r.scene.objects.begin(), r.scene.objects.end());
        state.ResumeTiming();
        r.scene.SortForDrawing();
    }
}
BENCHMARK(BM_SortTurnedRound)->Unit(benchmark::kMicrosecond);

double litFps = 0;

void BM_Lit100kReal(benchmark::State& state)
{
    qmbench::RealDevice* real = qmbench::TheRealDevice("bench_scene");
    Files();
    Device3D* device = real->device;
    plenor::SC_Scene scene;
    // The scene must be loaded before it can be initialized on the device. On failure the function
    // returns before any timing, litFps keeps its value and the summary line depends on it.
    if (!scene.Load("res.pak/bench/rings100.sc", false) || !scene.Initialize(device)) {
        state.SkipWithError("scene not made");
        return;
    }
    uint32_t time = 0;
    const auto frame = [&] {
        device->SetClearColor(0xFF000000);
        device->Clear(kClearColorBuffer | kClearDepthBuffer);
        device->BeginScene();
        scene.Update(time);
        scene.Render();
        device->EndScene();
        device->Present(kPresentFrame);
        // 625 steps of 16 make exactly 10,000, so the animation starts again from 0 after 625
        // frames.
        time = (time + 16) % 10000;
    };
    // One frame is drawn untimed, so that work done only on first use stays out of the frame rate.
    frame();
    litFps = 1.0 / qmbench::SecondsPerFrame(state, *real, frame);
    // The scene is released explicitly, after the last frame and while the device is still there.
    scene.Release();
}
BENCHMARK(BM_Lit100kReal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // Without a display SDL gets its offscreen driver, set before a benchmark opens a window. The
    // final 0 keeps a driver that the user has already chosen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    Fixture& f = Files();
    // Megabytes here are millions of bytes: a 6 MB file loaded in 3 ms prints 2000 MB/s.
    if (loadSeconds > 0)
        std::printf("scene file %.2f MB: load %.2f ms (%.0f MB/s)\n", f.sceneBytes / 1e6, loadSeconds * 1e3,
                    f.sceneBytes / 1e6 / loadSeconds);
    // Each ratio needs both of its times, so a run filtered to one benchmark prints no comparison.
    // 300 ms for assimp against 3 ms for the load reads as 100.0x.
    if (loadSeconds > 0 && assimpSeconds > 0)
        std::printf("assimp reading the glTF (%.2f MB): %.2f ms (%.0f MB/s); scene load %.1fx faster\n",
                    f.gltfBytes / 1e6, assimpSeconds * 1e3, f.gltfBytes / 1e6 / assimpSeconds,
                    assimpSeconds / loadSeconds);
    if (loadSeconds > 0 && copySeconds > 0)
        std::printf("copying the scene file's bytes: %.3f ms; load / copy %.1fx\n", copySeconds * 1e3,
                    loadSeconds / copySeconds);
    if (litFps > 0) {
        // The thread count is printed beside the frame rate because a software renderer's speed
        // depends on it.
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("100,000-triangle lit scene: %.1f fps on the real plug-in (LP_NUM_THREADS=%s)\n", litFps,
                    threads ? threads : "unset");
    }
    // _Exit below neither flushes the output buffers nor runs static destructors, so the summary
    // could be lost without this, above all when the output goes to a pipe or file.
    std::fflush(stdout);
    benchmark::Shutdown();
    std::_Exit(0);
}
