// qmdemo as a script writer uses it: rendered frames on the real renderer
// (headless), the demo written back, videos with their music, and what it
// says about bad command lines, bad scripts and videos that cannot be made.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "XmWriter.h"

#include "reride/Bitmap.h"
#include "reride/Xml.h"
#include "support/TempDir.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class QmDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        reride::Bitmap stripes(2, 1, reride::PixelFormat::ARGB8888());
        stripes.SetPixel(0, 0, 0xFFFF0000);
        stripes.SetPixel(1, 0, 0xFF00FF00);
        dir_.Write("pak/placeholder", std::string());
        stripes.SaveImage((dir_.Path() + "/pak/stripes.png").c_str());
    }

    // Runs qmdemo in the test's directory with the arguments (already quoted),
    // after the shell commands of `before`.
    Result Run(const std::string& args, const std::string& before = "") const
    {
        const std::string command = "cd '" + dir_.Path() + "' && " + before +
                                    " env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                    "ASAN_OPTIONS=detect_leaks=0 '" QM_QMDEMO "' " +
                                    args + " >stdout.txt 2>stderr.txt";
        Result result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = qmtest::ReadFileText(dir_.Path() + "/stdout.txt");
        result.err = qmtest::ReadFileText(dir_.Path() + "/stderr.txt");
        return result;
    }

    std::string Script(const std::string& name, const std::string& text) const { return dir_.Write(name, text); }

    // A hum of red and green stripes, four pairs across, shown from 500 ms
    // up to 900 ms of its clock; the script's offset is 100 ms.
    std::string StripesScript() const
    {
        return Script("stripes.xml",
                      "<?xml version=\"1.0\"?>\n<DEMO>\n  <CONFIG endframe=\"2000\" offset=\"100\">\n"
                      "    <IMPORT><DLL name=\"qmtest_NoSuchPlugin\"/></IMPORT>\n  </CONFIG>\n"
                      "  <SCENEOBJECT type=\"hum\" name=\"stripes\">\n"
                      "    <TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"0\"/><KEY P=\"500\" val=\"1\"/>"
                      "<KEY P=\"900\" val=\"0\"/></TRACK>\n"
                      "    <CONFIG texture=\"res.pak/stripes.png\" xrep=\"4\" yrep=\"1\"/>\n  </SCENEOBJECT>\n"
                      "  <SCENEOBJECT type=\"nobodysType\" name=\"skipped\"/>\n</DEMO>\n");
    }

    // A white card turned a little over a blue ground, on the effects
    // plug-in: straight edges at a slant, in two colours only.
    std::string CardScript() const
    {
        return Script("card.xml",
                      "<DEMO><CONFIG endframe=\"1000\"><IMPORT><DLL name=\"Plenor\"/></IMPORT></CONFIG>\n"
                      "  <SCENEOBJECT type=\"BackgroundCleaner\" name=\"ground\" priority=\"0\">\n"
                      "    <TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"1\"/></TRACK>\n"
                      "    <TRACK name=\"mode\" ID=\"i\"><KEY P=\"0\" val=\"3\"/></TRACK>\n"
                      "    <TRACK name=\"color\" ID=\"v4\"><KEY P=\"0\" X=\"0\" Y=\"0\" Z=\"1\" W=\"1\"/></TRACK>\n"
                      "  </SCENEOBJECT>\n"
                      "  <SCENEOBJECT type=\"3DImage\" name=\"card\" priority=\"1\">\n"
                      "    <TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"1\"/></TRACK>\n"
                      "    <TRACK name=\"scale\" ID=\"v3\"><KEY P=\"0\" X=\"0.5\" Y=\"0.5\" Z=\"1\"/></TRACK>\n"
                      "    <TRACK name=\"rotation\" ID=\"r\"><KEY P=\"0\" A=\"0.4\" X=\"0\" Y=\"0\" Z=\"1\"/></TRACK>\n"
                      "    <TRACK name=\"color\" ID=\"v4\"><KEY P=\"0\" X=\"1\" Y=\"1\" Z=\"1\" W=\"1\"/></TRACK>\n"
                      "  </SCENEOBJECT>\n</DEMO>\n");
    }

    // The card's frame at 100 ms drawn for a picture of `size` (empty: the
    // default), read back.
    reride::Bitmap CardFrame(const std::string& size) const
    {
        const std::string out = "card" + size + ".png";
        const Result r = Run((size.empty() ? "" : "--size " + size) + " --frame 100 --out " + out + " " + CardScript());
        EXPECT_EQ(0, r.status) << size << "\n" << r.err;
        return reride::Bitmap((dir_.Path() + "/" + out).c_str());
    }

    // A song that is silent for its first eight rows (960 ms at speed 6,
    // tempo 125) and then strikes a sine tone.
    void ToneMusic() const
    {
        qmtest::XmSong song = qmtest::ToneSong(3, 8, 6, 125);
        song.patterns[0].At(0, 0, song.channels) = qmtest::XmCell{};
        dir_.Write("tone.xm", qmtest::WriteXm(song));
    }

    // The stripes flash on at 960 ms, the moment the tone strikes.
    std::string FlashScript() const
    {
        ToneMusic();
        return Script("flash.xml",
                      "<DEMO><CONFIG endframe=\"1500\" music=\"tone.xm\"/>\n"
                      "  <SCENEOBJECT type=\"hum\" name=\"flash\">\n"
                      "    <TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"0\"/><KEY P=\"960\" val=\"1\"/></TRACK>\n"
                      "    <CONFIG texture=\"res.pak/stripes.png\" xrep=\"4\" yrep=\"1\"/>\n  </SCENEOBJECT>\n</DEMO>\n");
    }

    // Runs a shell command in the test's directory; its standard output.
    std::string Shell(const std::string& command) const
    {
        const std::string out = dir_.Path() + "/shell.txt";
        const int status = std::system(("cd '" + dir_.Path() + "' && " + command + " >shell.txt").c_str());
        EXPECT_EQ(0, status) << command;
        return qmtest::ReadFileText(out);
    }

    // What ffprobe says of a file's streams and container, one key=value a
    // line, frames counted by decoding them.
    std::vector<std::string> Probe(const std::string& file) const
    {
        std::istringstream lines(Shell("ffprobe -v error -count_frames -show_entries "
                                       "stream=codec_type,codec_name,width,height,pix_fmt,nb_read_frames "
                                       "-show_entries format=duration -of default=nw=1 " +
                                       file));
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);)
            found.push_back(line);
        return found;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.Path() + "/" + name); }

    qmtest::TempDir dir_;
};

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

