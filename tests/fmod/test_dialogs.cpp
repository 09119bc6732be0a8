// The sound configuration dialogs, shown in this process under an X display
// and worked through their widgets once they are on screen: what they
// preselect, what OK, Cancel, Escape and the close box give back, and the
// FMOD dialog's output list refilling the driver list. The sound libraries
// are stand-ins that note what the dialogs set.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/SoundDialogs.h"

namespace {

// A control by the name the dialogs give it ("id" and its dialog id).
GtkWidget* Find(GtkWidget* root, const std::string& name)
{
    // Depth first, with the root itself tested before its children, so the window can be found by
    // its own name too. The result is null when nothing matches.
    if (name == gtk_widget_get_name(root))
        return root;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* child = children; child && !found; child = child->next)
            found = Find(GTK_WIDGET(child->data), name);
        // gtk_container_get_children returns a new list that the caller frees; the widgets in it
        // still belong to the container.
        g_list_free(children);
    }
    return found;
}

// The script for one dialog. The hook and the idle source hold a plain pointer to it, so it must
// outlive the dialog. A local in the test does, because the show functions return only once the
// dialog is left, and act must therefore end by leaving it.
struct Scene {
    std::function<void(GtkWidget* window)> act;
    GtkWidget* window = nullptr;
};

gboolean RunScene(gpointer data)
{
    auto* scene = static_cast<Scene*>(data);
    scene->act(scene->window);
    // Removes the idle source, so that the script runs once and not again on each idle turn of the
    // loop.
    return G_SOURCE_REMOVE;
}

// Acts on the dialog once its loop runs.
void OnShown(void* window, void* user)
{
    auto* scene = static_cast<Scene*>(user);
    scene->window = GTK_WIDGET(window);
    // Queued instead of run here, so that act starts from the main loop after the hook has
    // returned and may close the dialog.
    g_idle_add(RunScene, scene);
}

// The index of the chosen entry, or -1 when none is chosen, as in an empty list.
int Active(GtkWidget* window, const char* name)
{
    return gtk_combo_box_get_active(GTK_COMBO_BOX(Find(window, name)));
}

bool Checked(GtkWidget* window, const char* name)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Find(window, name)));
}

void Check(GtkWidget* window, const char* name)
{
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Find(window, name)), TRUE);
}

void Click(GtkWidget* window, const char* name)
{
    gtk_button_clicked(GTK_BUTTON(Find(window, name)));
}

// Reads the first column of the list's model, in order.
std::vector<std::string> Entries(GtkWidget* window, const char* name)
{
    std::vector<std::string> entries;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(Find(window, name)));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        // The model hands out a copy of the string, which is why it is freed after each row.
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        entries.emplace_back(text ? text : "");
        g_free(text);
    }
    return entries;
}

// Sends the key press straight to the window's signal, so the result does not depend on keyboard
// focus or a window manager.
void PressEscape(GtkWidget* window)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the window, so the event has to own one; without
    // g_object_ref the dialog's window would be released once too often.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = GDK_KEY_Escape;
    gboolean handled = FALSE;
    g_signal_emit_by_name(window, "key-press-event", event, &handled);
    gdk_event_free(event);
}

// The ways out of a dialog, and whether the choice is kept.
enum class Leave { Ok, Cancel, Escape, CloseBox };

// "id1" is OK and "id2" is Cancel in both dialogs.
void LeaveBy(GtkWidget* window, Leave leave)
{
    switch (leave) {
    case Leave::Ok:
        Click(window, "id1");
        break;
    case Leave::Cancel:
        Click(window, "id2");
        break;
    case Leave::Escape:
        PressEscape(window);
        break;
    case Leave::CloseBox:
        // Asks for the window to be closed through its delete event, as the title bar's button
        // does, so the dialog's own handling of it is what gets tested.
        gtk_window_close(GTK_WINDOW(window));
        break;
    }
}

