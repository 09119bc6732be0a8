// The library's C calls: GTK is started here, on the first dialog, keeping
// the C numeric locale the rest of the program reads and writes numbers in.
#include "SoundDialogs.h"

#include <gtk/gtk.h>

#include "BassConfigDialog.h"
#include "FmodConfigDialog.h"
#include "SoundDialogsHook.h"

namespace {

bool StartGtk()
{
    static bool started = false;
    if (!started) {
        gtk_disable_setlocale();
        started = gtk_init_check(nullptr, nullptr);
    }
    return started;
}

} // namespace

QM_DIALOGS_API int QmShowBassConfigDialog(int* rate, int* device, const QmBassDialogCalls* calls)
{
    if (!rate || !device || !calls)
        return QM_DIALOG_CANCELLED;
    if (!StartGtk())
        return QM_DIALOG_NO_DISPLAY;
    return dialogs::RunBassConfigDialog(*rate, *device, *calls) ? QM_DIALOG_OK : QM_DIALOG_CANCELLED;
}

QM_DIALOGS_API int QmShowFmodConfigDialog(int* rate, const QmFmodDialogCalls* calls)
{
    if (!rate || !calls)
        return QM_DIALOG_CANCELLED;
    if (!StartGtk())
        return QM_DIALOG_NO_DISPLAY;
    return dialogs::RunFmodConfigDialog(*rate, *calls) ? QM_DIALOG_OK : QM_DIALOG_CANCELLED;
}

QM_DIALOGS_API void QmSetDialogShownHook(void (*hook)(void* window, void* user), void* user)
{
    dialogs::SetShownHook(hook, user);
}
