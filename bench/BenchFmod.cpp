// The two sound libraries side by side: one minute of the same song mixed
// through fmod.so and through bass.so, in one process, in alternation, each
// written out by SDL's disk audio driver as fast as it can go. Both stand on
// one engine, so the ratio (fmod / bass, process CPU time) should stay near 1.
//
// Songs: an XM file named by $QM_BENCH_SONG; without it, an eight-voice
// song of about two minutes made by the tests' XM writer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FixtureSong.h"
#include "bass/bass.h"
#include "fmod/fmod.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr uintmax_t kMinuteBytes = 60ull * kRate * 4; // 16-bit stereo

std::vector<uint8_t> FixtureSong()
{
    return qmbench::FixtureSong(3, 5);
}

std::vector<uint8_t> BenchSong()
{
    if (const char* name = std::getenv("QM_BENCH_SONG")) {
        std::ifstream in(name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty())
            return bytes;
    }
    return FixtureSong();
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

uintmax_t FileSize(const std::string& file)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Process CPU seconds from opening the output until a minute of sound has
// been written; `open`, `play` and `close` drive one library.
template <typename Open, typename Play, typename Close>
double MixMinute(const std::string& file, Open open, Play play, Close close)
{
    const double start = ProcessSeconds();
    if (!open() || !play()) {
        close();
        return -1;
    }
    while (FileSize(file) < kMinuteBytes)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    close();
    return ProcessSeconds() - start;
}

double ThroughFmod(const std::string& file, std::vector<uint8_t>& song)
{
    FMUSIC_MODULE* module = nullptr;
    return MixMinute(
        file,
        [] {
            FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT);
            FSOUND_SetMixer(FSOUND_MIXER_QUALITY_AUTODETECT);
            return FSOUND_Init(kRate, 1, 0) != 0;
        },
        [&] {
            module = FMUSIC_LoadSongMemory(song.data(), static_cast<int>(song.size()));
            return module && FMUSIC_PlaySong(module);
        },
        [] { FSOUND_Close(); });
}

double ThroughBass(const std::string& file, std::vector<uint8_t>& song)
{
    // 16-bit output, sinc interpolation and ramping: what the FMOD mixer
    // "Quality Autodetect" picks.
    return MixMinute(
        file, [] { return BASS_Init(BASS_DEVICE_DEFAULT, kRate, BASS_INIT_INT16, nullptr) != 0; },
        [&] {
            const HMUSIC music = BASS_MusicLoad(1, song.data(), 0, static_cast<uint32_t>(song.size()),
                                                 BASS_MUSIC_SINC_INTERPOLATION | BASS_MUSIC_VOLUME_RAMPING);
            return music && BASS_MusicPlay(music);
        },
        [] { BASS_Free(); });
}

void MixOneMinuteEach(benchmark::State& state)
{
    const std::string file = (fs::temp_directory_path() / ("qmbench-fmod-" + std::to_string(getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::vector<uint8_t> song = BenchSong();
    double fmod = 0;
    double bass = 0;
    bool fmodFirst = true;
    for (auto _ : state) {
        // Alternating which goes first evens out cache and frequency effects.
        double f = 0;
        double b = 0;
        if (fmodFirst) {
            f = ThroughFmod(file, song);
            b = ThroughBass(file, song);
        } else {
            b = ThroughBass(file, song);
            f = ThroughFmod(file, song);
        }
        if (f < 0 || b < 0) {
            state.SkipWithError("a library could not play the song");
            break;
        }
        fmod += f;
        bass += b;
        fmodFirst = !fmodFirst;
        state.SetIterationTime(f);
    }
    std::error_code error;
    fs::remove(file, error);
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["fmod_ms"] = fmod / n * 1e3;
        state.counters["bass_ms"] = bass / n * 1e3;
        state.counters["ratio"] = bass > 0 ? fmod / bass : 0;
    }
}

BENCHMARK(MixOneMinuteEach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