class Dialogs : public ::testing::Test {
protected:
    // Checked in every test, not once for the suite: a failure there would
    // only mark the tests as skipped.
    void SetUp() override
    {
        // A static's initialiser runs once per process, and it must run before the first
        // gtk_init_check, which would otherwise change the process's locale. The comma expression
        // just supplies a value to initialise it with.
        static const bool localeKept = (gtk_disable_setlocale(), true);
        (void)localeKept;
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "these tests need an X display (xvfb-run)";
    }
    // The hook still points at a Scene on the finished test's stack, so it is cleared before
    // another test can show a dialog.
    void TearDown() override { QmSetDialogShownHook(nullptr, nullptr); }

    // Call this before the dialog is shown. A later call replaces the scene, which is how the
    // loops below give each round its own.
    void Show(Scene& scene) { QmSetDialogShownHook(OnShown, &scene); }
};

// --- BASS ---------------------------------------------------------------

std::vector<const char*> g_devices;

// Stands in for the library's device lookup. A null beyond the last name is the sole sign here of
// where the list ends.
const char* Device(int index)
{
    return index >= 0 && static_cast<size_t>(index) < g_devices.size() ? g_devices[static_cast<size_t>(index)]
                                                                       : nullptr;
}

// The buttons in order stand for 44100, 22050, 11025, 8000 and 48000 Hz, as the cases below show.
const char* const kRateButtons[] = {"id1000", "id1001", "id1002", "id1003", "id1005"};

TEST_F(Dialogs, BassPreselectsTheDeviceAndRate)
{
    g_devices = {"No sound", "Speakers", "Headphones"};
    struct Case {
        int device;
        int rate;
        int entry;
        const char* button;
    };
    // Device -1 selects entry 0, and 32000 Hz, which has no button, falls back to 44100 Hz.
    for (const Case& c : {Case{-1, 44100, 0, "id1000"}, Case{-1, 32000, 0, "id1000"}, Case{2, 8000, 2, "id1003"},
                          Case{1, 11025, 1, "id1002"}, Case{0, 22050, 0, "id1001"}, Case{1, 48000, 1, "id1005"}}) {
        Scene scene;
        scene.act = [&](GtkWidget* window) {
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "BASS Sound Configuration");
            EXPECT_EQ(Entries(window, "id1006"), (std::vector<std::string>{"No sound", "Speakers", "Headphones"}));
            EXPECT_EQ(Active(window, "id1006"), c.entry) << c.device;
            // Looking at all five buttons proves that the expected one is on and the others are
            // off.
            for (const char* button : kRateButtons)
                EXPECT_EQ(Checked(window, button), std::string(button) == c.button) << c.rate << " " << button;
            Click(window, "id2");
        };
        Show(scene);
        int rate = c.rate;
        int device = c.device;
        const QmBassDialogCalls calls{Device};
        EXPECT_EQ(QmShowBassConfigDialog(&rate, &device, &calls), QM_DIALOG_CANCELLED);
    }
}

TEST_F(Dialogs, BassGivesTheChoiceOnlyWithOk)
{
    g_devices = {"No sound", "Speakers", "Headphones"};
    struct Case {
        Leave leave;
        int result;
        int rate;
        int device;
    };
    // Every round makes the same changes, entry 2 and 22050 Hz, and differs only in how it leaves.
    // Three of the four must hand back the 44100 and -1 they were given.
    for (const Case& c : {Case{Leave::Ok, QM_DIALOG_OK, 22050, 2}, Case{Leave::Cancel, QM_DIALOG_CANCELLED, 44100, -1},
                          Case{Leave::Escape, QM_DIALOG_CANCELLED, 44100, -1},
                          Case{Leave::CloseBox, QM_DIALOG_CANCELLED, 44100, -1}}) {
        Scene scene;
        scene.act = [&](GtkWidget* window) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1006")), 2);
            Check(window, "id1001");
            LeaveBy(window, c.leave);
        };
        Show(scene);
        int rate = 44100;
        int device = -1;
        const QmBassDialogCalls calls{Device};
        EXPECT_EQ(QmShowBassConfigDialog(&rate, &device, &calls), c.result);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(device, c.device);
    }
}

