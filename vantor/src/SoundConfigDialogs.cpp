/*
 * Looks up the two dialog functions in a plug-in library and turns their result codes into a bool.
 * Each call checks its own function pointer, so one missing dialog leaves the other usable.
 */
#include "SoundConfigDialogs.h"

#include "reride/Debug.h"
#include "reride/Plugin.h"

namespace vantor {

namespace {

struct DialogLibrary {
    decltype(&QmShowBassConfigDialog) showBass = nullptr;
    decltype(&QmShowFmodConfigDialog) showFmod = nullptr;

    DialogLibrary()
    {
        // The function pointers fetched below are valid only while the library stays loaded, so
        // the plugin object is kept for the whole process.
        auto* plugin = new reride::Plugin("sounddialogs", false); // never released
        plugin->GetAddress(showBass, "QmShowBassConfigDialog");
        plugin->GetAddress(showFmod, "QmShowFmodConfigDialog");
        if (!showBass || !showFmod)
            reride::dprintf("%s: Sound configuration dialogs not available: %s", "ShowBassConfigDialog",
                            plugin->GetError().c_str());
    }
};

DialogLibrary& Dialogs()
{
    // A failed lookup is kept too: later calls return false without trying again.
    static DialogLibrary library;
    return library;
}

bool Shown(int result, const char* where)
{
    if (result == QM_DIALOG_NO_DISPLAY)
        reride::dprintf("%s: No display for the sound configuration dialog", where);
    return result == QM_DIALOG_OK;
}

} // namespace

bool ShowBassConfigDialog(int& rate, int& device, const QmBassDialogCalls& calls)
{
    if (!Dialogs().showBass)
        return false;
    return Shown(Dialogs().showBass(&rate, &device, &calls), "ShowBassConfigDialog");
}

bool ShowFmodConfigDialog(int& rate, const QmFmodDialogCalls& calls)
{
    if (!Dialogs().showFmod)
        return false;
    return Shown(Dialogs().showFmod(&rate, &calls), "ShowFmodConfigDialog");
}

} // namespace vantor
