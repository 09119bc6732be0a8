// MusicPlayer_FMOD on the real fmod.so: the library opened once, what Init
// sets up with and without the dialog (left with OK or Cancel through its
// widgets, under X), and music from a plain file and from the package played
// and stopped. And MusicPlayer_BASS's Init with its dialog cancelled.
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MusicPlayer.h"
#include "MusicPlayerBass.h"
#include "MusicPlayerFmod.h"
#include "XmWriter.h"
#include "bass/bass.h"
#include "dialogs/SoundDialogs.h"
#include "fmod/fmod.h"
#include "reride/Package.h"
#include "support/TempDir.h"

// Every library the process opens by path passes here first, so the test can
// count how often the sound library is opened.
int g_fmodOpens = 0;

// Defined in the test program with C linkage, so calls that the dynamic linker resolves by this
// name land here instead of in the system's function. The signature has to match the real one
// exactly.
extern "C" void* dlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    // RTLD_NEXT looks the name up in the objects after this one, which gives the system's
    // function; a plain call to dlopen would come back here and recurse without end. Being static,
    // it is looked up once.
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    // A null file is a legal call that asks for the program itself, so it must be ruled out before
    // strstr. The match is on any part of the path, and the count rises even if the open then
    // fails.
    if (file && std::strstr(file, "fmod"))
        ++g_fmodOpens;
    return real(file, mode);
}

namespace {

// Searches depth first, a widget before its children, and returns the first with that name, or
// null if there is none.
GtkWidget* Find(GtkWidget* root, const std::string& name)
{
    if (name == gtk_widget_get_name(root))
        return root;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* child = children; child && !found; child = child->next)
            found = Find(GTK_WIDGET(child->data), name);
        // The list belongs to the caller, but the widgets in it still belong to the container, so
        // only the list is freed.
        g_list_free(children);
    }
    return found;
}

// Shared by the test and the two callbacks below, which hold only a pointer to it, so it must live
// until the dialog is gone. A window still null after Init means that no dialog was shown.
struct Choice {
    GtkWidget* window = nullptr;
    const char* button; // "id1" OK, "id2" Cancel
};

// Makes the same selections whichever button follows, so the two outcomes differ only by the
// button. The click comes last because it ends the dialog.
gboolean Choose(gpointer data)
{
    auto* choice = static_cast<Choice*>(data);
    gtk_combo_box_set_active(GTK_COMBO_BOX(Find(choice->window, "id1008")), FSOUND_OUTPUT_NOSOUND);
    gtk_combo_box_set_active(GTK_COMBO_BOX(Find(choice->window, "id1007")), 2); // no interpolation
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Find(choice->window, "id1003")), TRUE); // 8 kHz
    gtk_button_clicked(GTK_BUTTON(Find(choice->window, choice->button)));
    return G_SOURCE_REMOVE;
}

void OnShown(void* window, void* user)
{
    static_cast<Choice*>(user)->window = GTK_WIDGET(window);
    // Runs Choose later, from the main loop, rather than inside the hook itself.
    g_idle_add(Choose, user);
}

class FmodPlayer : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override
    {
        // The hook's user pointer refers to a local of the test, which is gone by now, even when
        // an assertion left the test early.
        QmSetDialogShownHook(nullptr, nullptr);
        FSOUND_Close();
    }
};

TEST_F(FmodPlayer, OpensTheSoundLibraryOncePerProcess)
{
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(1));
        ASSERT_NE(player, nullptr);
        // The counter is never reset, so 1 on each pass means later players reuse the library
        // already opened.
        EXPECT_EQ(g_fmodOpens, 1) << "player " << i;
    }
}

TEST_F(FmodPlayer, InitWithoutDialogTakesTheDefaults)
{
    // Starts from values other than the expected ones, so the checks below can pass only if Init
    // sets them itself.
    FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND);
    FSOUND_SetMixer(FSOUND_MIXER_BLENDMODE);
    std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(1));
    ASSERT_NE(dynamic_cast<vantor::MusicPlayer_FMOD*>(player.get()), nullptr);
    ASSERT_TRUE(player->Init(false));
    EXPECT_EQ(FSOUND_GetOutput(), FSOUND_OUTPUT_DEFAULT);
    EXPECT_EQ(FSOUND_GetMixer(), FSOUND_MIXER_QUALITY_AUTODETECT);
    EXPECT_EQ(FSOUND_GetDriver(), 0);
    EXPECT_EQ(FSOUND_GetOutputRate(), 44100);
}