// Laid out in dialog units: the controls keep the proportions of the table,
// and the whole dialog grows with its font (positions and widths; the
// theme's padding keeps buttons from getting lower than it allows).
TEST_F(Dialogs, BassControlsKeepTheirProportionsAndFollowTheFont)
{
    g_devices = {"No sound"};
    GtkSettings* settings = gtk_settings_get_default();
    gchar* font = nullptr;
    // The font setting is shared by the whole process. g_object_get returns a copy of the name,
    // which is put back and freed after both rounds.
    g_object_get(settings, "gtk-font-name", &font, nullptr);
    std::vector<GtkAllocation> okSizes;
    for (const char* size : {"Sans 8", "Sans 16"}) {
        g_object_set(settings, "gtk-font-name", size, nullptr);
        Scene scene;
        scene.act = [&](GtkWidget* window) {
            GtkAllocation ok;
            GtkAllocation cancel;
            GtkAllocation devices;
            GtkAllocation fast;
            GtkAllocation slow;
            // Positions are compared as differences, so a margin common to the controls cancels
            // out, and as ratios, so the font's scale does too. Across that gives (104 - 4) / (39
            // - 4) = 100 / 35, and down (113 - 48) / (85 - 48) = 65 / 37.
            gtk_widget_get_allocation(Find(window, "id1"), &ok);
            gtk_widget_get_allocation(Find(window, "id2"), &cancel);
            gtk_widget_get_allocation(Find(window, "id1006"), &devices);
            gtk_widget_get_allocation(Find(window, "id1005"), &fast);
            gtk_widget_get_allocation(Find(window, "id1003"), &slow);
            // Across: OK at 39, Cancel at 104, both 50 wide; the list at 4, 183 wide.
            EXPECT_NEAR(static_cast<double>(cancel.x - devices.x) / (ok.x - devices.x), 100.0 / 35.0, 0.1) << size;
            EXPECT_NEAR(static_cast<double>(devices.width) / ok.width, 183.0 / 50.0, 0.15) << size;
            EXPECT_EQ(ok.width, cancel.width) << size;
            EXPECT_EQ(ok.y, cancel.y) << size;
            // Down: the 48 kHz button at 48, the 8 kHz one at 85, the buttons at 113.
            EXPECT_NEAR(static_cast<double>(ok.y - fast.y) / (slow.y - fast.y), 65.0 / 37.0, 0.1) << size;
            okSizes.push_back(ok);
            Click(window, "id2");
        };
        Show(scene);
        int rate = 44100;
        int device = -1;
        const QmBassDialogCalls calls{Device};
        EXPECT_EQ(QmShowBassConfigDialog(&rate, &device, &calls), QM_DIALOG_CANCELLED);
    }
    g_object_set(settings, "gtk-font-name", font, nullptr);
    g_free(font);
    // Checked after the font is restored, since it leaves the test on failure; the lines below
    // index both entries.
    ASSERT_EQ(okSizes.size(), 2u);
    // The font doubles, but text does not scale exactly, so growth by more than half is enough: a
    // button 80 wide must become wider than 120.
    EXPECT_GT(okSizes[1].width, okSizes[0].width * 3 / 2);
    EXPECT_GT(okSizes[1].y, okSizes[0].y * 3 / 2);
}

// With an empty list there is no entry to turn into a device, so OK leaves device 3 as it was and
// still takes the new rate.
TEST_F(Dialogs, BassOkWithNoDeviceListedKeepsTheDevice)
{
    g_devices = {};
    Scene scene;
    scene.act = [](GtkWidget* window) {
        EXPECT_EQ(Active(window, "id1006"), -1);
        Check(window, "id1003");
        Click(window, "id1");
    };
    Show(scene);
    int rate = 44100;
    int device = 3;
    const QmBassDialogCalls calls{Device};
    EXPECT_EQ(QmShowBassConfigDialog(&rate, &device, &calls), QM_DIALOG_OK);
    EXPECT_EQ(device, 3);
    EXPECT_EQ(rate, 8000);
}

// --- FMOD ---------------------------------------------------------------