uint32_t Rgb(const reride::Bitmap& picture, int x, int y)
{
    return picture.GetPixel(x, y) & 0xFFFFFF;
}

// The largest difference of one channel between two colours.
int ChannelDifference(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        largest = std::max(largest, std::abs(difference));
    }
    return largest;
}

// The average colour of the `factor` x `factor` pixels from (x, y) on.
uint32_t BlockAverage(const reride::Bitmap& picture, int x, int y, int factor)
{
    uint32_t average = 0;
    for (int shift : {0, 8, 16}) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy)
            for (int dx = 0; dx < factor; ++dx)
                sum += static_cast<int>((Rgb(picture, x + dx, y + dy) >> shift) & 255);
        const int n = factor * factor;
        average |= static_cast<uint32_t>((sum + n / 2) / n) << shift;
    }
    return average;
}

double Number(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& l : lines)
        if (l.rfind(key + "=", 0) == 0)
            return std::atof(l.c_str() + key.size() + 1);
    return -1.0;
}

TEST_F(QmDemo, HelpPrintsTheUsage)
{
    const Result r = Run("--help");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(r.out.find("usage: qmdemo"), std::string::npos);
}

TEST_F(QmDemo, BadCommandLinesPrintTheUsageAndExitWithTwo)
{
    for (const char* args : {"", "--bogus x.xml", "a.xml b.xml", "--frame 10 x.xml", "--out a.png x.xml",
                             "--frame abc --out a.png x.xml", "--frame 4294967296 --out a.png x.xml",
                             "--frame 10 --out a.png --save s.xml x.xml", "--pak", "--frame 1 --frame 2 --out a x",
                             "--fps 10 x.xml", "--video v.mp4 --fps 0 x.xml", "--video v.mp4 --size 161x120 x.xml",
                             "--video v.mp4 --size 640 x.xml", "--video v.mp4 --from 500 --to 400 x.xml",
                             "--video v.mp4 --frame 1 --out a.png x.xml", "--lossless x.xml",
                             "--size 1280x960 x.xml", "--save s.xml --size 1280x960 x.xml",
                             "--frame 1 --out a.png --size 1280x15 x.xml"}) {
        const Result r = Run(args);
        EXPECT_EQ(2, r.status) << args;
        EXPECT_NE(r.err.find("usage: qmdemo"), std::string::npos) << args;
    }
}

