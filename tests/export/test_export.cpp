// The export of a small package's play list: files that decode to each song's
// length, with the title, author and track number the jukebox shows, in each
// format; and the failures that must leave no file under a final name.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include "ExportSongList.h"
#include "SongExport.h"
#include "XmWriter.h"
#include "reride/Package.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Two songs: the second title holds a slash, which no file name can.
const char* kSettings = R"(<?xml version="1.0"?>
<settings><music>
  <info number="2"/>
  <file len="2" skip="0.96">res.pak/music/first.xm</file>
  <file len="3" skip="0.96">res.pak/music/second.xm</file>
  <titles><info number="2"/>
    <entry><line wrap="2" text="First Song" color="1"/></entry>
    <entry><line wrap="0" text="Day/Night" color="1"/></entry>
  </titles>
  <authors><info number="2"/>
    <entry><line wrap="0" text="Ann Author" color="1"/></entry>
    <entry><line wrap="0" text="Bo Writer" color="1"/></entry>
  </authors>
</music></settings>)";

// File names carry a two-digit number and an underscore where the title has a slash; the extension
// is added per format by the tests.
const char* kFirstName = "01 - First Song";
const char* kSecondName = "02 - Day_Night";

// A song of `orders` orders of 16 rows of 0.06 s: 0.96 s an order.
std::vector<uint8_t> Song(int orders)
{
    // At speed 3 and tempo 125 a tick lasts 2.5 / 125 = 0.02 s and a row 0.06 s, so two orders
    // play for about 1.92 s and three for about 2.88 s.
    return qmtest::WriteXm(qmtest::ToneSong(orders, 16, 3, 125));
}

// Asks libopenmpt for the length instead of trusting a constant. A module that does not load gives
// -1, which no decoded file can come near, so the comparison fails with a readable number.
double DurationOf(const std::vector<uint8_t>& bytes)
{
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    const double seconds = module ? openmpt_module_get_duration_seconds(module) : -1.0;
    openmpt_module_destroy(module);
    return seconds;
}

struct ReadBack {
    bool opened = false;
    // sf_open in read mode expects the format field to be zero, so the braces matter.
    SF_INFO info{};
    std::string title, artist, track, album;
    int peak = 0;
};

// Reads a whole file back through libsndfile. When it cannot be opened, the result has opened
// false and the other fields mean nothing, so callers assert opened first.
ReadBack Decode(const std::string& path)
{
    ReadBack result;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &result.info);
    if (!file)
        return result;
    result.opened = true;
    auto text = [file](int kind) {
        // sf_get_string gives null for a tag the file lacks; turning that into an empty string
        // lets the tests compare it like any other text.
        const char* value = sf_get_string(file, kind);
        return std::string(value ? value : "");
    };
    result.title = text(SF_STR_TITLE);
    result.artist = text(SF_STR_ARTIST);
    result.track = text(SF_STR_TRACKNUMBER);
    result.album = text(SF_STR_ALBUM);
    std::vector<short> block(4096 * 2);
    sf_count_t got;
    // sf_readf_short counts frames, so a stereo frame is two shorts in the block. The widening to
    // int before std::abs keeps -32768 representable as 32768.
    while ((got = sf_readf_short(file, block.data(), 4096)) > 0)
        for (sf_count_t i = 0; i < got * 2; ++i)
            result.peak = std::max(result.peak, std::abs(static_cast<int>(block[static_cast<size_t>(i)])));
    sf_close(file);
    return result;
}