// A stand-in for the library's settings: three outputs, each with its own
// drivers, and a note of every Set call.
struct FakeFmod {
    int output = 1;
    int driver = 0;
    int mixer = 0;
    int rate = 0;
    // Output 1 has two drivers to choose from and output 2 has none, which gives the tests both a
    // refilled and an empty driver list.
    std::map<int, std::vector<std::string>> drivers{{0, {"No sound"}}, {1, {"Card A", "Card B"}}, {2, {}}};
    std::vector<std::string> calls;
};
// Global because the dialog calls plain functions that carry no context. Tests assign a fresh
// FakeFmod first, so no calls or settings leak in from an earlier one.
FakeFmod g_fmod;

const char* OutputName(int output)
{
    static const char* const names[] = {"No sound", "Default output", "alsa"};
    return output >= 0 && output < 3 ? names[output] : nullptr;
}

// Choosing an output resets the driver to 0. That makes the dialog's order of calls visible: it
// has to save the driver before setting the output, and set the output before putting the driver
// back.
signed char SetOutput(int output)
{
    g_fmod.calls.push_back("SetOutput " + std::to_string(output));
    g_fmod.output = output;
    g_fmod.driver = 0;
    return 1;
}

signed char SetDriver(int driver)
{
    g_fmod.calls.push_back("SetDriver " + std::to_string(driver));
    g_fmod.driver = driver;
    return 1;
}

signed char SetMixer(int mixer)
{
    g_fmod.calls.push_back("SetMixer " + std::to_string(mixer));
    g_fmod.mixer = mixer;
    return 1;
}

int NumDrivers()
{
    // operator[] adds an empty list for an output the map lacks, such as 7, so that output counts
    // zero drivers.
    return static_cast<int>(g_fmod.drivers[g_fmod.output].size());
}

const char* DriverName(int driver)
{
    const std::vector<std::string>& names = g_fmod.drivers[g_fmod.output];
    // The pointer stays good until g_fmod is assigned again, which the tests do before they show a
    // dialog.
    return driver >= 0 && driver < NumDrivers() ? names[static_cast<size_t>(driver)].c_str() : nullptr;
}

// Filled by position: three setters, the current output, driver, mixer and rate, then the driver
// count and the two name lookups. The lambdas capture nothing, which is what lets them convert to
// function pointers.
const QmFmodDialogCalls kFmodCalls{
    SetOutput,  SetDriver, SetMixer, [] { return g_fmod.output; }, [] { return g_fmod.driver; },
    [] { return g_fmod.mixer; }, [] { return g_fmod.rate; }, NumDrivers, DriverName, OutputName,
};

TEST_F(Dialogs, FmodPreselectsWhatTheLibraryHas)
{
    struct Case {
        // The first line is what the library reports and the second the entries expected for it.
        // Mixer codes are not entry numbers: 4 is entry 1, 1 is entry 2 and 5 is entry 5.
        int output, driver, mixer, rate;
        int outputEntry, driverEntry, mixerEntry;
        const char* button;
    };
    // An output the list does not have becomes the default one; a negative
    // driver the first; mixer codes map to their entries.
    for (const Case& c : {Case{1, 1, 4, 48000, 1, 1, 1, "id1005"}, Case{7, -3, 5, 0, 1, 0, 5, "id1000"},
                          Case{0, 0, 1, 11025, 0, 0, 2, "id1002"}}) {
        g_fmod = FakeFmod();
        g_fmod.output = c.output;
        g_fmod.driver = c.driver;
        g_fmod.mixer = c.mixer;
        g_fmod.rate = c.rate;
        Scene scene;
        scene.act = [&](GtkWidget* window) {
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "FMod Sound Configuration");
            EXPECT_EQ(Entries(window, "id1008"), (std::vector<std::string>{"No sound", "Default output", "alsa"}));
            EXPECT_EQ(Entries(window, "id1007").size(), 8u);
            EXPECT_EQ(Entries(window, "id1007")[5], "Interpolation - FPU ");
            EXPECT_EQ(Active(window, "id1008"), c.outputEntry) << c.output;
            EXPECT_EQ(Active(window, "id1006"), c.driverEntry) << c.output;
            EXPECT_EQ(Active(window, "id1007"), c.mixerEntry) << c.mixer;
            EXPECT_TRUE(Checked(window, c.button)) << c.rate;
            gtk_window_close(GTK_WINDOW(window));
        };
        Show(scene);
        int rate = 44100;
        EXPECT_EQ(QmShowFmodConfigDialog(&rate, &kFmodCalls), QM_DIALOG_CANCELLED);
        EXPECT_EQ(rate, 44100);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(g_fmod.calls.empty());
        // The output is set as the dialog opens, already corrected: a reported 7 arrives here as
        // "SetOutput 1".
        EXPECT_EQ(g_fmod.calls.front(), "SetOutput " + std::to_string(c.outputEntry));
    }
}