TEST_F(QmDemo, FramesAreThePicturesTheObjectsDrawAtThoseTimesPlusTheOffset)
{
    const std::string script = StripesScript();
    const Result r = Run("--pak pak --frame 500 --out shown.png --frame 850 --out gone.png " + script);
    ASSERT_EQ(0, r.status) << r.err;

    reride::Bitmap shown((dir_.Path() + "/shown.png").c_str());
    ASSERT_EQ(640, shown.GetWidth());
    ASSERT_EQ(480, shown.GetHeight());
    // Eight stripes of 80 pixels, alternating pure red and pure green.
    std::vector<uint32_t> stripes;
    for (int i = 0; i < 8; ++i)
        stripes.push_back(shown.GetPixel(80 * i + 40, 240) & 0xFFFFFF);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(stripes[i] == 0xFF0000 || stripes[i] == 0x00FF00) << i << ": " << std::hex << stripes[i];
        if (i > 0) {
            EXPECT_NE(stripes[i], stripes[i - 1]) << i;
        }
        EXPECT_EQ(stripes[i], shown.GetPixel(80 * i + 40, 20) & 0xFFFFFF) << i; // the same from top to bottom
    }

    reride::Bitmap gone((dir_.Path() + "/gone.png").c_str());
    for (int y : {10, 240, 470})
        for (int x : {10, 320, 630})
            EXPECT_EQ(0u, gone.GetPixel(x, y) & 0xFFFFFF) << x << ", " << y;
}

// At twice the size the renderer draws the frame at twice the size: averaged
// down it is the 640 x 480 frame, but along the card's slanted edges it
// steps inside the small frame's pixels, in blocks of 2 x 2 whose pixels
// differ by more than half the card's contrast with the ground. A picture
// scaled up from the small frame has no such block: an interpolating filter
// puts about a quarter of a step between neighbouring pixels, nearest
// neighbours none. Multisampled edges (a graphics card's default) keep the
// steps.
TEST_F(QmDemo, FrameAtTwiceTheSizeIsDrawnThereNotScaledUp)
{
    const reride::Bitmap small = CardFrame("");
    const reride::Bitmap large = CardFrame("1280x960");
    ASSERT_EQ(640, small.GetWidth());
    ASSERT_EQ(480, small.GetHeight());
    ASSERT_EQ(1280, large.GetWidth());
    ASSERT_EQ(960, large.GetHeight());

    long offPixels = 0;     // averaged, far from the small frame's pixel
    long smallEdges = 0;    // pixels of the small frame beside the other colour
    long steppedBlocks = 0; // blocks of the large frame with a step inside
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t pixel = Rgb(small, x, y);
            if (ChannelDifference(BlockAverage(large, 2 * x, 2 * y, 2), pixel) > 64)
                ++offPixels;
            if ((x + 1 < 640 && ChannelDifference(Rgb(small, x + 1, y), pixel) > 64) ||
                (y + 1 < 480 && ChannelDifference(Rgb(small, x, y + 1), pixel) > 64))
                ++smallEdges;
            int step = 0;
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    step = std::max(step, ChannelDifference(Rgb(large, 2 * x + a % 2, 2 * y + a / 2),
                                                            Rgb(large, 2 * x + b % 2, 2 * y + b / 2)));
            if (step > 128)
                ++steppedBlocks;
        }
    }
    // The card's outline is some 1280 pixels of the small frame long.
    constexpr long kOutline = 1280;
    EXPECT_GT(smallEdges, kOutline * 3 / 4);
    EXPECT_LT(offPixels, kOutline / 2) << "averaged down, the large frame is not the small one";
    EXPECT_GT(steppedBlocks, kOutline / 4) << "the large frame holds no more than the small one";
}

