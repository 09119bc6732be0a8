// qmscene import beside assimp's own read of the same model, in one process:
//   - assimp reading the file with the steps the import asks of it
//     (triangles, joined vertices, normals, left-handed), nothing more;
//   - the whole import: that read, the conversion, the framing bounds, the
//     textures written as PNG and the scene file written.
// The model is QM_BENCH_MODEL, by default the largest of the assimp test
// models (assimp-testmodels). The ratio import / read is printed at the end.
#include <benchmark/benchmark.h>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "SceneImport.h"

namespace {

const char* Model()
{
    const char* chosen = std::getenv("QM_BENCH_MODEL");
    return chosen && *chosen ? chosen : "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
}

std::string OutputDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/bench_import-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

double readSeconds = 0, importSeconds = 0;

// The processor seconds per iteration of the fastest repetition so far:
// both are single-threaded, and processor time keeps the ratio on a busy
// machine.
void Keep(double& slot, benchmark::State& state, std::clock_t start)
{
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC / state.iterations();
    if (slot == 0 || seconds < slot)
        slot = seconds;
}

void BM_AssimpRead(benchmark::State& state)
{
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const aiScene* scene =
            aiImportFile(Model(), aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                                      aiProcess_SortByPType | aiProcess_ValidateDataStructure);
        if (scene)
            scene = aiApplyPostProcessing(scene, aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder |
                                                     aiProcess_FlipUVs);
        if (!scene) {
            state.SkipWithError(aiGetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
        aiReleaseImport(scene);
    }
    Keep(readSeconds, state, start);
}
BENCHMARK(BM_AssimpRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Import(benchmark::State& state)
{
    const std::string output = OutputDir() + "/model.sc";
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        std::string report;
        if (!qmscene::ImportScene(Model(), output.c_str(), qmscene::ImportOptions{}, report)) {
            state.SkipWithError(report.c_str());
            return;
        }
    }
    Keep(importSeconds, state, start);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    struct stat info {};
    stat(Model(), &info);
    if (readSeconds > 0 && importSeconds > 0)
        std::printf("%s (%.2f MB): assimp's read %.1f ms, qmscene import %.1f ms of processor time: %.2fx the read\n", Model(),
                    info.st_size / 1e6, readSeconds * 1e3, importSeconds * 1e3, importSeconds / readSeconds);
    const std::string dir = OutputDir();
    std::system(("rm -rf '" + dir + "'").c_str());
    benchmark::Shutdown();
    return 0;
}
