// The player on a private session bus (GLib's GTestDBus): MPRIS served a few
// calls a turn from the bus's own context, never from the process's default
// one; the emblem in the cache kept equal to the package's; Raise; and one
// disk at a time, with the bus and, without one, with the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

#include "Mpris.h"
#include "SessionBus.h"
#include "SingleInstance.h"
#include "reride/Package.h"
#include "support/TempDir.h"

namespace {

// A player that is active and playing one fixed song. Next is the only control with an effect: its
// count shows how many bus calls have been carried out.
struct FakeControls : MediaControls {
    int nexts = 0;
    bool IsActive() const override { return true; }
    bool CanPause() const override { return false; }
    Status GetStatus() const override { return Status::kPlaying; }
    Song GetSong() const override { return {"Song", "Someone", 1, 60000000}; }
    int GetSongNumber() const override { return 1; }
    int64_t GetPosition() const override { return 0; }
    int64_t GetClock() const override { return 0; }
    int64_t GetJumpLength() const override { return 0; }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Next() override { ++nexts; }
    void Previous() override {}
    void Jump(int) override {}
};

// A file that cannot be opened gives an empty string, so a missing emblem shows up as a difference
// and not as an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DesktopBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // GLib reads the user's directories once per process: set them first.
        home_ = new qmtest::TempDir();
        setenv("XDG_CACHE_HOME", (home_->Path() + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home_->Path() + "/runtime").c_str(), 1);
        g_mkdir_with_parents((home_->Path() + "/runtime").c_str(), 0700);
        g_mkdir_with_parents((home_->Path() + "/res.pak/intro").c_str(), 0755);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. Only its bytes are compared; it need not be a real picture.
        std::ofstream(home_->Path() + "/res.pak/intro/emblem.png", std::ios::binary) << "\x89PNG the emblem";
        reride::Package::SetLocation(home_->Path() + "/res.pak");
        dbus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        // Also sets DBUS_SESSION_BUS_ADDRESS to the private bus, which is how code looking for the
        // session bus finds this one.
        g_test_dbus_up(dbus_);
    }

    static void TearDownTestSuite()
    {
        g_test_dbus_down(dbus_);
        g_object_unref(dbus_);
        reride::Package::SetLocation("");
        delete home_;
    }

    // A client of its own, as a media key daemon or another launch would be.
    static GDBusConnection* Client()
    {
        // A new connection, where g_bus_get would give the one shared by the process. The message
        // bus flag makes it register with the bus and get a name of its own. The result is null on
        // failure, and the caller owns the reference.
        return g_dbus_connection_new_for_address_sync(
            g_test_dbus_get_bus_address(dbus_),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }

    // Returns once every message `client` sent to `name` before has reached
    // the player's connection (a Ping is answered there in order).
    static void Settle(GDBusConnection* client, const char* name)
    {
        // The calling thread blocks here and runs no Dispatch, so the reply has to come from GDBus
        // itself, outside the player's turn. Messages on one connection keep their order, so the
        // reply shows that the earlier ones have arrived, not that they were handled.
        g_autoptr(GVariant) reply =
            g_dbus_connection_call_sync(client, name, "/", "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        ASSERT_NE(nullptr, reply);
    }

    static std::string EmblemPath() { return home_->Path() + "/cache/quillomere/emblem.png"; }

    static qmtest::TempDir* home_;
    static GTestDBus* dbus_;
};

qmtest::TempDir* DesktopBus::home_ = nullptr;
GTestDBus* DesktopBus::dbus_ = nullptr;

TEST_F(DesktopBus, AFloodOfCallsIsSpreadOverTurnsAndOtherSourcesWait)
{
    SessionBus bus;
    ASSERT_TRUE(bus.IsConnected()) << bus.Error();
    FakeControls controls;
    Mpris mpris(bus, controls);
    // The calls below go to kBusName, so the player must really hold that name.
    ASSERT_EQ(Mpris::kBusName, mpris.BusName());

    // Something else of the process's, on the default context.
    bool otherRan = false;
    // Stays pending unless someone runs the default context, which would set the flag.
    const guint other = g_idle_add([](gpointer ran) { *static_cast<bool*>(ran) = true; return G_SOURCE_REMOVE; },
                                   &otherRan);

    g_autoptr(GDBusConnection) client = Client();
    ASSERT_NE(nullptr, client);
    constexpr int kCalls = 40;
    // No callback and no wait for a reply: the calls pile up before the player has its first turn.
    for (int i = 0; i < kCalls; ++i)
        g_dbus_connection_call(client, Mpris::kBusName, Mpris::kObjectPath, "org.mpris.MediaPlayer2.Player", "Next",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(client, nullptr, nullptr);
    Settle(client, Mpris::kBusName);

    std::vector<int> perTurn;
    // The limit of 200 turns makes a lost call fail the test instead of hanging it. The body runs
    // at least once, so perTurn has an element for max_element.
    for (int turn = 0; turn < 200 && controls.nexts < kCalls; ++turn) {
        const int before = controls.nexts;
        bus.Dispatch();
        mpris.Poll();
        perTurn.push_back(controls.nexts - before);
    }
    EXPECT_EQ(kCalls, controls.nexts);
    EXPECT_LE(*std::max_element(perTurn.begin(), perTurn.end()), Mpris::kCallsPerTurn);
    EXPECT_FALSE(otherRan) << "the player's turn ran a source of the default context";
    // The source never ran, so it is still attached and holds a pointer to a local variable that
    // is about to go.
    g_source_remove(other);
}

TEST_F(DesktopBus, TheCachedEmblemIsWrittenAgainWhenItDiffers)
{
    const std::string emblem = ReadAll(home_->Path() + "/res.pak/intro/emblem.png");
    // An empty file, a different one and, for nullptr, none at all. The list type is spelled out
    // because it cannot be deduced from strings mixed with nullptr.
    for (const char* cached : std::initializer_list<const char*>{"", "an older emblem", nullptr}) {
        if (cached) {
            g_mkdir_with_parents((home_->Path() + "/cache/quillomere").c_str(), 0755);
            std::ofstream(EmblemPath(), std::ios::binary | std::ios::trunc) << cached;
        } else {
            std::remove(EmblemPath().c_str());
        }
        SessionBus bus;
        FakeControls controls;
        Mpris mpris(bus, controls);
        // Checked without a single Dispatch or Poll: constructing Mpris has to be enough to write
        // the file.
        EXPECT_EQ(emblem, ReadAll(EmblemPath())) << (cached ? cached : "none");
    }
}

TEST_F(DesktopBus, RaiseIsOfferedAndBringsTheWindowForward)
{
    SessionBus bus;
    FakeControls controls;
    int raised = 0;
    Mpris mpris(bus, controls, [&raised] { ++raised; });
    // Sinking turns a possibly floating variant into an owned reference, which g_autoptr then
    // releases.
    g_autoptr(GVariant) canRaise = g_variant_ref_sink(mpris.Property("org.mpris.MediaPlayer2", "CanRaise"));
    EXPECT_TRUE(g_variant_get_boolean(canRaise));
    g_autoptr(GDBusConnection) client = Client();
    g_dbus_connection_call(client, Mpris::kBusName, Mpris::kObjectPath, "org.mpris.MediaPlayer2", "Raise", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(client, nullptr, nullptr);
    Settle(client, Mpris::kBusName);
    for (int turn = 0; turn < 10 && raised == 0; ++turn) {
        bus.Dispatch();
        mpris.Poll();
    }
    EXPECT_EQ(1, raised);
}

TEST_F(DesktopBus, ASecondLaunchHandsOverToTheFirst)
{
    SessionBus firstBus;
    SingleInstance first(firstBus);
    std::string message;
    ASSERT_EQ(SingleInstance::Claim::kFirst, first.TryClaim(message)) << message;
    std::atomic<int> activations{0};
    // Runs on the serving thread below, hence the atomic counter.
    first.OnActivate([&activations](const std::string& token) {
        EXPECT_EQ("token-from-the-launcher", token);
        ++activations;
    });

    // The first serves its bus on a thread of its own while the second,
    // here, waits for its answer.
    std::atomic<bool> stop{false};
    // TryClaim of the second blocks this thread until the first answers, so with one thread nobody
    // would dispatch the request. The short sleep keeps an idle loop from spinning.
    std::thread serve([&] {
        while (!stop)
            if (firstBus.Dispatch() == 0)
                g_usleep(1000);
    });
    // Set before the second launch exists, and expected to reach the first one's callback
    // unchanged.
    setenv("XDG_ACTIVATION_TOKEN", "token-from-the-launcher", 1);
    {
        SessionBus secondBus;
        SingleInstance second(secondBus);
        EXPECT_EQ(SingleInstance::Claim::kHandedOver, second.TryClaim(message)) << message;
    }
    unsetenv("XDG_ACTIVATION_TOKEN");
    stop = true;
    // Joined before the count is read and before the locals the thread refers to are destroyed.
    serve.join();
    EXPECT_EQ(1, activations.load());
}

TEST_F(DesktopBus, WithoutABusTheLockKeepsTheRule)
{
    const std::string address = g_test_dbus_get_bus_address(dbus_);
    // Nothing listens at this path, so connecting fails and only the lock can decide.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home_->Path() + "/no-bus").c_str(), 1);
    std::string message;
    {
        SessionBus firstBus;
        EXPECT_FALSE(firstBus.IsConnected());
        SingleInstance first(firstBus);
        ASSERT_EQ(SingleInstance::Claim::kFirst, first.TryClaim(message)) << message;
        SessionBus secondBus;
        SingleInstance second(secondBus);
        // Without a bus there is no way to hand over, so the answer is kAlreadyRunning and not
        // kHandedOver. The lock has to refuse a second claim even from within the same process.
        EXPECT_EQ(SingleInstance::Claim::kAlreadyRunning, second.TryClaim(message));
        EXPECT_NE(std::string::npos, message.find("already running")) << message;
    }
    // The first gone, the next launch is the disk again.
    SessionBus thirdBus;
    SingleInstance third(thirdBus);
    EXPECT_EQ(SingleInstance::Claim::kFirst, third.TryClaim(message)) << message;
    // The variable belongs to the whole process; tests run after this one need the private bus
    // again.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

} // namespace