// A picture of another shape holds the frame drawn at the largest 4:3 size
// it holds, centred between black bars; under 640 x 480 the frame is drawn
// at 640 x 480 and averaged down.
struct FrameShape {
    const char* size;
    int width, height; // of the picture
    int x, y, frameWidth, frameHeight; // where the frame lies in it
    const char* reference; // the same frame alone, `factor` times larger
    int factor;
};

TEST_F(QmDemo, PicturesOfOtherShapesHoldTheFrameBetweenBlackBars)
{
    for (const FrameShape& c : {FrameShape{"1280x720", 1280, 720, 160, 0, 960, 720, "960x720", 1},
                                FrameShape{"960x1000", 960, 1000, 0, 140, 960, 720, "960x720", 1},
                                FrameShape{"1001x750", 1001, 750, 0, 0, 1000, 750, "1000x750", 1},
                                FrameShape{"320x240", 320, 240, 0, 0, 320, 240, "640x480", 2}}) {
        const reride::Bitmap picture = CardFrame(c.size);
        const reride::Bitmap frame = CardFrame(c.reference);
        ASSERT_EQ(c.width, picture.GetWidth()) << c.size;
        ASSERT_EQ(c.height, picture.GetHeight()) << c.size;
        long bars = 0;
        long wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int fx = x - c.x;
                const int fy = y - c.y;
                if (fx < 0 || fy < 0 || fx >= c.frameWidth || fy >= c.frameHeight) {
                    ++bars;
                    wrong += Rgb(picture, x, y) != 0;
                } else {
                    const uint32_t want = BlockAverage(frame, fx * c.factor, fy * c.factor, c.factor);
                    wrong += ChannelDifference(Rgb(picture, x, y), want) > 1;
                }
            }
        }
        EXPECT_EQ(static_cast<long>(c.width) * c.height - static_cast<long>(c.frameWidth) * c.frameHeight, bars)
            << c.size;
        EXPECT_EQ(0, wrong) << c.size;
    }
}

TEST_F(QmDemo, SavedDemoCarriesItsRendererAndRendersAgain)
{
    const std::string script = StripesScript();
    const Result saved = Run("--pak pak --save saved.xml " + script);
    ASSERT_EQ(0, saved.status) << saved.err;
    reride::TiXmlDocument doc;
    reride::LoadXmlDocument(doc, (dir_.Path() + "/saved.xml").c_str());
    const reride::TiXmlElement* config = doc.FirstChildElement("DEMO")->FirstChildElement("CONFIG");
    ASSERT_NE(nullptr, config);
    EXPECT_STREQ("2000", config->Attribute("endframe"));
    EXPECT_STREQ("voDuzOR7", config->Attribute("renderer"));
    ASSERT_NE(nullptr, config->FirstChildElement("RENDERER"));
    EXPECT_STREQ("640", config->FirstChildElement("RENDERER")->Attribute("width"));
    const reride::TiXmlElement* hum = doc.FirstChildElement("DEMO")->FirstChildElement("SCENEOBJECT");
    ASSERT_NE(nullptr, hum);
    EXPECT_STREQ("hum", hum->Attribute("type"));
    EXPECT_EQ(nullptr, hum->NextSiblingElement("SCENEOBJECT")); // the unknown type is gone

    // Texture and repeats are not saved, so the stripes become a plain white quad.
    const Result again = Run("--frame 600 --out again.png saved.xml");
    ASSERT_EQ(0, again.status) << again.err;
    reride::Bitmap frame((dir_.Path() + "/again.png").c_str());
    EXPECT_EQ(0xFFFFFFu, frame.GetPixel(320, 240) & 0xFFFFFF);
}

