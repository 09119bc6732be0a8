// qmdemo's music options run as a program: --fmod plays the script's music
// through fmod.so (and only then), --sound-dialog shows the library's dialog
// first, or carries on with the defaults when there is no display.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "XmWriter.h"
#include "support/TempDir.h"

namespace {

struct Result {
    int status = -1;
    std::string err;
};

class QmDemoMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_.Write("song.xm", qmtest::WriteXm(qmtest::ToneSong(1, 64, 6, 125)));
        dir_.Write("demo.xml", std::string("<?xml version=\"1.0\"?>\n<DEMO>\n  <CONFIG endframe=\"800\" "
                                           "music=\"song.xm\"/>\n</DEMO>\n"));
    }

    // Runs qmdemo on the script in the test's directory; `environment` goes
    // before the program, and the loader names every library it opens.
    Result Run(const std::string& environment, const std::string& args) const
    {
        const std::string command = "cd '" + dir_.Path() + "' && env " + environment +
                                    " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw "
                                    "LD_DEBUG=files ASAN_OPTIONS=detect_leaks=0 '" QM_QMDEMO "' --window " +
                                    args + " demo.xml >stdout.txt 2>stderr.txt";
        Result result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.err = qmtest::ReadFileText(dir_.Path() + "/stderr.txt");
        return result;
    }

    // Whether the sound written by SDL's disk driver holds anything but silence.
    bool Heard() const
    {
        const std::string bytes = qmtest::ReadFileText(dir_.Path() + "/out.raw");
        for (size_t i = 0; i + 2 <= bytes.size(); i += 2) {
            int16_t sample;
            std::memcpy(&sample, bytes.data() + i, sizeof sample);
            if (sample > 1000 || sample < -1000)
                return true;
        }
        return false;
    }

    // The loader's "file=.../name [0];" line for the library.
    static bool Opened(const Result& result, const char* library)
    {
        return result.err.find(std::string("/") + library + " [") != std::string::npos;
    }

    qmtest::TempDir dir_;
};

TEST_F(QmDemoMusic, FmodOptionChoosesTheLibrary)
{
    struct Case {
        const char* args;
        bool fmod;
    };
    for (const Case& c : {Case{"--fmod", true}, Case{"", false}}) {
        const Result r = Run("-u DISPLAY", c.args);
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err.substr(0, 2000);
        EXPECT_EQ(Opened(r, "fmod.so"), c.fmod) << c.args;
        EXPECT_EQ(Opened(r, "bass.so"), !c.fmod) << c.args;
        EXPECT_TRUE(Heard()) << c.args;
    }
}

TEST_F(QmDemoMusic, SoundDialogWithoutDisplayPlaysWithTheDefaults)
{
    for (const char* args : {"--sound-dialog", "--fmod --sound-dialog"}) {
        const Result r = Run("-u DISPLAY", args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find("No display for the sound configuration dialog"), std::string::npos) << args;
        EXPECT_TRUE(Heard()) << args;
    }
}

// Under X the dialog comes up before the demo; Escape cancels it and the
// demo plays on the defaults.
TEST_F(QmDemoMusic, SoundDialogIsShownFirst)
{
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs an X display (xvfb-run) and xdotool";
    struct Case {
        const char* args;
        const char* title;
    };
    for (const Case& c : {Case{"--fmod --sound-dialog", "FMod Sound Configuration"},
                          Case{"--sound-dialog", "BASS Sound Configuration"}}) {
        std::thread user([&] {
            // The key goes to the focused window: sent to the dialog itself,
            // its release would find the window gone.
            const std::string find = "timeout 20 xdotool search --sync --onlyvisible --name '^" +
                                     std::string(c.title) + "$' windowfocus --sync >/dev/null 2>&1";
            EXPECT_EQ(std::system(find.c_str()), 0) << c.title << " never appeared";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(std::system("xdotool key Escape"), 0);
        });
        const Result r = Run("", c.args);
        user.join();
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err.substr(0, 2000);
        EXPECT_TRUE(Heard()) << c.args;
    }
}

} // namespace
