// Start-up: the log lines, the renderer name, the device's creation and the
// start-up failures with their texts.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <SDL.h>
#include <vector>

#include "Globals.h"
#include "QuillomereMain.h"
#include "ShellFixture.h"
#include "Window.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/FakeBass.h"

namespace {

using Startup = ShellFixture;

// Takes the list by value so that argv can point at writable strings; they stay in place until
// QuillomereMain returns.
int RunMain(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return QuillomereMain(static_cast<int>(argv.size()), argv.data());
}

TEST_F(Startup, LogLinesAndRendererNameForArgumentLists)
{
    // Longer than the 59 characters that are kept of a renderer name, so the cut can be told apart
    // from the full text.
    const std::string long70(70, 'r');
    struct Case {
        std::vector<std::string> args;
        const char* renderer;
        int result;
    };
    const std::vector<Case> cases = {
        {{"/opt/q/quillomere", "qmtest_RecordingRenderer"}, "qmtest_RecordingRenderer", 0},
        {{"/opt/q/quillomere", "qmtest_RecordingRenderer", "extra", "\"quoted", "words\""}, "qmtest_RecordingRenderer", 0},
        {{"/opt/q/quillomere", long70}, "", -1},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.result, RunMain(c.args));
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        std::string expected = "Quillomere launched, version 1.0, build #12\nCommand line:\n";
        // The program itself is entry 0, so the first case adds "-- [1]=qmtest_RecordingRenderer"
        // as its second line.
        for (size_t i = 0; i < c.args.size(); ++i)
            expected += "-- [" + std::to_string(i) + "]=" + c.args[i] + "\n";
        expected += "\n";
        // Finding the text at position 0 means the log must begin with it; whatever the run logs
        // afterwards is ignored.
        EXPECT_EQ(0u, ReadLog().find(expected)) << ReadLog();
        // An empty renderer marks the case with the overlong name. Its shortened form names no
        // library, hence the -1 and the message on stderr.
        if (*c.renderer) {
            EXPECT_STREQ(c.renderer, g_rendererName);
        } else {
            EXPECT_EQ(long70.substr(0, 59), g_rendererName); // cut for the name, whole in the log
        }
        if (c.result != 0) {
            EXPECT_NE(stderrText.find("Library does not export 3D device."), std::string::npos) << stderrText;
        }
        ResetGlobals();
    }
}

TEST_F(Startup, NoArgumentsKeepsTheDefaultRenderer)
{
    // Set beforehand so that the check at the end shows the run left the name alone.
    std::snprintf(g_rendererName, sizeof g_rendererName, "%s", "voDuzOR7");
    // The real renderer may start here; a user closing the window ends the run.
    std::atomic<bool> done{false};
    // Sleeps 100 ms per tick and first pushes a quit at tick 15, about 1.6 s in, provided SDL's
    // events are up by then. It repeats every tick until done, so a quit that comes too early to
    // be handled does not leave the run hanging.
    std::thread closer([&done] {
        for (int ticks = 0; !done; ++ticks) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (ticks >= 15 && SDL_WasInit(SDL_INIT_EVENTS)) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    });
    ::testing::internal::CaptureStderr();
    // The result is not checked, as it depends on whether the real renderer can start on this
    // machine.
    RunMain({"/opt/q/quillomere"});
    ::testing::internal::GetCapturedStderr();
    // Must come before join: the thread leaves its loop only on this flag, so the other order
    // would wait forever.
    done = true;
    closer.join();
    EXPECT_STREQ("voDuzOR7", g_rendererName);
    EXPECT_EQ(0u, ReadLog().find("Quillomere launched, version 1.0, build #12\nCommand line:\n"
                                 "-- [0]=/opt/q/quillomere\n\n"));
}