struct BadScript {
    const char* what;
    const char* text;  // null: the file does not exist
    const char* error; // on stderr
};

class BadScripts : public QmDemo, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScripts, ExitWithOneAndSayWhy)
{
    const BadScript& c = GetParam();
    const std::string name = c.text ? Script("bad.xml", c.text) : dir_.Path() + "/absent.xml";
    const Result r = Run("--frame 0 --out x.png '" + name + "'");
    EXPECT_EQ(1, r.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << "\n" << r.err;
}

struct VideoKind {
    const char* file;
    const char* options;
    const char* video;
    const char* audio;
};

class Videos : public QmDemo, public ::testing::WithParamInterface<VideoKind> {};

// One second at 10 frames a second, scaled to 160 x 120: every frame and the
// music are in the file, with the codecs its extension stands for.
TEST_P(Videos, HoldEveryFrameAndTheMusicInTheContainersCodecs)
{
    const VideoKind& c = GetParam();
    const std::string script = FlashScript();
    const Result r = Run(std::string("--pak pak --video ") + c.file + " " + c.options +
                         " --fps 10 --size 160x120 --from 400 --to 1400 " + script);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(r.out.find("10 frames at 10 fps"), std::string::npos) << r.out;
    EXPECT_FALSE(Exists(std::string(c.file) + ".part"));
    const std::vector<std::string> probe = Probe(c.file);
    std::string all;
    for (const std::string& line : probe)
        all += line + "\n";
    EXPECT_TRUE(Has(probe, std::string("codec_name=") + c.video)) << all;
    EXPECT_TRUE(Has(probe, std::string("codec_name=") + c.audio)) << all;
    EXPECT_TRUE(Has(probe, "width=160")) << all;
    EXPECT_TRUE(Has(probe, "height=120")) << all;
    EXPECT_TRUE(Has(probe, "nb_read_frames=10")) << all;
    EXPECT_NEAR(1.0, Number(probe, "duration"), 0.1) << all;
}

INSTANTIATE_TEST_SUITE_P(QmDemo, Videos,
                         ::testing::Values(VideoKind{"v.mp4", "", "h264", "aac"},
                                           VideoKind{"v.mkv", "", "h264", "aac"},
                                           VideoKind{"lossless.mkv", "--lossless", "ffv1", "flac"},
                                           VideoKind{"v.webm", "", "vp9", "opus"}),
                         [](const ::testing::TestParamInfo<VideoKind>& info) { return "Case" + std::to_string(info.index); });

// A frame of the H.264 video is the picture --frame renders at that time, at
// the default size and at another.
TEST_F(QmDemo, VideoFrameIsTheFrameOfItsTime)
{
    const std::string script = StripesScript();
    for (const std::string size : {"", "--size 1280x720 "}) {
        const Result video = Run("--pak pak --video v.mp4 --fps 10 --from 300 --to 800 " + size + script);
        ASSERT_EQ(0, video.status) << size << video.err;
        const Result frame = Run("--pak pak --frame 600 --out at600.png " + size + script);
        ASSERT_EQ(0, frame.status) << size << frame.err;
        // Frame 3 of the video shows 300 + 3 * 100 ms.
        Shell("ffmpeg -v error -i v.mp4 -vf 'select=eq(n\\,3)' -frames:v 1 -y third.png");
        const std::string report =
            Shell("ffmpeg -i third.png -i at600.png -lavfi psnr -f null - 2>&1 | grep -o 'average:[0-9.inf]*'");
        ASSERT_EQ(0u, report.find("average:")) << size << report;
        const std::string value = report.substr(8);
        EXPECT_TRUE(value.rfind("inf", 0) == 0 || std::atof(value.c_str()) >= 35.0) << size << report;
    }
}

// The picture flashes when the tone strikes (960 ms); in the video, started
// at 500 ms, the first bright frame and the first loud sample are at most a
// frame (40 ms at 25 frames a second) apart.
TEST_F(QmDemo, VideoSoundStartsInSyncWithThePicture)
{
    const std::string script = FlashScript();
    const Result r = Run("--pak pak --video sync.mp4 --fps 25 --from 500 " + script);
    ASSERT_EQ(0, r.status) << r.err;
    Shell("ffmpeg -v error -i sync.mp4 -map 0:v -vf scale=16:12 -f rawvideo -pix_fmt gray -y frames.gray");
    Shell("ffmpeg -v error -i sync.mp4 -map 0:a -ac 1 -ar 48000 -f s16le -y sound.raw");
    const std::string frames = qmtest::ReadFileText(dir_.Path() + "/frames.gray");
    const std::string sound = qmtest::ReadFileText(dir_.Path() + "/sound.raw");
    ASSERT_EQ(25u * 16 * 12, frames.size());
    int firstBright = -1;
    for (size_t f = 0; f < 25 && firstBright < 0; ++f) {
        unsigned sum = 0;
        for (size_t i = 0; i < 16 * 12; ++i)
            sum += static_cast<uint8_t>(frames[f * 16 * 12 + i]);
        if (sum / (16 * 12) > 40)
            firstBright = static_cast<int>(f);
    }
    long firstLoud = -1;
    for (size_t i = 0; i + 1 < sound.size() && firstLoud < 0; i += 2) {
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(sound[i]) | static_cast<uint8_t>(sound[i + 1]) << 8);
        if (std::abs(sample) > 1000)
            firstLoud = static_cast<long>(i / 2);
    }
    ASSERT_GE(firstBright, 0);
    ASSERT_GE(firstLoud, 0);
    const double picture = firstBright / 25.0;
    const double tone = firstLoud / 48000.0;
    EXPECT_NEAR(0.46, tone, 0.01);
    EXPECT_LE(std::fabs(picture - tone), 1.0 / 25.0) << picture << " s and " << tone << " s";
}

