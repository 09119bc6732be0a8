// The hook a program may set to be told when a dialog is on screen.
#pragma once

#include <gtk/gtk.h>

namespace dialogs {

void SetShownHook(void (*hook)(void* window, void* user), void* user);
void NotifyShown(GtkWidget* window);

} // namespace dialogs
