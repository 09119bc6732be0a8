// The "Select Output Rate" radio buttons both sound dialogs share: which
// button stands for which rate, the one checked for a rate, and the rate the
// checked one gives.
#pragma once

#include <gtk/gtk.h>

#include "DialogCanvas.h"

namespace dialogs {

class RateChoice {
public:
    // Places the five buttons in the dialogs' order (44, 22, 11, 8, 48 kHz)
    // at column x, the 48 kHz one at top and the others from top + 9 down.
    RateChoice(DialogCanvas& canvas, int x, int top);

    // 8000, 11025, 22050 and 48000 check their buttons; any other rate
    // checks "44kHz".
    void Check(int rate);
    // The rate of the first checked button in the order 48, 44, 22, 11,
    // 8 kHz; `rate` is left alone when none is checked.
    void Read(int& rate) const;

private:
    static constexpr int kCount = 5;
    GtkWidget* buttons_[kCount] = {};
};

} // namespace dialogs