struct VideoFailure {
    const char* what;
    const char* args;   // before the script
    const char* before; // shell commands first
    const char* error;  // on stderr
    const char* file;   // must not exist afterwards, nor its .part
    const char* cause = ""; // also on stderr
};

class VideoFailures : public QmDemo, public ::testing::WithParamInterface<VideoFailure> {};

TEST_P(VideoFailures, ExitWithOneSayWhyAndLeaveNoFile)
{
    const VideoFailure& c = GetParam();
    const std::string script = FlashScript();
    Script("broken.xml", "<DEMO><CONFIG/></DEMO>");
    const Result r = Run(std::string("--pak pak ") + c.args, c.before);
    EXPECT_EQ(1, r.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_FALSE(Exists(c.file)) << c.what;
    EXPECT_FALSE(Exists(std::string(c.file) + ".part")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    QmDemo, VideoFailures,
    ::testing::Values(
        VideoFailure{"unknown extension", "--video v.avi flash.xml", "", "v.avi: unknown video file type", "v.avi"},
        VideoFailure{"lossless mp4", "--video v.mp4 --lossless flash.xml", "", "--lossless writes .mkv files only",
                     "v.mp4"},
        VideoFailure{"no such directory", "--video nowhere/v.mp4 flash.xml", "", "nowhere/v.mp4.part: cannot be written",
                     "nowhere/v.mp4"},
        VideoFailure{"script that does not load", "--video v.mp4 broken.xml", "", "the demo could not be loaded",
                     "v.mp4"},
        VideoFailure{"music that cannot be read", "--video v.mp4 --music absent.xm flash.xml", "",
                     "absent.xm", "v.mp4"},
        // A file size limit stands in for a full disk.
        VideoFailure{"full disk", "--video v.mp4 --fps 10 flash.xml", "ulimit -f 8 && trap '' XFSZ &&",
                     "v.mp4.part: ", "v.mp4", "File too large"}),
    [](const ::testing::TestParamInfo<VideoFailure>& info) { return "Case" + std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(
    QmDemo, BadScripts,
    ::testing::Values(
        BadScript{"missing file", nullptr, "absent.xml: file not found"},
        BadScript{"not XML", "<DEMO>\n  <CONFIG endframe=\"1\">\n</DEMO>\n", "bad.xml: Error reading end tag. (line 3"},
        BadScript{"not XML: the place", "<DEMO>\n <CONFIG endframe=\"1\"\n</DEMO>\n",
                  "bad.xml: Error reading Attributes. (line 3, column 1)"},
        BadScript{"no DEMO", "<SHOW/>", "bad.xml: no DEMO element"},
        BadScript{"no CONFIG", "<DEMO/>", "bad.xml: the demo could not be loaded"},
        BadScript{"no endframe", "<DEMO><CONFIG/></DEMO>",
                  "DemoBase::Load: Fatal error- no \"endframe\" tag found"},
        BadScript{"giant window", "<DEMO><CONFIG endframe=\"1\"><RENDERER width=\"2000000000\"/></CONFIG></DEMO>",
                  "Window size 2000000000x480 is outside"},
        BadScript{"missing texture",
                  "<DEMO><CONFIG endframe=\"1\"/><SCENEOBJECT type=\"hum\"><CONFIG texture=\"nope.png\"/>"
                  "</SCENEOBJECT></DEMO>",
                  "nope.png"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return "Case" + std::to_string(info.index); });

// Scene objects from plug-ins that throw while the demo loads: the message
// reaches the terminal and qmdemo exits with 1, although the demo (and with it
// the library that threw) is gone by the time the program ends.
struct PluginFailure {
    const char* what;
    const char* plugin;
    const char* object; // the SCENEOBJECT element's type and CONFIG
    const char* error;  // on stderr
};

class PluginFailures : public QmDemo, public ::testing::WithParamInterface<PluginFailure> {};

TEST_P(PluginFailures, ExitWithOneAndTheMessage)
{
    const PluginFailure& c = GetParam();
    dir_.Write("damaged.sc", std::string("sc  \x01\x00\x00\x00 and then nothing of a scene"));
    const std::string script =
        Script("plugin.xml", std::string("<DEMO><CONFIG endframe=\"1000\"><IMPORT><DLL name=\"") + c.plugin +
                                 "\"/></IMPORT></CONFIG>"
                                 "<SCENEOBJECT type=\"BackgroundCleaner\" name=\"bg\"/>"
                                 "<SCENEOBJECT name=\"failing\" " +
                                 c.object + "</SCENEOBJECT></DEMO>");
    const Result r = Run("--frame 0 --out x.png '" + script + "'");
    EXPECT_EQ(1, r.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    QmDemo, PluginFailures,
    ::testing::Values(
        PluginFailure{"damaged scene", "Plenor", "type=\"3DScene\"><CONFIG scene=\"damaged.sc\"/>",
                      "qmdemo: SO_3DScene::Initialize - Could not load scene: damaged.sc (SO_3DScene)"},
        PluginFailure{"missing scene", "Plenor", "type=\"3DScene\"><CONFIG scene=\"missing.sc\"/>",
                      "qmdemo: SO_3DScene::Initialize - Could not load scene: missing.sc (SO_3DScene)"},
        PluginFailure{"object that throws", "qmtest_DemoThrower", "type=\"thrower\">",
                      "qmdemo: Thrower::Initialize: object \"failing\" refused to start, as it always does "
                      "(DemoThrower)"}),
    [](const ::testing::TestParamInfo<PluginFailure>& info) { return "Case" + std::to_string(info.index); });

} // namespace
