// A dialog laid out the way its template describes it: controls placed at
// positions and sizes in dialog units, which follow the dialog font (a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height), so the dialog keeps its
// proportions with any font.
#pragma once

#include <vector>

#include <gtk/gtk.h>

namespace dialogs {

class DialogCanvas {
public:
    // A non-resizable window `width` x `height` units with the caption.
    DialogCanvas(const char* caption, int width, int height);

    GtkWidget* Window() const { return window_; }

    // Places a control; a height of 0 keeps the control's natural height.
    // Controls that take the focus do so in the order they are placed.
    GtkWidget* Place(GtkWidget* control, int x, int y, int width, int height);

    int PixelsX(int units) const { return (units * charWidth_ + 2) / 4; }
    int PixelsY(int units) const { return (units * charHeight_ + 4) / 8; }

    // Fixes the Tab order to the order the controls were placed.
    void FinishFocusChain();
    // Escape presses this button.
    void SetCancelButton(GtkWidget* button);

private:
    GtkWidget* window_;
    GtkWidget* fixed_;
    int charWidth_ = 6;
    int charHeight_ = 13;
    std::vector<GtkWidget*> order_;
};

// Runs the window until it is destroyed.
void RunUntilDestroyed(GtkWidget* window);

} // namespace dialogs
