// Core library figures: reading a 1 MB member of the package against the same
// bytes from a plain file (reported as a ratio), and decoding a 640 x 480
// picture in PNG and JPEG.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>
#include <zip.h>

#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/FileStream.h"
#include "reride/MemoryStream.h"
#include "reride/Package.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMemberSize = 1024 * 1024;

// One set of test data serves all five benchmarks. The constructor writes the plain file and the
// package from the same bytes, so the read times differ by how the bytes are kept and not by what
// they are.
struct Fixture {
    std::string dir;
    std::string plain;
    std::vector<uint8_t> png;
    std::vector<uint8_t> jpeg;

    Fixture()
    {
        dir = (fs::temp_directory_path() / ("qmbench-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        // Song-like data: partly repetitive, partly noisy.
        std::string bytes(kMemberSize, '\0');
        uint32_t seed = 12345;
        for (size_t i = 0; i < bytes.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Of each 64 bytes, 40 repeat the block number and 24 are noise: bytes 0 to 39 are 0,
            // bytes 64 to 103 are 1, and block 256 wraps to 0 again. Deflate can thus shrink part
            // of the data but not all. The fixed seed gives the same bytes on every run.
            bytes[i] = static_cast<char>((i % 64 < 40) ? (i / 64) & 0xFF : seed >> 24);
        }
        plain = dir + "/member.bin";
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before a benchmark opens it.
        std::ofstream(plain, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        WritePackage(bytes);
        reride::Package::SetLocation(dir + "/res.pak");
        MakePictures();
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void WritePackage(const std::string& bytes) const
    {
        int code = 0;
        zip_t* archive = zip_open((dir + "/res.pak").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        for (const char* name : {"stored.bin", "deflated.bin"}) {
            // The last argument 0 leaves ownership with the caller and libzip makes no copy, so
            // bytes must stay alive until zip_close, which does the actual reading and writing.
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name, source, 0);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     name[0] == 's' ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 6);
        }
        zip_close(archive);
    }

    // A 640 x 480 picture with gradients, edges and some noise, like a skin.
    void MakePictures()
    {
        reride::Bitmap picture(640, 480, reride::PixelFormat::RGB888());
        uint32_t seed = 99;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The gradient runs from 0 to 255 and the noise adds 0 to 7, so the mask wraps
                // sums near the right edge: 255 + 3 becomes 2.
                const int r = (x * 255 / 639 + static_cast<int>(seed >> 29)) & 0xFF;
                const int g = static_cast<int>(128 + 100 * std::sin(y * 0.05));
                const int b = ((x / 40 + y / 40) % 2) ? 200 : 40;
                picture.SetPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
            }
        png = Encode(picture, "png");
        jpeg = Encode(picture, "jpg");
    }

    static std::vector<uint8_t> Encode(const reride::Surface& picture, const char* codec)
    {
        reride::MemoryStream out;
        reride::FindBitmapCodec(codec)->Encode(picture, out, codec);
        // The bytes are copied out because the stream and its buffer end with this function.
        return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
    }
};

Fixture& Data()
{
    // Built on the first call and destroyed after main returns, which removes the directory.
    static Fixture fixture;
    return fixture;
}

void ReadWhole(benchmark::State& state, const std::string& name)
{
    // The package names are plain literals, so this call makes sure that the package exists and
    // its location is set before the loop, outside the timing.
    Data();
    for (auto _ : state) {
        reride::MemoryStream stream(name.c_str());
        benchmark::DoNotOptimize(stream.GetData());
    }
    // The unpacked size counts for all three, so the deflated member's rate is in bytes delivered,
    // not bytes stored.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMemberSize);
}

void BM_Read1MB_PlainFile(benchmark::State& state) { ReadWhole(state, Data().plain); }
void BM_Read1MB_PakStored(benchmark::State& state) { ReadWhole(state, "res.pak/stored.bin"); }
void BM_Read1MB_PakDeflated(benchmark::State& state) { ReadWhole(state, "res.pak/deflated.bin"); }

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    // The decoder is chosen from the data once, outside the loop; making and freeing the bitmap is
    // timed with the decoding.
    const reride::BitmapCodec* codec = reride::FindBitmapDecoder(bytes.data(), bytes.size());
    for (auto _ : state) {
        reride::Bitmap picture;
        codec->Decode(bytes.data(), bytes.size(), picture, "bench");
        benchmark::DoNotOptimize(picture.GetImage());
    }
}

void BM_Decode640x480_PNG(benchmark::State& state) { Decode(state, Data().png); }
void BM_Decode640x480_JPEG(benchmark::State& state) { Decode(state, Data().jpeg); }

BENCHMARK(BM_Read1MB_PlainFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read1MB_PakStored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read1MB_PakDeflated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode640x480_PNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode640x480_JPEG)->Unit(benchmark::kMillisecond);

// Prints the package-to-plain-file ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Times are kept by name, and a later run of the same name replaces the earlier one. The
        // three read benchmarks share one time unit, so their values divide directly.
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double plain = times_["BM_Read1MB_PlainFile"];
        // A benchmark left out by a filter gives no ratio: a missing plain time reads as 0, and
        // count finds a missing package time. With 200 us plain and 260 us stored the line shows
        // 1.30.
        for (const char* pak : {"BM_Read1MB_PakStored", "BM_Read1MB_PakDeflated"})
            if (plain > 0 && times_.count(pak))
                std::printf("%s / BM_Read1MB_PlainFile = %.2f\n", pak, times_[pak] / plain);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