TEST_F(Dialogs, FmodOutputChoiceRefillsTheDrivers)
{
    g_fmod = FakeFmod();
    Scene scene;
    scene.act = [](GtkWidget* window) {
        EXPECT_EQ(Entries(window, "id1006"), (std::vector<std::string>{"Card A", "Card B"}));
        // Takes effect in the library at once, before OK, because the driver list depends on the
        // current output.
        gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1008")), 0);
        EXPECT_EQ(g_fmod.output, 0);
        EXPECT_EQ(Entries(window, "id1006"), (std::vector<std::string>{"No sound"}));
        EXPECT_EQ(Active(window, "id1006"), 0);
        gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1008")), 2);
        EXPECT_TRUE(Entries(window, "id1006").empty());
        gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1008")), 1);
        // Has to follow the choice of output, which refills this list and its selection.
        gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1006")), 1);
        gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1007")), 6);
        Check(window, "id1003");
        g_fmod.calls.clear();
        Click(window, "id1");
    };
    Show(scene);
    int rate = 44100;
    EXPECT_EQ(QmShowFmodConfigDialog(&rate, &kFmodCalls), QM_DIALOG_OK);
    EXPECT_EQ(rate, 8000);
    // The output was set when it was chosen, so OK sends just the driver and the mixer.
    EXPECT_EQ(g_fmod.calls, (std::vector<std::string>{"SetDriver 1", "SetMixer 6"}));
    EXPECT_EQ(g_fmod.output, 1);
}

TEST_F(Dialogs, FmodCancelPutsBackWhatItFound)
{
    g_fmod = FakeFmod();
    g_fmod.driver = 1;
    g_fmod.mixer = 7;
    Scene scene;
    scene.act = [](GtkWidget* window) {
        // This moves the fake to output 0 and its driver back to 0, so Cancel has real changes to
        // undo.
        gtk_combo_box_set_active(GTK_COMBO_BOX(Find(window, "id1008")), 0);
        Check(window, "id1003");
        g_fmod.calls.clear();
        Click(window, "id2");
    };
    Show(scene);
    int rate = 44100;
    EXPECT_EQ(QmShowFmodConfigDialog(&rate, &kFmodCalls), QM_DIALOG_CANCELLED);
    EXPECT_EQ(rate, 44100);
    // The output goes first, because setting it resets the driver; the other way round, driver 1
    // would be lost.
    EXPECT_EQ(g_fmod.calls, (std::vector<std::string>{"SetOutput 1", "SetDriver 1", "SetMixer 7"}));
}

TEST_F(Dialogs, FmodOkWithNoDriverListedKeepsTheDriver)
{
    g_fmod = FakeFmod();
    g_fmod.output = 2; // lists no drivers
    Scene scene;
    scene.act = [](GtkWidget* window) {
        EXPECT_EQ(Active(window, "id1006"), -1);
        g_fmod.calls.clear();
        Click(window, "id1");
    };
    Show(scene);
    // The rate passed in does not choose the button. The library's rate does, and its 0 falls back
    // to 44100, so OK replaces this 22050.
    int rate = 22050;
    EXPECT_EQ(QmShowFmodConfigDialog(&rate, &kFmodCalls), QM_DIALOG_OK);
    // No SetDriver call is expected, since an empty list offers no driver number to send.
    EXPECT_EQ(g_fmod.calls, (std::vector<std::string>{"SetMixer 0"}));
    EXPECT_EQ(rate, 44100) << "the output rate 0 checks 44kHz";
}

} // namespace
