// The error dialog: a GTK window with the program's title, its logo and the
// exception's three texts. It lives in a library of its own that the core
// library loads only when an error is shown, so a program that never fails
// never loads GTK at all.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "Bitmap.h"
#include "Exception.h"

namespace reride {

namespace {

// The logo as a GdkPixbuf, or null when it cannot be read: a missing logo
// must not hide the error it decorates.
GdkPixbuf* LoadLogo(const std::string& name)
{
    if (name.empty())
        return nullptr;
    try {
        Bitmap picture(name.c_str());
        const int width = picture.GetWidth();
        const int height = picture.GetHeight();
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
        if (!pixbuf)
            return nullptr;
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < height; ++y) {
            guchar* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                const uint32_t argb = picture.GetPixel(x, y);
                row[x * 4 + 0] = static_cast<guchar>(argb >> 16);
                row[x * 4 + 1] = static_cast<guchar>(argb >> 8);
                row[x * 4 + 2] = static_cast<guchar>(argb);
                row[x * 4 + 3] = static_cast<guchar>(argb >> 24);
            }
        }
        return pixbuf;
    } catch (const Exception& error) {
        std::fprintf(stderr, "Error dialog logo not shown: %s\n", error.GetMessage());
        return nullptr;
    }
}

GtkWidget* MakeLabel(const char* text, const char* markupFormat)
{
    GtkWidget* label = gtk_label_new(nullptr);
    char* markup = g_markup_printf_escaped(markupFormat, text);
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

void ShowGtkDialog(const char* title, const char* logoName, const char* where, const char* message,
                   const char* file)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, nullptr, GTK_DIALOG_MODAL,
                                                    "_Close", GTK_RESPONSE_CLOSE, nullptr);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
    gtk_container_set_border_width(GTK_CONTAINER(row), 18);
    if (GdkPixbuf* logo = LoadLogo(logoName ? logoName : "")) {
        GtkWidget* image = gtk_image_new_from_pixbuf(logo);
        g_object_unref(logo);
        gtk_widget_set_valign(image, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    }
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_box_pack_start(GTK_BOX(texts), MakeLabel(where, "<b>%s</b>"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(texts), MakeLabel(message, "%s"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(texts), MakeLabel(file, "<small>Source: %s</small>"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), texts, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);

    gtk_widget_show_all(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending())
        gtk_main_iteration();
}

} // namespace

} // namespace reride

// Shows the dialog and returns once it is closed; false when GTK cannot open
// the display.
extern "C" __attribute__((visibility("default"))) bool RerideShowErrorDialog(const char* title, const char* logo,
                                                                            const char* where, const char* message,
                                                                            const char* file)
{
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    reride::ShowGtkDialog(title ? title : "", logo, where ? where : "", message ? message : "", file ? file : "");
    return true;
}
