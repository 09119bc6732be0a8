// The sound configuration dialogs' library (sounddialogs.so): what its
// callers hand it and the C calls it exports. The library holds GTK and is
// loaded only when a dialog is shown, so a program that never shows one never
// starts GTK. A dialog reaches the sound library only through the calls its
// caller passes, so the library is opened once, by the caller.
#pragma once

#ifdef QM_DIALOGS_BUILD
#define QM_DIALOGS_API extern "C" __attribute__((visibility("default")))
#else
#define QM_DIALOGS_API extern "C"
#endif

// Of the library with the BASS calls.
struct QmBassDialogCalls {
    const char* (*GetDeviceDescription)(int device);
};

// Of the library with the FMOD calls.
struct QmFmodDialogCalls {
    signed char (*SetOutput)(int output);
    signed char (*SetDriver)(int driver);
    signed char (*SetMixer)(int mixer);
    int (*GetOutput)();
    int (*GetDriver)();
    int (*GetMixer)();
    int (*GetOutputRate)();
    int (*GetNumDrivers)();
    const char* (*GetDriverName)(int driver);
    const char* (*GetOutputName)(int output);
};

// What a dialog call reports.
enum QmDialogResult {
    QM_DIALOG_NO_DISPLAY = -1, // nothing shown: GTK cannot open a display
    QM_DIALOG_CANCELLED = 0,   // Cancel, Escape or the close box
    QM_DIALOG_OK = 1,
};

// Shows the dialog and returns once it is gone; rate and device change only
// with OK.
QM_DIALOGS_API int QmShowBassConfigDialog(int* rate, int* device, const QmBassDialogCalls* calls);
// Sets output, driver and mixer through the calls itself; rate changes only
// with OK.
QM_DIALOGS_API int QmShowFmodConfigDialog(int* rate, const QmFmodDialogCalls* calls);

// Called with each dialog's window (a GtkWidget*) once it is on screen, for
// programs that drive the dialogs themselves, such as tests; null: none.
QM_DIALOGS_API void QmSetDialogShownHook(void (*hook)(void* window, void* user), void* user);
