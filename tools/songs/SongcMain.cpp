// qm_songc: compiles a song's text source into an XM module.
//
//   qm_songc <song.txt> <out.xm> [--wav <out.wav>]   compile, optionally render to WAV
//   qm_songc --info <song.txt>                       orders, rows, tempo, duration, len/skip
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "CommandLine.h"
#include "songs/Render.h"
#include "songs/SongCompiler.h"
#include "songs/SongParser.h"
#include "songs/SongTiming.h"
#include "songs/WavFile.h"

namespace {

// Opens in binary mode so the parser gets the bytes as they are stored, line endings included.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

songs::Song Load(const std::string& path)
{
    try {
        return songs::ParseSong(ReadText(path));
    } catch (const songs::SongError& e) {
        // A parse fault names only the line, so the path is put in front. A failed read passes by
        // this handler, as its message already holds the path.
        throw std::runtime_error(path + ": " + e.what());
    }
}

int Info(const std::string& path)
{
    const songs::Song song = Load(path);
    const songs::SongTiming t = songs::TimeSong(song);
    std::printf("title     %s\n", song.title.c_str());
    std::printf("speed     %d ticks per row\nbpm       %d\nchannels  %d\n", song.speed, song.bpm, song.channels);
    std::printf("orders    %zu (last order %d)\n", song.order.size(), t.lastOrder);
    std::printf("patterns ");
    std::set<int> seen;
    // The set lets each pattern through on its first appearance, so the list follows first use in
    // the order, and patterns that are never ordered do not show.
    for (int p : song.order)
        if (seen.insert(p).second)
            std::printf(" %s=%d", song.patterns[static_cast<size_t>(p)].name.c_str(), song.patterns[static_cast<size_t>(p)].rows);
    std::printf("\norder     ");
    double at = 0.0;
    for (size_t o = 0; o < t.orders.size(); ++o) {
        // The time is printed before this order's length is added, so it is the moment the order
        // starts: with two orders of 7.7 s each, they show 0.0s and 7.7s.
        std::printf("%s%zu:%s@%.1fs", o ? " " : "", o, song.patterns[static_cast<size_t>(t.orders[o].pattern)].name.c_str(), at);
        at += t.orders[o].seconds;
    }
    // Whole minutes come from integer division and the rest keeps its fraction: 95.5 s prints as
    // 1:35.50.
    std::printf("\nduration  %.2f s (%d:%05.2f)\n", t.seconds, static_cast<int>(t.seconds) / 60,
                t.seconds - 60 * (static_cast<int>(t.seconds) / 60));
    std::printf("len       %d\nskip      %.2f\n", t.lastOrder, t.secondsPerOrder);
    return 0;
}

int Compile(const std::string& source, const std::string& output, const std::string& wav)
{
    const songs::Song song = Load(source);
    const songs::CompiledSong compiled = songs::CompileSong(song);
    // The output is opened only after parsing and compiling have succeeded, so a fault in the song
    // leaves an existing module untouched.
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(compiled.xm.data()), static_cast<std::streamsize>(compiled.xm.size()));
    // A stream that failed to open or to write stays failed, so this one test after the flush
    // covers both.
    if (!out.flush())
        throw std::runtime_error("cannot write " + output);
    std::printf("%s: %zu bytes, %.1f s, peak %.3f, sample gain %.3f\n", output.c_str(), compiled.xm.size(),
                compiled.seconds, compiled.peak, compiled.gain);
    if (!wav.empty()) {
        // Renders the finished XM bytes rather than the Song, so the WAV also reflects what the
        // module format did to the score.
        const songs::RenderResult r = songs::RenderXm(compiled.xm, songs::kMeasureRate, 600.0, true);
        songs::WriteWav(wav, r.audio, songs::kMeasureRate);
    }
    return 0;
}

constexpr const char* kUsage =
    "usage: qm_songc SONG.song OUT.xm [--wav OUT.wav]\n"
    "       qm_songc --info SONG.song\n"
    "\n"
    "Compiles a song's text source (the format is in tools/songs/FORMAT.md of\n"
    "the sources) into an XM module the player plays, and optionally renders it\n"
    "to a WAV file to listen to. --info prints its orders, tempo and length.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the release and exit\n";

int Usage(const char* problem)
{
    return qmcli::UsageError("qm_songc", problem, kUsage);
}

} // namespace

int main(int argc, char** argv)
{
    // A negative result means neither option was given and the run goes on; any other value is the
    // exit code.
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "qm_songc", kUsage);
    if (answered >= 0)
        return answered;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // Options are checked before the arguments are counted, so a mistyped one is named instead
        // of being taken for a file. It also means that a file name starting with '-' is refused;
        // './-name' gets through.
        for (size_t i = 0; i < args.size(); ++i)
            if (!args[i].empty() && args[i][0] == '-' && args[i] != "--info" && args[i] != "--wav")
                return Usage(("unknown option '" + args[i] + "'").c_str());
        if (args.size() == 2 && args[0] == "--info")
            return Info(args[1]);
        if (args.size() == 2)
            return Compile(args[0], args[1], "");
        if (args.size() == 4 && args[2] == "--wav")
            return Compile(args[0], args[1], args[3]);
        return Usage("expected a song and an output file, or --info and a song");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qm_songc: %s\n", e.what());
        return 1;
    }
}