// Names in a directory, sorted because directory_iterator promises no order. Leftover .part files
// are listed too, so an exact comparison also proves that no temporary file stayed behind.
std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code overload, a directory that cannot be opened yields an empty list instead
    // of an exception.
    for (const auto& entry : fs::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a two-song package in a temporary directory and points both the package reader and the
// configuration path at it. The package location and the environment are process-wide, so TearDown
// has to undo them for the tests that follow.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        first_ = Song(2);
        second_ = Song(3);
        dir_.Write("res.pak/settings.xml", std::string(kSettings));
        dir_.Write("res.pak/music/first.xm", first_);
        dir_.Write("res.pak/music/second.xm", second_);
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        // The user's settings come from the test's own directory.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // The text is copied because the setenv below may invalidate the pointer. hadConfig_ keeps
        // a variable that was unset apart from one set to an empty value.
        oldConfig_ = old ? old : "";
        hadConfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", (dir_.Path() + "/config").c_str(), 1);
        // Only the path is set here. Tests that need the directory beforehand create it
        // themselves; in the others the export has to make it.
        out_ = dir_.Path() + "/out";
    }
    void TearDown() override
    {
        reride::Package::SetLocation("");
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Call this before Export: the format tests expect the written files to have the rate found in
    // this ini file.
    void SetRate(int rate) const
    {
        dir_.Write("config/quillomere/qm.ini", "soundfreq=" + std::to_string(rate) + "\n");
    }
    // Runs the export, keeping what it said.
    int Export(ExportFormat format, const std::string& dir)
    {
        ::testing::internal::CaptureStderr();
        // Capturing must start before the call and end right after it, so said_ holds the messages
        // of the latest export alone.
        const int code = ExportSongs(dir, format);
        said_ = ::testing::internal::GetCapturedStderr();
        return code;
    }

    qmtest::TempDir dir_;
    std::vector<uint8_t> first_, second_;
    std::string out_;
    std::string said_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

// One export to run, with the sample rate to configure and the libsndfile encoding expected in the
// result.
struct FormatCase {
    ExportFormat format;
    int rate;
    int subtype;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase; without it a failure would print the raw bytes of the parameter.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << ExportExtension(c.format) << " at " << c.rate << " Hz";
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ExportFormats : public ExportFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ExportFormats, WritesEverySongWholeWithItsTags)
{
    const FormatCase& c = GetParam();
    SetRate(c.rate);
    // Fatal, since the checks below read the files this call writes.
    ASSERT_EQ(0, Export(c.format, out_)) << said_;
    const std::string ext = std::string(".") + ExportExtension(c.format);
    EXPECT_EQ((std::vector<std::string>{kFirstName + ext, kSecondName + ext}), Listing(out_));

    // The tags keep what the file name cannot: the title stays "Day/Night" beside a file called
    // "02 - Day_Night", and the track is "2" without the leading zero.
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        const char* title;
        const char* artist;
        const char* track;
    } songs[] = {
        {kFirstName, first_, "First Song", "Ann Author", "1"},
        {kSecondName, second_, "Day/Night", "Bo Writer", "2"},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.name);
        const ReadBack file = Decode(out_ + "/" + song.name + ext);
        ASSERT_TRUE(file.opened);
        // The mask drops the container type and leaves the encoding, which is what the case names.
        EXPECT_EQ(c.subtype, file.info.format & SF_FORMAT_SUBMASK);
        EXPECT_EQ(2, file.info.channels);
        EXPECT_EQ(c.rate, file.info.samplerate);
        // At 44100 Hz the first song should come to about 1.92 * 44100 = 84672 frames; the
        // tolerance of 0.05 s allows 2205 frames either way.
        const double seconds = static_cast<double>(file.info.frames) / c.rate;
        EXPECT_NEAR(DurationOf(song.bytes), seconds, 0.05);
        // A file of the right length could still be silent, so the loudest sample must pass 1000
        // of a possible 32768.
        EXPECT_GT(file.peak, 1000) << "the tone is missing";
        EXPECT_EQ(song.title, file.title);
        EXPECT_EQ(song.artist, file.artist);
        EXPECT_EQ(song.track, file.track);
        EXPECT_EQ("Quillomere", file.album);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, ExportFormats,
                         ::testing::Values(FormatCase{ExportFormat::Wav, 44100, SF_FORMAT_PCM_16},
                                           FormatCase{ExportFormat::Flac, 22050, SF_FORMAT_PCM_16},
                                           FormatCase{ExportFormat::Ogg, 48000, SF_FORMAT_VORBIS}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // The extension becomes the test name's suffix. GoogleTest needs
                             // these to be unique, so a second case for the same format would need
                             // a longer name.
                             return std::string(ExportExtension(info.param.format));
                         });

using ExportFailures = ExportFixture;

