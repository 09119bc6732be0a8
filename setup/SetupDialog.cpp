/*
 * Builds the setup dialog, connects its buttons and boxes to handlers and runs it until the window
 * is destroyed. One Setup on RunSetupDialog's stack is passed to each handler and gives it the
 * settings and the widgets. The handlers write straight into the settings object, so there is no
 * separate result to return. The sound library is loaded only from the sound button's handler.
 */
#include "SetupDialog.h"

#include "DialogCanvas.h"
#include "SetupPicture.h"
#include "SoundDialogs.h"
#include "reride/Debug.h"
#include "reride/Plugin.h"

namespace setup {

namespace {

// Filled in by RunSetupDialog before any signal is connected, because the handlers use these
// pointers without testing them.
struct Setup {
    reride::Config* settings;
    GtkWidget* window = nullptr;
    GtkWidget* effects = nullptr;    // 1001
    GtkWidget* windowed = nullptr;   // 1000
};

bool IsChecked(GtkWidget* box)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
}

// The effects box is stored at each toggle, so its value survives Exit; the full-screen box has no
// such handler and is stored only by OnSave.
void OnEffectsToggled(GtkToggleButton* box, gpointer data)
{
    static_cast<Setup*>(data)->settings->SetInt("enable_fx", gtk_toggle_button_get_active(box) ? 1 : 0);
}

void OnSave(GtkButton*, gpointer data)
{
    auto* setup = static_cast<Setup*>(data);
    setup->settings->SetInt("enable_fx", IsChecked(setup->effects) ? 1 : 0);
    // The box says "Turn Off", so the value is inverted: ticked stores 0, clear stores 1.
    setup->settings->SetInt("fullscreen", IsChecked(setup->windowed) ? 0 : 1);
    // Comes last, since destroying the window takes the check boxes read above with it.
    gtk_widget_destroy(setup->window);
}

void OnExit(GtkButton*, gpointer data)
{
    gtk_widget_destroy(static_cast<Setup*>(data)->window);
}

// The device list comes from the sound library, opened only when the user
// asks for it: the dialog itself never needs sound.
const char* (*DeviceDescription())(int)
{
    // The static runs the lambda on the first call only and keeps its result, so a library that
    // failed to load is not tried again while the program runs.
    static const char* (*describe)(int) = [] {
        const char* (*call)(int) = nullptr;
        // The plug-in object is left alive on purpose: the function pointer kept in describe
        // points into its library.
        auto* plugin = new reride::Plugin("bass.dll", false); // never released
        if (!plugin->GetAddress(call, "BASS_GetDeviceDescription"))
            reride::dprintf("%s: Sound library not available: %s", "qmsetup", plugin->GetError().c_str());
        return call;
    }();
    return describe;
}

// Takes the place of the library's function when that could not be found, so the sound dialog
// still gets something it can call; it answers null for each device number.
const char* NoDevice(int)
{
    return nullptr;
}

void OnConfigureSound(GtkButton*, gpointer data)
{
    auto* setup = static_cast<Setup*>(data);
    // Rate and device are edited as local copies, so leaving the sound dialog with anything but OK
    // keeps the stored settings as they were.
    int rate = setup->settings->GetInt("soundfreq", 44100);
    int device = setup->settings->GetInt("sounddevice", -1);
    const char* (*describe)(int) = DeviceDescription();
    const QmBassDialogCalls calls{describe ? describe : NoDevice};
    if (QmShowBassConfigDialog(&rate, &device, &calls) != QM_DIALOG_OK)
        return;
    setup->settings->SetInt("soundfreq", rate);
    setup->settings->SetInt("sounddevice", device);
}

GtkWidget* CheckBox(const char* mnemonic, const char* name)
{
    GtkWidget* box = gtk_check_button_new_with_mnemonic(mnemonic);
    gtk_widget_set_name(box, name);
    return box;
}

GtkWidget* Button(const char* mnemonic, const char* name)
{
    GtkWidget* button = gtk_button_new_with_mnemonic(mnemonic);
    gtk_widget_set_name(button, name);
    return button;
}

GtkWidget* Picture()
{
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    GdkPixbuf* pixbuf = MakeSetupPicture();
    GtkWidget* image = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
    // The image holds its own reference to the pixbuf, so the one from MakeSetupPicture is dropped
    // here. Without a pixbuf the frame shows an empty image.
    if (pixbuf)
        g_object_unref(pixbuf);
    gtk_widget_set_halign(image, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(image, GTK_ALIGN_CENTER);
    gtk_container_add(GTK_CONTAINER(frame), image);
    return frame;
}

} // namespace

void RunSetupDialog(reride::Config& settings)
{
    Setup setup{&settings};
    dialogs::DialogCanvas canvas("Quillomere Setup", 109, 180);
    setup.window = canvas.Window();

    GtkWidget* save = canvas.Place(Button("_Save", "id1"), 7, 158, 47, 15);
    GtkWidget* exit = canvas.Place(Button("_Exit", "id2"), 55, 158, 47, 15);
    canvas.Place(gtk_frame_new(nullptr), 7, 7, 95, 62);
    canvas.Place(Picture(), 28, 15, 53, 37);
    canvas.Place(gtk_frame_new("Special FX"), 7, 73, 95, 27);
    setup.effects = canvas.Place(CheckBox("_Enable Special Effects", "id1001"), 13, 85, 84, 10);
    canvas.Place(gtk_frame_new("Troubleshooting"), 7, 106, 95, 27);
    setup.windowed = canvas.Place(CheckBox("Turn Off _Fullscreen", "id1000"), 13, 117, 84, 10);
    GtkWidget* sound = canvas.Place(Button("_Configure Sound", "id1004"), 7, 138, 95, 14);
    canvas.FinishFocusChain();
    canvas.SetCancelButton(exit);

    // The boxes get their stored values before the signals are connected; otherwise setting the
    // effects box could fire "toggled" and write the setting just read.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(setup.effects), settings.GetInt("enable_fx", 1) != 0);
    // Inverted as in OnSave: a stored fullscreen of 0 ticks the box, and 1 leaves it clear.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(setup.windowed), settings.GetInt("fullscreen", 1) == 0);
    // GTK wants a widget to be able to be the default before it grabs that role; Enter then
    // presses Save.
    gtk_widget_set_can_default(save, TRUE);
    gtk_widget_grab_default(save);
    gtk_widget_grab_focus(save);

    g_signal_connect(setup.effects, "toggled", G_CALLBACK(OnEffectsToggled), &setup);
    g_signal_connect(save, "clicked", G_CALLBACK(OnSave), &setup);
    g_signal_connect(exit, "clicked", G_CALLBACK(OnExit), &setup);
    g_signal_connect(sound, "clicked", G_CALLBACK(OnConfigureSound), &setup);
    // Must stay the last step: the handlers hold the address of the local setup, which has to
    // outlive the window.
    dialogs::RunUntilDestroyed(setup.window);
}

} // namespace setup
