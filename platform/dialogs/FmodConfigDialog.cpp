/*
 * Runs the FMOD settings dialog as one blocking call. RunFmodConfigDialog copies the library's
 * current settings into an FmodDialog on its own stack, fills the controls and passes that
 * struct's address to the signal handlers. A new output goes to the library at once because the
 * driver list depends on it, while driver, mixer and rate wait in the controls for OK. Both
 * buttons end by destroying the window, which lets the call return, and the ok flag tells them
 * apart.
 */
#include "FmodConfigDialog.h"

#include "DialogCanvas.h"
#include "RateChoice.h"

namespace dialogs {

namespace {

struct Mixer {
    const char* text;
    int code;
};

// Rows are in list order, which differs from the codes: row 1 carries code 4 and row 2 code 1.
// Rows and codes are therefore translated both ways, on opening and in OnOk.
const Mixer kMixers[] = {
    {"Autodetect", 0},
    {"Quality Autodetect", 4},
    {"No Interpolation - Standard Blend Mode", 1},
    {"No Interpolation - Pentium Optimized MMX", 2},
    {"No Interpolation - PPro/P2/P3 Optimized MMX", 3},
    {"Interpolation - FPU ", 5},
    {"Interpolation - Pentium Optimized MMX", 6},
    {"Interpolation - PPro/P2/P3 Optimized MMX", 7},
};

constexpr int kDefaultOutput = 1;

// The output, driver and mixer fields keep the values for OnCancel to put back; they do not follow
// the user's selections.
struct FmodDialog {
    const QmFmodDialogCalls* calls;
    int* rate;
    int output = kDefaultOutput;
    int driver = 0;
    int mixer = 0;
    GtkWidget* window = nullptr;
    GtkWidget* outputs = nullptr;
    GtkWidget* drivers = nullptr;
    GtkWidget* mixers = nullptr;
    RateChoice* rates = nullptr;
    bool ok = false;
};

// Output names must be numbered without gaps, since the first null ends the count.
int CountOutputs(const QmFmodDialogCalls& calls)
{
    int count = 0;
    while (calls.GetOutputName(count))
        ++count;
    return count;
}

void FillDrivers(FmodDialog& dialog)
{
    GtkComboBoxText* drivers = GTK_COMBO_BOX_TEXT(dialog.drivers);
    gtk_combo_box_text_remove_all(drivers);
    const int count = dialog.calls->GetNumDrivers();
    for (int i = 0; i < count; ++i) {
        const char* name = dialog.calls->GetDriverName(i);
        // A driver without a name still gets a row, because OnOk uses the row number as the driver
        // number.
        gtk_combo_box_text_append_text(drivers, name ? name : "");
    }
}

void OnOutputChanged(GtkComboBox* outputs, gpointer data)
{
    auto* dialog = static_cast<FmodDialog*>(data);
    const int selected = gtk_combo_box_get_active(outputs);
    if (selected >= 0)
        dialog->calls->SetOutput(selected);
    FillDrivers(*dialog);
    // The old driver number means nothing in the new list, so the first driver is chosen.
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog->drivers), 0);
}

// The output needs no call here, having been set when it was chosen. The controls are read first,
// since destroying the window destroys them too.
void OnOk(GtkButton*, gpointer data)
{
    auto* dialog = static_cast<FmodDialog*>(data);
    // An empty driver list has no selection: the driver stays what it was.
    const int driver = gtk_combo_box_get_active(GTK_COMBO_BOX(dialog->drivers));
    if (driver >= 0)
        dialog->calls->SetDriver(driver);
    dialog->rates->Read(*dialog->rate);
    const int mixer = gtk_combo_box_get_active(GTK_COMBO_BOX(dialog->mixers));
    if (mixer >= 0 && mixer < static_cast<int>(G_N_ELEMENTS(kMixers)))
        dialog->calls->SetMixer(kMixers[mixer].code);
    dialog->ok = true;
    gtk_widget_destroy(dialog->window);
}

