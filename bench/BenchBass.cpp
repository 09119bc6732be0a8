// Sound library figures: the CPU cost of mixing one minute of a song through
// the library's mixer against libopenmpt rendering the same bytes alone (a
// ratio, measured in alternation in one process), the cost of a jump with
// BASS_ChannelSetPosition, and of BASS_MusicLoad.
//
// Songs: XM files named on the command line (files or directories) or in
// the directory $QM_BENCH_SONGS; without either, a two-minute song made by
// the tests' XM writer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.h>

#include "FixtureSong.h"
#include "bass/Mixer.h"
#include "bass/ModuleChannel.h"
#include "bass/bass.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr size_t kBufferFrames = 1024; // the player's short buffer
// 60 * 44,100 = 2,646,000 frames. The render loops step by whole buffers, so they make 2,584 calls
// and produce 2,646,016 frames, 16 past the minute. Both sides overshoot alike, so the ratio stays
// fair.
constexpr size_t kMinuteFrames = 60 * kRate;
constexpr uint32_t kPlayerMusic = BASS_MUSIC_SINC_INTERPOLATION | BASS_MUSIC_VOLUME_RAMPING;

struct Song {
    std::string name;
    std::vector<uint8_t> bytes;
};

Song FixtureSong()
{
    return {"fixture", qmbench::FixtureSong()};
}

// Reads the whole file into memory, so no later measurement includes the disk. A file that can't
// be opened gives no bytes and is left out silently, as is an empty one.
void AddSongFile(const fs::path& path, std::vector<Song>& songs)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty())
        songs.push_back({path.filename().string(), std::move(bytes)});
}

// Takes a single file or the XM files of a directory, without descending into subdirectories. The
// extension test applies to directories only and knows just .xm and .XM; a file named directly is
// added whatever it is called. A path that is neither adds nothing.
void AddSongs(const fs::path& path, std::vector<Song>& songs)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.path().extension() == ".xm" || entry.path().extension() == ".XM")
                files.push_back(entry.path());
        // Directory iteration has no defined order; sorting keeps the benchmarks in the same order
        // from run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            AddSongFile(file, songs);
    } else if (fs::is_regular_file(path, ec)) {
        AddSongFile(path, songs);
    }
}

// CPU time of the calling thread alone, so time spent preempted doesn't count, and neither would
// work done on another thread. Only the difference between two readings on the same thread means
// anything.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// libopenmpt alone, set up as the library sets it up for the player.
double RenderAlone(const Song& song, bass::SampleFormat format)
{
    openmpt_module* module = qmbench::OpenAsThePlayer(song.bytes);
    std::vector<float> asFloat(kBufferFrames * 2);
    std::vector<int16_t> asInt16(kBufferFrames * 2);
    // The clock starts once the module is open and stops before it is destroyed, so only rendering
    // is counted.
    const double start = ThreadSeconds();
    for (size_t done = 0; done < kMinuteFrames; done += kBufferFrames) {
        if (format == bass::SampleFormat::Float32)
            openmpt_module_read_interleaved_float_stereo(module, kRate, kBufferFrames, asFloat.data());
        else
            openmpt_module_read_interleaved_stereo(module, kRate, kBufferFrames, asInt16.data());
        benchmark::DoNotOptimize(asFloat.data());
        benchmark::DoNotOptimize(asInt16.data());
    }
    const double spent = ThreadSeconds() - start;
    openmpt_module_destroy(module);
    return spent;
}

double RenderThroughMixer(const Song& song, bass::SampleFormat format)
{
    auto channel = bass::ModuleChannel::Load(song.bytes, kPlayerMusic);
    bass::Mixer mixer(kRate, format);
    // The mixer is handed a pointer while channel stays the owner here. Locals are destroyed in
    // reverse order, so the mixer, declared second, is gone before the channel.
    mixer.Add(channel.get());
    std::vector<uint8_t> out(kBufferFrames * mixer.BytesPerFrame());
    const double start = ThreadSeconds();
    for (size_t done = 0; done < kMinuteFrames; done += kBufferFrames) {
        mixer.Mix(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
    }
    return ThreadSeconds() - start;
}

void MixOneMinute(benchmark::State& state, const Song& song, bass::SampleFormat format)
{
    // Totals over all iterations. The ratio is taken from these sums, not averaged per iteration:
    // 80 ms mixed against 64 ms alone gives 1.25.
    double alone = 0;
    double mixed = 0;
    bool mixerFirst = false;
    for (auto _ : state) {
        // Alternating which goes first evens out cache and frequency effects.
        double thisMix = 0;
        if (mixerFirst) {
            thisMix = RenderThroughMixer(song, format);
            alone += RenderAlone(song, format);
        } else {
            alone += RenderAlone(song, format);
            thisMix = RenderThroughMixer(song, format);
        }
        mixed += thisMix;
        mixerFirst = !mixerFirst;
        // Only the mixer's share is reported as the iteration's time, which UseManualTime in main
        // relies on; the libopenmpt run shows up in the counters alone.
        state.SetIterationTime(thisMix);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["mixer_ms"] = mixed / n * 1e3;
    state.counters["libopenmpt_ms"] = alone / n * 1e3;
    state.counters["ratio"] = alone > 0 ? mixed / alone : 0;
}

// Jumps spread over the song, through the C call.
void SetPosition(benchmark::State& state, const Song& song)
{
    const HMUSIC music = BASS_MusicLoad(1, song.bytes.data(), 0, static_cast<uint32_t>(song.bytes.size()),
                                        kPlayerMusic);
    if (!music) {
        state.SkipWithError("song not loaded");
        return;
    }
    // Tries 256 order numbers and keeps the ones the library accepts, so the timed loop measures
    // successful jumps instead of refused ones.
    std::vector<uint32_t> targets;
    for (uint32_t order = 0; order < 256; ++order)
        if (BASS_ChannelSetPosition(music, order))
            targets.push_back(order);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BASS_ChannelSetPosition(music, targets[next]));
        next = (next + 1) % targets.size();
    }
    state.counters["orders"] = static_cast<double>(targets.size());
    BASS_MusicFree(music);
}

// The free is timed along with the load, since each iteration gives its handle back before the
// next one starts.
void MusicLoad(benchmark::State& state, const Song& song)
{
    for (auto _ : state) {
        const HMUSIC music = BASS_MusicLoad(1, song.bytes.data(), 0, static_cast<uint32_t>(song.bytes.size()),
                                            kPlayerMusic);
        benchmark::DoNotOptimize(music);
        BASS_MusicFree(music);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * song.bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    static std::vector<Song> songs;
    for (int i = 1; i < argc; ++i)
        AddSongs(argv[i], songs);
    // Each fallback depends on the list still being empty, not on whether arguments were given:
    // paths that yield no song lead on to the directory and then to the fixture.
    if (songs.empty())
        if (const char* dir = std::getenv("QM_BENCH_SONGS"))
            AddSongs(dir, songs);
    if (songs.empty())
        songs.push_back(FixtureSong());

    for (const Song& song : songs) {
        // With manual time, the minimum of 2 seconds counts mixer time only; libopenmpt's turns
        // come on top, so the run lasts longer than that.
        benchmark::RegisterBenchmark(("BM_MixOneMinute/float/" + song.name).c_str(), MixOneMinute, song,
                                     bass::SampleFormat::Float32)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_MixOneMinute/int16/" + song.name).c_str(), MixOneMinute, song,
                                     bass::SampleFormat::Int16)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_SetPosition/" + song.name).c_str(), SetPosition, song)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_MusicLoad/" + song.name).c_str(), MusicLoad, song)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
