#include "SoundDialogsHook.h"

namespace dialogs {

namespace {

struct Hook {
    void (*call)(void* window, void* user) = nullptr;
    void* user = nullptr;
};

// One dialog is open at a time, on the thread that shows it.
Hook& TheHook()
{
    static Hook hook;
    return hook;
}

} // namespace

void SetShownHook(void (*hook)(void* window, void* user), void* user)
{
    TheHook() = Hook{hook, user};
}

void NotifyShown(GtkWidget* window)
{
    if (TheHook().call)
        TheHook().call(window, TheHook().user);
}

} // namespace dialogs