void OnCancel(GtkButton*, gpointer data)
{
    auto* dialog = static_cast<FmodDialog*>(data);
    // The output goes back first: drivers are numbered within an output, and FSOUND_SetOutput
    // resets the driver to 0 when the output changes.
    dialog->calls->SetOutput(dialog->output);
    dialog->calls->SetDriver(dialog->driver);
    dialog->calls->SetMixer(dialog->mixer);
    gtk_widget_destroy(dialog->window);
}

GtkWidget* Named(GtkWidget* widget, const char* name)
{
    gtk_widget_set_name(widget, name);
    return widget;
}

GtkWidget* Label(const char* text)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

} // namespace

bool RunFmodConfigDialog(int& rate, const QmFmodDialogCalls& calls)
{
    FmodDialog dialog{&calls, &rate};
    dialog.output = calls.GetOutput();
    dialog.driver = calls.GetDriver();
    dialog.mixer = calls.GetMixer();
    const int outputRate = calls.GetOutputRate();
    const int outputCount = CountOutputs(calls);
    if (dialog.output < 0 || dialog.output >= outputCount)
        dialog.output = kDefaultOutput;
    if (dialog.driver < 0)
        dialog.driver = 0;
    // The driver list read below belongs to the output in force, so the output shown must be set
    // first, above all when the default has just replaced one out of range.
    calls.SetOutput(dialog.output);

    DialogCanvas canvas("FMod Sound Configuration", 191, 191);
    dialog.window = canvas.Window();
    dialog.outputs = canvas.Place(Named(gtk_combo_box_text_new(), "id1008"), 4, 15, 183, 0);
    dialog.drivers = canvas.Place(Named(gtk_combo_box_text_new(), "id1006"), 4, 42, 183, 0);
    dialog.mixers = canvas.Place(Named(gtk_combo_box_text_new(), "id1007"), 4, 73, 183, 0);
    RateChoice rates(canvas, 77, 107);
    dialog.rates = &rates;
    GtkWidget* ok = canvas.Place(Named(gtk_button_new_with_label("OK"), "id1"), 39, 171, 50, 14);
    GtkWidget* cancel = canvas.Place(Named(gtk_button_new_with_label("Cancel"), "id2"), 104, 171, 50, 14);
    canvas.Place(gtk_frame_new("Select Output Rate"), 7, 94, 175, 72);
    canvas.Place(Label("Choose a sound device"), 4, 34, 116, 8);
    canvas.Place(Label("Choose a Mixing driver"), 4, 62, 116, 8);
    canvas.Place(Label("Choose an output driver"), 4, 7, 116, 8);
    canvas.FinishFocusChain();
    canvas.SetCancelButton(cancel);

    for (int i = 0; i < outputCount; ++i)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.outputs), calls.GetOutputName(i));
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.outputs), dialog.output);
    // Only the user's choices refill the drivers.
    g_signal_connect(dialog.outputs, "changed", G_CALLBACK(OnOutputChanged), &dialog);

    for (const Mixer& mixer : kMixers)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.mixers), mixer.text);
    // A code missing from the table leaves the box without a selection, and OnOk then does not
    // touch the mixer.
    for (int i = 0; i < static_cast<int>(G_N_ELEMENTS(kMixers)); ++i)
        if (kMixers[i].code == dialog.mixer)
            gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.mixers), i);

    FillDrivers(dialog);
    if (dialog.driver < calls.GetNumDrivers())
        gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.drivers), dialog.driver);
    rates.Check(outputRate);

    // GTK lets a widget grab the default only once it is marked as able to; Enter can then
    // activate OK.
    gtk_widget_set_can_default(ok, TRUE);
    gtk_widget_grab_default(ok);
    g_signal_connect(ok, "clicked", G_CALLBACK(OnOk), &dialog);
    g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancel), &dialog);
    RunUntilDestroyed(dialog.window);
    return dialog.ok;
}

} // namespace dialogs
