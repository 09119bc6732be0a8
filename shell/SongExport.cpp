/*
 * Renders a play list song by song into sound files, one per song, in a directory it makes.
 * ExportSongs reads the list, takes the rate from the settings and hands each song to
 * RenderToFile, which pulls blocks from a SongRenderer into an ExportWriter until the song ends.
 * The SongResult steers the loop: a skipped song only changes the exit code, while a write failure
 * or an interruption stops the export. Messages share stderr with the progress display, so
 * RenderToFile abandons the progress before it reports anything.
 */
#include "SongExport.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "ExportProgress.h"
#include "ExportSongList.h"
#include "ExportWriter.h"
#include "Interruption.h"
#include "SongRenderer.h"
#include "reride/Config.h"
#include "reride/Exception.h"
#include "reride/Package.h"

namespace {

constexpr const char* kSettingsFile = "res.pak/settings.xml";
// Frames rendered and written at a time (about 0.1 s at 44100 Hz).
constexpr size_t kBlockFrames = 4096;
// The rates the sound engine accepts.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

void Report(const std::string& message)
{
    std::fprintf(stderr, "Export: %s\n", message.c_str());
    std::fflush(stderr);
}

// The rate the jukebox would play at: the user's qm.ini, read as the window
// reads it. Returns 0 (reported) when the setting is outside what the sound
// engine takes.
int PlayerRate()
{
    // The same defaults file, qm.ini and fallback of 44100 as in Window, so an export uses the
    // rate the player hands to its music.
    reride::Config::SetDefaultFile("res.pak/default.xml");
    reride::Config settings;
    settings.Open("qm.ini");
    const int rate = settings.GetInt("soundfreq", 44100);
    // Both limits are allowed values: 8000 passes, 7999 does not. As 0 lies outside the range, it
    // can serve as the failure mark.
    if (rate < kMinRate || rate > kMaxRate) {
        Report(settings.GetPath() + ": soundfreq " + std::to_string(rate) + " is outside " +
               std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + " Hz");
        return 0;
    }
    return rate;
}

bool MakeDirectory(const std::string& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // An existing directory is no error, so a second export into the same place gets through. The
    // second test runs only when the first found no error, and it may fill `error` itself, which
    // the message then shows.
    if (!error && std::filesystem::is_directory(dir, error))
        return true;
    Report("cannot create the directory " + dir + ": " +
           (error ? error.message() : std::string("a file of that name is in the way")));
    return false;
}

enum class SongResult { Written, Skipped, WriteFailed, Interrupted };

// Renders one song into path. A song that cannot be read or played is
// skipped; a file that cannot be written ends the export, and so does
// Ctrl-C or SIGTERM, the song's file removed.
SongResult RenderToFile(const ExportSong& song, int number, const ExportSongList& list, const std::string& path,
                      ExportFormat format, int rate, ExportProgress& progress)
{
    const std::string where = "song " + std::to_string(number) + " (" + song.file + ")";
    std::vector<uint8_t> bytes;
    try {
        bytes = reride::Package::Read(song.file.c_str());
    } catch (const reride::Exception& error) {
        progress.Abandon();
        Report("cannot read " + where + ": " + error.GetMessage());
        return SongResult::Skipped;
    }
    // `bytes` is moved away here and must not be read afterwards.
    std::unique_ptr<SongRenderer> renderer = SongRenderer::Load(std::move(bytes), rate);
    if (!renderer) {
        progress.Abandon();
        Report("cannot play " + where + ": not a module the sound engine understands");
        return SongResult::Skipped;
    }

    const ExportTags tags{song.title, song.artist, list.album, std::to_string(number)};
    ExportWriter writer;
    // The file is created only once the song has loaded, so a skipped song never gets as far as
    // its path.
    if (!writer.Create(path, format, rate, tags)) {
        progress.Abandon();
        Report(writer.Error());
        return SongResult::WriteFailed;
    }
    // An estimate for the progress display only: 200 s at 44100 Hz give 8,820,000 frames. The loop
    // itself ends on Ended().
    const double expected = renderer->Duration() * rate;
    std::vector<int16_t> block(kBlockFrames * 2);
    double done = 0.0;
    while (!renderer->Ended()) {
        // Asked once a block, so a stop waits for one block at most; the return leaves the file
        // uncommitted.
        if (qmcli::Interrupted()) {
            progress.Abandon();
            return SongResult::Interrupted;
        }
        const size_t frames = renderer->Render(block.data(), kBlockFrames);
        // Only the song's own frames are written, not the silence that fills up the last block. A
        // song of 10000 frames gives 4096, 4096 and 1808; one of 8192 gives 4096 twice and then 0.
        if (frames > 0 && !writer.Write(block.data(), frames)) {
            progress.Abandon();
            Report(writer.Error());
            return SongResult::WriteFailed;
        }
        done += static_cast<double>(frames);
        progress.Advance(expected > 0.0 ? done / expected : 0.0);
    }
    if (!writer.Commit()) {
        progress.Abandon();
        Report(writer.Error());
        return SongResult::WriteFailed;
    }
    progress.Finish();
    return SongResult::Written;
}

} // namespace

const char* ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Wav: return "wav";
    case ExportFormat::Flac: return "flac";
    case ExportFormat::Ogg: return "ogg";
    }
    return "";
}

bool ParseExportFormat(const std::string& name, ExportFormat& format)
{
    for (ExportFormat candidate : {ExportFormat::Wav, ExportFormat::Flac, ExportFormat::Ogg})
        if (name == ExportExtension(candidate)) {
            format = candidate;
            return true;
        }
    return false;
}

std::string ExportFileName(int number, const std::string& title, ExportFormat format)
{
    char prefix[16];
    // Two digits at least, so 7 gives "07 - " and 100 gives "100 - ". An int has at most 11
    // characters, so the text and its terminator fit in 16 bytes.
    std::snprintf(prefix, sizeof prefix, "%02d - ", number);
    std::string name = prefix + title;
    // A slash would be taken for a directory and a zero byte would cut the name short: "Day/Night"
    // as song 3 becomes "03 - Day_Night.flac".
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    return name + "." + ExportExtension(format);
}

int ExportSongs(const std::string& dir, ExportFormat format)
{
    ExportSongList list;
    try {
        list = ReadExportSongList(kSettingsFile);
    } catch (const reride::Exception& error) {
        Report(std::string("cannot read the play list: ") + error.GetMessage());
        return 1;
    }
    const int rate = PlayerRate();
    // The rate is tested first, so a bad setting leaves no directory behind.
    if (rate == 0 || !MakeDirectory(dir))
        return 1;
    if (list.songs.empty()) {
        Report(std::string(kSettingsFile) + ": the play list has no songs");
        return 0;
    }

    const int total = static_cast<int>(list.songs.size());
    ExportProgress progress(stderr, isatty(fileno(stderr)) != 0, total);
    bool failed = false;
    for (int i = 0; i < total; ++i) {
        const ExportSong& song = list.songs[static_cast<size_t>(i)];
        const std::string name = ExportFileName(i + 1, song.title, format);
        progress.Begin(i + 1, name);
        const SongResult result = RenderToFile(song, i + 1, list, dir + "/" + name, format, rate, progress);
        if (result == SongResult::Interrupted)
            return qmcli::ReportInterruption("quillomere");
        if (result == SongResult::WriteFailed)
            return 1; // the next file would fail the same way
        failed = failed || result == SongResult::Skipped;
    }
    return failed ? 1 : 0;
}
