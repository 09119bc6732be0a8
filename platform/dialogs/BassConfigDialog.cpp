/*
 * Lets the user pick an output device and a rate, and blocks until the window is gone.
 * RunBassConfigDialog builds the controls, fills the device list through the caller's function
 * table and runs a loop that ends when either button's handler destroys the window. OnOk stores
 * the choice through pointers to the caller's variables.
 */
#include "BassConfigDialog.h"

#include "DialogCanvas.h"
#include "RateChoice.h"

namespace dialogs {

namespace {

// Lives on the stack of RunBassConfigDialog, which the handlers can rely on because that function
// returns only after the window is destroyed.
struct BassDialog {
    int* rate;
    int* device;
    GtkWidget* window = nullptr;
    GtkWidget* devices = nullptr;
    RateChoice* rates = nullptr;
    bool ok = false;
};

void OnOk(GtkButton*, gpointer data)
{
    auto* dialog = static_cast<BassDialog*>(data);
    // An empty list has no selection: the device stays what it was.
    const int selected = gtk_combo_box_get_active(GTK_COMBO_BOX(dialog->devices));
    if (selected >= 0)
        *dialog->device = selected;
    dialog->rates->Read(*dialog->rate);
    dialog->ok = true;
    gtk_widget_destroy(dialog->window);
}

void OnCancel(GtkButton*, gpointer data)
{
    gtk_widget_destroy(static_cast<BassDialog*>(data)->window);
}

// Returns the widget it was given, so naming can be nested inside a Place call.
GtkWidget* Named(GtkWidget* widget, const char* name)
{
    gtk_widget_set_name(widget, name);
    return widget;
}

} // namespace

bool RunBassConfigDialog(int& rate, int& device, const QmBassDialogCalls& calls)
{
    BassDialog dialog{&rate, &device};
    DialogCanvas canvas("BASS Sound Configuration", 191, 133);
    dialog.window = canvas.Window();

    dialog.devices = canvas.Place(Named(gtk_combo_box_text_new(), "id1006"), 4, 15, 183, 0);
    RateChoice rates(canvas, 78, 48);
    dialog.rates = &rates;
    GtkWidget* ok = canvas.Place(Named(gtk_button_new_with_label("OK"), "id1"), 39, 113, 50, 14);
    GtkWidget* cancel = canvas.Place(Named(gtk_button_new_with_label("Cancel"), "id2"), 104, 113, 50, 14);
    canvas.Place(gtk_frame_new("Select Output Rate"), 8, 35, 175, 72);
    GtkWidget* label = gtk_label_new("Choose an output driver");
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    canvas.Place(label, 4, 7, 116, 8);
    // The chain holds only the controls placed so far, so this follows the last Place.
    canvas.FinishFocusChain();
    canvas.SetCancelButton(cancel);

    // A missing function leaves the list empty; otherwise names are added from index 0 until the
    // first null, which keeps entry and device numbers equal.
    for (int i = 0; calls.GetDeviceDescription; ++i) {
        const char* name = calls.GetDeviceDescription(i);
        if (!name)
            break;
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.devices), name);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.devices), device < 0 ? 0 : device);
    rates.Check(rate);

    gtk_widget_set_can_default(ok, TRUE);
    gtk_widget_grab_default(ok);
    g_signal_connect(ok, "clicked", G_CALLBACK(OnOk), &dialog);
    g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancel), &dialog);
    RunUntilDestroyed(dialog.window);
    return dialog.ok;
}

} // namespace dialogs
