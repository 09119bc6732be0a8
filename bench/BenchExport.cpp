// Export figures: seconds of music rendered per second of CPU (one core)
// through the export's renderer (the sound engine's module channel and mixer
// writing 16-bit samples) beside libopenmpt rendering the same song alone at
// the same rate, interpolation and ramping (measured in alternation in one
// process, with their ratio); and the FLAC encoding's own cost on top.
//
// The FLAC figures: the export's loop (render a block, encode and write
// it, flush the file to disk) against rendering alone and encoding alone.
//
// Songs: the play list of the package beside the program (or the package
// named on the command line); without one, a two-minute song made by the
// tests' XM writer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <libopenmpt/libopenmpt.h>

#include "ExportSongList.h"
#include "ExportWriter.h"
#include "SongRenderer.h"
#include "FixtureSong.h"
#include "reride/Exception.h"
#include "reride/Package.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr size_t kBlockFrames = 4096; // what the export renders at a time

struct Song {
    std::string name;
    std::vector<uint8_t> bytes;
};

Song FixtureSong()
{
    return {"fixture", qmbench::FixtureSong()};
}

std::vector<Song> PackageSongs()
{
    std::vector<Song> songs;
    try {
        const ExportSongList list = ReadExportSongList("res.pak/settings.xml");
        for (const ExportSong& song : list.songs)
            songs.push_back({fs::path(song.file).filename().string(), reride::Package::Read(song.file.c_str())});
    } catch (const reride::Exception& error) {
        std::fprintf(stderr, "no package songs (%s); using the fixture song\n", error.GetMessage());
        songs.clear();
    }
    return songs;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The whole song through the export's renderer; returns CPU seconds and the
// frames rendered, keeping them when `keep` is given.
double RenderExport(const Song& song, size_t* frames, std::vector<int16_t>* keep)
{
    std::unique_ptr<SongRenderer> renderer = SongRenderer::Load(song.bytes, kRate);
    std::vector<int16_t> block(kBlockFrames * 2);
    *frames = 0;
    const double start = ThreadSeconds();
    while (!renderer->Ended()) {
        const size_t got = renderer->Render(block.data(), kBlockFrames);
        if (keep)
            keep->insert(keep->end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * 2));
        benchmark::DoNotOptimize(block.data());
        *frames += got;
    }
    return ThreadSeconds() - start;
}

// libopenmpt alone, set up as the sound engine sets it up for the player's
// flags (sinc interpolation, recommended ramping, one pass, stop at the end).
double RenderAlone(const Song& song, size_t* frames)
{
    openmpt_module* module = qmbench::OpenAsThePlayer(song.bytes);
    std::vector<int16_t> block(kBlockFrames * 2);
    *frames = 0;
    const double start = ThreadSeconds();
    for (;;) {
        const size_t got = openmpt_module_read_interleaved_stereo(module, kRate, kBlockFrames, block.data());
        benchmark::DoNotOptimize(block.data());
        *frames += got;
        if (got < kBlockFrames)
            break;
    }
    const double spent = ThreadSeconds() - start;
    openmpt_module_destroy(module);
    return spent;
}

void Render(benchmark::State& state, const Song& song)
{
    double engine = 0;
    double alone = 0;
    double music = 0;
    bool engineFirst = false;
    for (auto _ : state) {
        // Alternating which goes first evens out cache and frequency effects.
        size_t engineFrames = 0;
        size_t aloneFrames = 0;
        double thisEngine = 0;
        if (engineFirst) {
            thisEngine = RenderExport(song, &engineFrames, nullptr);
            alone += RenderAlone(song, &aloneFrames);
        } else {
            alone += RenderAlone(song, &aloneFrames);
            thisEngine = RenderExport(song, &engineFrames, nullptr);
        }
        engine += thisEngine;
        music += static_cast<double>(engineFrames) / kRate;
        engineFirst = !engineFirst;
        state.SetIterationTime(thisEngine);
    }
    state.counters["music_s"] = music / static_cast<double>(state.iterations());
    state.counters["export_x_realtime"] = engine > 0 ? music / engine : 0;
    state.counters["libopenmpt_x_realtime"] = alone > 0 ? music / alone : 0;
    state.counters["ratio"] = alone > 0 ? engine / alone : 0;
}

// The export's own loop: render a block, encode and write it, to a FLAC file.
double ExportFlac(const Song& song, const std::string& path, size_t* frames, std::string* error)
{
    const double start = ThreadSeconds();
    std::unique_ptr<SongRenderer> renderer = SongRenderer::Load(song.bytes, kRate);
    ExportWriter writer;
    bool written = writer.Create(path, ExportFormat::Flac, kRate, ExportTags{"Title", "Artist", "Quillomere", "1"});
    std::vector<int16_t> block(kBlockFrames * 2);
    *frames = 0;
    while (written && !renderer->Ended()) {
        const size_t got = renderer->Render(block.data(), kBlockFrames);
        written = got == 0 || writer.Write(block.data(), got);
        *frames += got;
    }
    written = written && writer.Commit();
    if (!written)
        *error = writer.Error();
    return ThreadSeconds() - start;
}

// Encoding alone: the rendered song's samples to a FLAC file.
double EncodeFlac(const std::vector<int16_t>& samples, const std::string& path, std::string* error)
{
    const double start = ThreadSeconds();
    ExportWriter writer;
    bool written = writer.Create(path, ExportFormat::Flac, kRate, ExportTags{"Title", "Artist", "Quillomere", "1"});
    const size_t frames = samples.size() / 2;
    for (size_t done = 0; written && done < frames; done += kBlockFrames)
        written = writer.Write(samples.data() + done * 2, std::min(kBlockFrames, frames - done));
    written = written && writer.Commit();
    if (!written)
        *error = writer.Error();
    return ThreadSeconds() - start;
}

// The whole export of a song to FLAC, with rendering and encoding measured
// apart as well.
void ExportToFlac(benchmark::State& state, const Song& song)
{
    const fs::path dir = fs::temp_directory_path() / ("qm_bench_export_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "song.flac").string();
    std::vector<int16_t> samples;
    size_t frames = 0;
    RenderExport(song, &frames, &samples);
    double exporting = 0;
    double rendering = 0;
    double encoding = 0;
    std::string error;
    for (auto _ : state) {
        size_t exported = 0;
        const double spent = ExportFlac(song, path, &exported, &error);
        rendering += RenderExport(song, &frames, nullptr);
        encoding += EncodeFlac(samples, path, &error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        exporting += spent;
        state.SetIterationTime(spent);
    }
    fs::remove_all(dir);
    const double music = static_cast<double>(frames) / kRate * static_cast<double>(state.iterations());
    state.counters["export_flac_x_realtime"] = exporting > 0 ? music / exporting : 0;
    state.counters["render_x_realtime"] = rendering > 0 ? music / rendering : 0;
    state.counters["flac_x_realtime"] = encoding > 0 ? music / encoding : 0;
    state.counters["flac_share"] = exporting > 0 ? encoding / exporting : 0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        reride::Package::SetLocation(argv[1]);
    static std::vector<Song> songs = PackageSongs();
    if (songs.empty())
        songs.push_back(FixtureSong());

    for (const Song& song : songs) {
        benchmark::RegisterBenchmark(("BM_Render/" + song.name).c_str(), Render, song)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_ExportFlac/" + song.name).c_str(), ExportToFlac, song)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
