/*
 * Gives each shell test a private world and puts the old one back afterwards. SetUp saves the
 * environment and the working directory, points both into the temporary directory, fills a package
 * there and selects the recording renderer by name; TearDown undoes this. Both call ResetGlobals,
 * so a test neither inherits nor leaves process-wide objects. Tests then write settings, run the
 * shell, and read back the log, the creation arguments or the recorded device calls.
 */
#include "ShellFixture.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <unistd.h>

#include "Globals.h"
#include "Input.h"
#include "Jukebox.h"
#include "Music.h"
#include "Receiver.h"
#include "Timer.h"
#include "Window.h"
#include "reride/Bitmap.h"
#include "reride/Debug.h"
#include "reride/Package.h"
#include "reride/Plugin.h"
#include "support/MiniSkin.h"

void ShellFixture::SetUp()
{
    // No display: windows are SDL's off-screen ones, and an error dialog
    // prints instead of waiting for someone to close it.
    const char* display = std::getenv("DISPLAY");
    // Copied at once, because changing the environment may invalidate the pointer from getenv.
    // Unset and empty both become "", which TearDown treats as unset.
    oldDisplay_ = display ? display : "";
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* home = std::getenv("XDG_CONFIG_HOME");
    oldConfigHome_ = home ? home : "";
    setenv("XDG_CONFIG_HOME", (dir_.Path() + "/config").c_str(), 1);
    // A player started here is on no session bus and keeps its one-disk
    // lock here: tests running side by side are not later launches of one
    // another, and none of them takes names on the runner's bus.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    oldBus_ = bus ? bus : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir_.Path() + "/no-bus").c_str(), 1);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    oldRuntime_ = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);

    std::filesystem::create_directories(dir_.Path() + "/res.pak");
    std::filesystem::copy_file(std::string(QM_SOURCE_DIR) + "/content/default.xml",
                               dir_.Path() + "/res.pak/default.xml");
    reride::Bitmap loading(100, 50, reride::PixelFormat::ARGB8888());
    loading.Clear(0xFF3060A0);
    loading.SaveImage((dir_.Path() + "/res.pak/loading.png").c_str());
    qmtest::MiniSkin().Write(dir_.Path() + "/res.pak");
    reride::Package::SetLocation(dir_.Path() + "/res.pak");

    oldCwd_ = std::filesystem::current_path().string();
    // A failure here ends SetUp and skips the test body, but GoogleTest still runs TearDown;
    // everything it restores has been saved by now.
    ASSERT_EQ(0, chdir(dir_.Path().c_str()));
    ResetGlobals();
    std::snprintf(g_rendererName, sizeof g_rendererName, "%s", "qmtest_RecordingRenderer");
}

void ShellFixture::TearDown()
{
    // Comes first, so the destructors still run in this test's directory, package and environment.
    ResetGlobals();
    std::snprintf(g_rendererName, sizeof g_rendererName, "%s", "voDuzOR7");
    reride::SetDebugFile(nullptr, false);
    reride::Package::SetLocation("");
    // Reported without stopping, so the variables below are still restored.
    if (chdir(oldCwd_.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << oldCwd_;
    if (!oldDisplay_.empty())
        setenv("DISPLAY", oldDisplay_.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    if (oldConfigHome_.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
    for (const auto& [name, old] : {std::pair<const char*, const std::string&>{"DBUS_SESSION_BUS_ADDRESS", oldBus_},
                                    {"XDG_RUNTIME_DIR", oldRuntime_}}) {
        if (old.empty())
            unsetenv(name);
        else
            setenv(name, old.c_str(), 1);
    }
}

void ShellFixture::ResetGlobals()
{
    // A reference to the array's pointer, so the null lands in g_states itself. Deleting null does
    // nothing, which makes repeated calls harmless.
    for (CReceiver*& state : g_states) {
        delete state;
        state = nullptr;
    }
    g_stateIndex = 0;
    g_skipIntro = false;
    delete g_settings;
    g_settings = nullptr;
    delete g_input;
    g_input = nullptr;
    delete g_timer;
    g_timer = nullptr;
    delete g_music;
    g_music = nullptr;
    delete g_jukebox;
    g_jukebox = nullptr;
    // Only the pointer is dropped; the window is not deleted here.
    g_window = nullptr;
}

void ShellFixture::WriteIni(const std::string& text) const
{
    dir_.Write("config/quillomere/qm.ini", text);
}

std::string ShellFixture::ReadLog() const
{
    return qmtest::ReadFileText(dir_.Path() + "/quill.log");
}

const CreateArgs& ShellFixture::LastCreateArgs() const
{
    // Static, so the library stays loaded and the returned reference stays valid after the window
    // is gone. The next CreateDevice3D overwrites what it refers to.
    static reride::Plugin renderer("qmtest_RecordingRenderer", false); // the library the window loaded
    QmTestCreateArgsFn args = nullptr;
    if (!renderer.GetAddress(args, "QmTestCreateArgs"))
        throw std::runtime_error("the recording renderer is missing");
    return *args();
}

qmtest::RecordingDevice& ShellFixture::Recorder(const Window& window)
{
    // An unchecked cast: it holds only while the window's device comes from the recording renderer
    // that SetUp selects.
    return *static_cast<qmtest::RecordingDevice*>(window.GetDevice());
}
