#include "RateChoice.h"

#include <string>

namespace dialogs {

namespace {

struct RateButton {
    int id;
    const char* text;
    int rate;
    int offset; // from the top of the column, in dialog units
};

// In the order the dialogs place them.
const RateButton kButtons[] = {
    {1000, "44kHz", 44100, 9},  {1001, "22khz", 22050, 19}, {1002, "11khz", 11025, 28},
    {1003, "8khz", 8000, 37},   {1005, "48khz", 48000, 0},
};

// The order OK reads them in.
const int kReadOrder[] = {4, 0, 1, 2, 3};

} // namespace

RateChoice::RateChoice(DialogCanvas& canvas, int x, int top)
{
    GSList* group = nullptr;
    for (int i = 0; i < kCount; ++i) {
        GtkWidget* button = gtk_radio_button_new_with_label(group, kButtons[i].text);
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(button));
        gtk_widget_set_name(button, ("id" + std::to_string(kButtons[i].id)).c_str());
        buttons_[i] = canvas.Place(button, x, top + kButtons[i].offset, 35, 10);
    }
}

void RateChoice::Check(int rate)
{
    int chosen = 0; // 44kHz
    for (int i = 0; i < kCount; ++i)
        if (kButtons[i].rate == rate)
            chosen = i;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(buttons_[chosen]), TRUE);
}

void RateChoice::Read(int& rate) const
{
    for (int i : kReadOrder)
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons_[i]))) {
            rate = kButtons[i].rate;
            return;
        }
}

} // namespace dialogs