// The dialog's choice of output and mixer holds either way (Cancel puts back
// what the library had); only OK changes the rate.
TEST_F(FmodPlayer, InitWithDialogTakesTheRateOnlyWithOk)
{
    if (!gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    struct Case {
        const char* button;
        int rate;
        int output;
        int mixer;
    };
    // Both passes select no sound, entry 2 and 8 kHz. Cancel must end with the output and mixer
    // set just below and 44100; OK must end with the selections and 8000.
    for (const Case& c : {Case{"id2", 44100, FSOUND_OUTPUT_DEFAULT, FSOUND_MIXER_QUALITY_FPU},
                          Case{"id1", 8000, FSOUND_OUTPUT_NOSOUND, FSOUND_MIXER_BLENDMODE}}) {
        FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT);
        // Differs from the quality autodetect that Init sets without the dialog, so restoring the
        // earlier mixer can be told from applying the defaults.
        FSOUND_SetMixer(FSOUND_MIXER_QUALITY_FPU);
        Choice choice{nullptr, c.button};
        QmSetDialogShownHook(OnShown, &choice);
        std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(1));
        ASSERT_TRUE(player->Init(true)) << c.button;
        EXPECT_NE(choice.window, nullptr) << "the dialog was shown";
        EXPECT_EQ(FSOUND_GetOutputRate(), c.rate) << c.button;
        EXPECT_EQ(FSOUND_GetOutput(), c.output) << c.button;
        EXPECT_EQ(FSOUND_GetMixer(), c.mixer) << c.button;
    }
}

TEST_F(FmodPlayer, PlaysModulesAndStreamsFromFilesAndThePackage)
{
    qmtest::TempDir dir;
    const std::vector<uint8_t> song = qmtest::WriteXm(qmtest::ToneSong(1, 16, 6, 125));
    const std::string songPath = dir.Write("song.xm", song);
    ASSERT_TRUE(qmtest::WriteZip(dir.Path() + "/music.pak", {{"tune.xm", std::string(song.begin(), song.end())}}));
    // Names beginning with "res.pak/" are looked up in this archive, although its file is called
    // music.pak.
    reride::Package::SetLocation(dir.Path() + "/music.pak");
    struct Case {
        std::string name;
        bool loads;
    };
    for (const Case& c : {Case{songPath, true}, Case{"res.pak/tune.xm", true}, Case{dir.Path() + "/none.xm", false},
                          Case{dir.Path() + "/none.wav", false}, Case{"res.pak/none.ogg", false}}) {
        std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(1));
        ASSERT_TRUE(player->Init(false)) << c.name;
        EXPECT_EQ(player->Load(c.name.c_str(), false), c.loads) << c.name;
        // After a failed load Play must report failure too, and Stop is still called.
        EXPECT_EQ(player->Play(), c.loads) << c.name;
        player->Stop();
    }
}

// Cancel leaves the default device (SDL's, here the disk driver, which
// creates its file); OK takes the preselected first entry, "No sound".
TEST(BassPlayerDialog, CancelKeepsTheDefaultDevice)
{
    if (!gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    qmtest::TempDir dir;
    struct Case {
        const char* button;
        bool defaultDevice;
    };
    for (const Case& c : {Case{"id2", true}, Case{"id1", false}}) {
        // Each button gets its own file, id2.raw and id1.raw, so the one left by Cancel cannot be
        // mistaken for output from the OK pass.
        const std::string file = dir.Path() + "/" + c.button + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        struct Press {
            GtkWidget* window = nullptr;
            const char* button;
        } press{nullptr, c.button};
        // Lambdas without captures convert to the plain function pointers wanted here, so the
        // state travels through the user pointer.
        QmSetDialogShownHook(
            [](void* window, void* user) {
                static_cast<Press*>(user)->window = GTK_WIDGET(window);
                g_idle_add(
                    [](gpointer data) -> gboolean {
                        auto* p = static_cast<Press*>(data);
                        gtk_button_clicked(GTK_BUTTON(Find(p->window, p->button)));
                        return G_SOURCE_REMOVE;
                    },
                    user);
            },
            &press);
        {
            // The inner scope destroys the player before the hook is cleared and the file is
            // looked for.
            std::unique_ptr<vantor::MusicPlayer> player(vantor::CreateMusicPlayer(0));
            ASSERT_TRUE(player->Init(true)) << c.button;
            EXPECT_NE(press.window, nullptr) << "the dialog was shown";
        }
        QmSetDialogShownHook(nullptr, nullptr);
        EXPECT_EQ(std::filesystem::exists(file), c.defaultDevice) << c.button;
    }
    // This test has no fixture to set the driver again, so it puts back the dummy one itself.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