TEST_F(ExportFailures, DirectoryThatCannotBeMadeIsNamed)
{
    dir_.Write("plain", std::string("a file, not a directory"));
    // The parent is a regular file, so creating the directory fails even for root, unlike a
    // permission check.
    const std::string dir = dir_.Path() + "/plain/out";
    EXPECT_EQ(1, Export(ExportFormat::Flac, dir));
    EXPECT_NE(std::string::npos, said_.find(dir)) << said_;
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(ExportFailures, UnwritableDirectoryLeavesNothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory all the same";
    fs::create_directories(out_);
    chmod(out_.c_str(), 0555);
    EXPECT_EQ(1, Export(ExportFormat::Flac, out_));
    chmod(out_.c_str(), 0755);
    // The message names the .part file, because a song is written under that name before it gets
    // its final one.
    EXPECT_NE(std::string::npos, said_.find(std::string(kFirstName) + ".flac.part")) << said_;
    EXPECT_TRUE(Listing(out_).empty());
}

// A file size limit stands in for a full disk: writes beyond it fail, as
// they do when the disk is full, whichever encoder holds the data back.
TEST_F(ExportFailures, FullDiskLeavesNoFileUnderTheFinalName)
{
    for (ExportFormat format : {ExportFormat::Wav, ExportFormat::Flac, ExportFormat::Ogg}) {
        SCOPED_TRACE(ExportExtension(format));
        // A directory per format, such as "outwav", so one round's files cannot affect the listing
        // of the next.
        const std::string out = out_ + ExportExtension(format);
        fs::create_directories(out);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ kills the process when a write passes the limit. Ignored, it lets the
        // write fail with EFBIG, which the export can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Lowering just the soft limit lets an unprivileged process raise it again afterwards. 8
        // KiB is far below the first song's size as WAV: 84672 frames of 4 bytes are 338688 bytes.
        small.rlim_cur = 8 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const int code = Export(format, out);
        // The limit holds for every regular file the process writes, so it is lifted before the
        // checks can report anything.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(1, code);
        EXPECT_NE(std::string::npos, said_.find(std::string(kFirstName) + "." + ExportExtension(format) + ".part"))
            << said_;
        // Empty means that the .part file was removed as well, not merely left without its final
        // name.
        EXPECT_TRUE(Listing(out).empty());
    }
}

// A song the package lacks or the engine cannot play is named and skipped;
// the rest of the list is still written.
TEST_F(ExportFailures, BadSongIsNamedAndTheOthersAreWritten)
{
    const struct {
        const char* what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"missing from the package", false, ""},
        {"not a module", true, "this is no tracker module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string member = dir_.Path() + "/res.pak/music/second.xm";
        // In the second round the file is already gone; fs::remove then returns false and does not
        // throw.
        fs::remove(member);
        if (c.present)
            dir_.Write("res.pak/music/second.xm", c.bytes);
        // Separate directories, "out0" and "out1", keep the first round's WAV from satisfying the
        // second round's check.
        const std::string out = out_ + (c.present ? "1" : "0");
        // One bad song makes the whole run return 1, although the other song is written.
        EXPECT_EQ(1, Export(ExportFormat::Wav, out));
        EXPECT_NE(std::string::npos, said_.find("res.pak/music/second.xm")) << said_;
        EXPECT_EQ((std::vector<std::string>{std::string(kFirstName) + ".wav"}), Listing(out));
    }
}

TEST_F(ExportFailures, MalformedPlayListIsNamed)
{
    std::string settings = kSettings;
    // find stops at the first match, which is the count of songs and not that of titles or
    // authors. The pattern is 18 characters long, and the list now claims three songs but holds
    // two.
    settings.replace(settings.find("<info number=\"2\"/>"), 18, "<info number=\"3\"/>");
    dir_.Write("res.pak/settings.xml", settings);
    EXPECT_EQ(1, Export(ExportFormat::Flac, out_));
    EXPECT_NE(std::string::npos, said_.find("res.pak/settings.xml")) << said_;
    // The play list has to be read before the output directory is made, or a bad list would leave
    // an empty directory behind.
    EXPECT_FALSE(fs::exists(out_));
}

// The package the build makes, when it is beside the tests: every song of
// its play list, at the player's default rate.
TEST(ExportPackage, ShippedPlayListIsWrittenWhole)
{
    if (!reride::Package::Exists("res.pak/settings.xml"))
        GTEST_SKIP() << "no res.pak beside the tests";
    qmtest::TempDir dir;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string oldConfig = old ? old : "";
    // Nothing is written to this configuration directory, so the rate is the default and not one
    // from the user's own settings.
    setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
    ::testing::internal::CaptureStderr();
    const int code = ExportSongs(dir.Path() + "/out", ExportFormat::Wav);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Restored before the assertion below, which may leave the test early. old is merely tested
    // for null here; its text was copied before setenv could invalidate it.
    if (old)
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(0, code) << said;

    const ExportSongList list = ReadExportSongList("res.pak/settings.xml");
    ASSERT_FALSE(list.songs.empty());
    EXPECT_EQ(list.songs.size(), Listing(dir.Path() + "/out").size());
    for (size_t i = 0; i < list.songs.size(); ++i) {
        const ExportSong& song = list.songs[i];
        SCOPED_TRACE(song.file);
        const int number = static_cast<int>(i) + 1;
        // The name comes from the export's own function, so this test finds the files by it but
        // does not check the naming itself.
        const ReadBack file = Decode(dir.Path() + "/out/" + ExportFileName(number, song.title, ExportFormat::Wav));
        ASSERT_TRUE(file.opened);
        EXPECT_EQ(44100, file.info.samplerate);
        // The tolerance is a full second here, against 0.05 s for the small test songs.
        EXPECT_NEAR(DurationOf(reride::Package::Read(song.file.c_str())),
                    static_cast<double>(file.info.frames) / 44100, 1.0);
        EXPECT_GT(file.peak, 1000);
        EXPECT_EQ(song.title, file.title);
        EXPECT_EQ(song.artist, file.artist);
        EXPECT_EQ(std::to_string(number), file.track);
    }
}

} // namespace
