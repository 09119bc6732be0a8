/*
 * Builds a fixed-size dialog window from controls placed by coordinates, and runs it modally. The
 * constructor measures the window's font before it converts the first size to pixels. Place
 * records each control in order_, from which FinishFocusChain later makes the keyboard order.
 * RunUntilDestroyed shows the window and runs its own main loop, which the window's destroy signal
 * ends.
 */
#include "DialogCanvas.h"

#include "SoundDialogsHook.h"

namespace dialogs {

namespace {

// The dialog font's average character width and height, in pixels, measured
// the way dialog units are defined: the mean width of the 52 letters.
void MeasureFont(GtkWidget* widget, int& width, int& height)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, kLetters);
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    // Halves the width per letter pair, rounding to nearest: 550 pixels give 550 / 26 = 21, then
    // 22 / 2 = 11 for a mean of about 10.6. A zero measurement leaves the caller's value alone.
    if (w > 0)
        width = (w / 26 + 1) / 2;
    if (h > 0)
        height = h;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer button)
{
    // FALSE passes other keys on to the normal handling, so typing and Tab still work.
    if (event->keyval != GDK_KEY_Escape)
        return FALSE;
    // Escape takes the same path as a click on the button, so its clicked handler does the
    // closing.
    gtk_button_clicked(GTK_BUTTON(button));
    return TRUE;
}

void Quit(GtkWidget*, gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

} // namespace

DialogCanvas::DialogCanvas(const char* caption, int width, int height)
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), caption);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    MeasureFont(window_, charWidth_, charHeight_);
    fixed_ = gtk_fixed_new();
    gtk_widget_set_size_request(fixed_, PixelsX(width), PixelsY(height));
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
}

GtkWidget* DialogCanvas::Place(GtkWidget* control, int x, int y, int width, int height)
{
    // A height of 0 becomes -1, which lets GTK use the control's natural height.
    gtk_widget_set_size_request(control, PixelsX(width), height > 0 ? PixelsY(height) : -1);
    gtk_fixed_put(GTK_FIXED(fixed_), control, PixelsX(x), PixelsY(y));
    order_.push_back(control);
    return control;
}

void DialogCanvas::FinishFocusChain()
{
    GList* chain = nullptr;
    // Appending keeps the order of the Place calls. GTK copies the list, so only the list nodes
    // are freed here, not the controls.
    for (GtkWidget* control : order_)
        chain = g_list_append(chain, control);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
}

void DialogCanvas::SetCancelButton(GtkWidget* button)
{
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), button);
}

void RunUntilDestroyed(GtkWidget* window)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(window, "destroy", G_CALLBACK(Quit), loop);
    gtk_widget_show_all(window);
    // The pointer shows over the dialog even when the program that opened
    // it hides its own.
    GdkWindow* surface = gtk_widget_get_window(window);
    // The window has a GdkWindow only once it is realized, so this follows the show. A theme
    // without this cursor gives null, and the pointer is then left as it is.
    if (GdkCursor* arrow = gdk_cursor_new_from_name(gdk_window_get_display(surface), "default")) {
        gdk_window_set_cursor(surface, arrow);
        // The GdkWindow holds its own reference to the cursor.
        g_object_unref(arrow);
    }
    NotifyShown(window);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    // Lets the window really leave the screen before the caller goes on.
    while (gtk_events_pending())
        gtk_main_iteration();
}

} // namespace dialogs