TEST_F(Startup, FailuresNameWhereWhatAndFile)
{
    struct Case {
        const char* renderer;
        bool removeLoadingPicture;
        bool removePackage;
        bool noSound;
        // Null here or in file means that the value is not compared.
        const char* where;
        const char* message; // contained in the message
        const char* file;
    };
    // The deleted picture is not put back inside the loop, so rows after that one run without it;
    // put new rows that need it further up.
    const Case cases[] = {
        {"qmtest_NoExport", false, false, false, "CreateDevice3D", "Library does not export 3D device.", "interface3d"},
        {"no_such_renderer", false, false, false, "CreateDevice3D", "Library does not export 3D device.",
         "interface3d"},
        {"qmtest_NoDevice", false, false, false, "CreateDevice3D", "Library could not create a 3D device.",
         "interface3d"},
        {"qmtest_RecordingRenderer", false, false, true, "Window::DoInitialization()", "CMusic:initialization failed",
         "quillomere"},
        {"qmtest_RecordingRenderer", true, false, false, nullptr, "res.pak/loading.png", nullptr},
        {"qmtest_RecordingRenderer", false, true, false, nullptr, "res.pak/loading.png", nullptr},
    };
    for (const Case& c : cases) {
        std::snprintf(g_rendererName, sizeof g_rendererName, "%s", c.renderer);
        if (c.removeLoadingPicture)
            std::remove((dir_.Path() + "/res.pak/loading.png").c_str());
        // Set in every round, so a missing package does not carry over to the next row.
        reride::Package::SetLocation(dir_.Path() + (c.removePackage ? "/missing.pak" : "/res.pak"));
        qmtest::Bass().Reset();
        qmtest::Bass().initResult = !c.noSound;
        // The constructor is expected to throw, so reaching the line after it is the failure. An
        // exception of another type is not caught here and fails the test through gtest.
        try {
            Window window;
            ADD_FAILURE() << c.renderer << ": the window started";
        } catch (const reride::Exception& error) {
            if (c.where) {
                EXPECT_STREQ(c.where, error.GetWhere()) << c.renderer;
            }
            EXPECT_NE(std::string(error.GetMessage()).find(c.message), std::string::npos) << error.GetMessage();
            if (c.file) {
                EXPECT_STREQ(c.file, error.GetFile()) << c.renderer;
            }
        }
        ResetGlobals();
    }
    // The fake sound library is shared by the whole test program, so the settings of the last row
    // must not reach later tests.
    qmtest::Bass().Reset();
}

TEST_F(Startup, SettingsChooseWindowAndDeviceKind)
{
    struct Case {
        const char* ini; // null: no qm.ini at all
        // 4 unless dontusehw3d=1 asks for 1; an empty value for that setting keeps 4.
        int kind;
        uint8_t fullscreenByte;
        bool fullscreenWindow;
    };
    const Case cases[] = {
        {nullptr, 4, 1, true},
        {"fullscreen=0\n", 4, 0, false},
        {"dontusehw3d=1\nfullscreen=0\n", 1, 0, false},
        {"fullscreen=banana\ndontusehw3d=\nsoundfreq=-x\n", 4, 1, true}, // nonsense keeps the defaults
    };
    for (const Case& c : cases) {
        // Removed first, so the null row really has no file and no row inherits the settings of
        // the one before.
        std::remove((dir_.Path() + "/config/quillomere/qm.ini").c_str());
        if (c.ini)
            WriteIni(c.ini);
        // Lives for one round: it is destroyed before the next row's file is written and its
        // window made.
        Window window;
        const CreateArgs& args = LastCreateArgs();
        EXPECT_EQ(65544u, args.version);
        EXPECT_EQ(c.kind, args.kind) << (c.ini ? c.ini : "no qm.ini");
        EXPECT_EQ(c.fullscreenByte, args.mode.fullscreen);
        EXPECT_EQ(c.fullscreenWindow, args.windowFullscreen);
        EXPECT_EQ(32, args.mode.colorBits);
        EXPECT_EQ(16, args.mode.depthBits);
        EXPECT_EQ(640, args.mode.width);
        EXPECT_EQ(480, args.mode.height);
        // The device must be created for the same window that the shell itself holds.
        EXPECT_EQ(window.GetHandle()->window, args.window);
    }
}

TEST_F(Startup, DeviceSetUpAndLoadingPictureCentred)
{
    Window window;
    // The picture's place is half of what remains on each axis: (640 - 100) / 2 = 270 and (480 -
    // 50) / 2 = 215.
    const std::vector<std::string> expected = {
        "SetViewport(0, 0, 640, 480, 0, 1)",
        "Resize(0, 0)",
        "LoadImage(res.pak/loading.png, 0) -> img#1",
        "BeginOverlay()", // at the screen's resolution, whatever the 3D's
        "SetClearColor(0x00000000)",
        "Clear(1)",
        "DrawImage(1, img#1, 270, 215)", // a 100 x 50 picture
        "Present(1)",
    };
    const std::vector<std::string>& calls = Recorder(window).Calls();
    // Has to stop the test when calls are missing, because the copy below would otherwise read
    // past the end of the list.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(calls.begin(), calls.begin() + expected.size()));
    // Then the jukebox loads its skin, before the main loop.
    EXPECT_EQ("LoadImage(res.pak/glow.png, 0) -> img#2", calls[expected.size()]);
    // The constructor alone must have published these; the main loop has not run here.
    EXPECT_NE(nullptr, g_timer);
    EXPECT_NE(nullptr, g_input);
    EXPECT_NE(nullptr, g_settings);
    EXPECT_EQ(window.GetHandle()->window, g_window);
}

} // namespace
