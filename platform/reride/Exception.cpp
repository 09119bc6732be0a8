/*
 * Stores the three texts of an error and reports them. DrawDialog writes them to stderr first,
 * then, if a display seems to be available, loads the dialog library and calls its entry point
 * with the same texts. The title and logo come from one settings object shared by all exceptions,
 * so SetText and SetLogo must run before the error that is to show them.
 */
#include "Exception.h"

#include <cstdio>
#include <cstdlib>

#include "Plugin.h"

namespace reride {

// Null texts become empty strings, so the getters never return null.
Exception::Exception(const char* where, const char* message, const char* file)
    : where_(where ? where : "")
    , message_(message ? message : "")
    , file_(file ? file : "")
{
}

Exception::Exception(const Exception& other) = default;
Exception& Exception::operator=(const Exception& other) = default;
Exception::~Exception() = default;

const char* Exception::GetWhere() const
{
    return where_.c_str();
}

const char* Exception::GetMessage() const
{
    return message_.c_str();
}

const char* Exception::GetFile() const
{
    return file_.c_str();
}

const char* Exception::what() const noexcept
{
    // Code that catches std::exception sees the message alone, without place or unit.
    return message_.c_str();
}

namespace {

struct DialogSettings {
    std::string title = "Error";
    std::string logo;
};

// Built on first use, so the title and logo can be set even during static initialisation.
DialogSettings& Settings()
{
    static DialogSettings settings;
    return settings;
}

bool DisplayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. This reads the environment only and
    // does not try a connection.
    return (x11 && *x11) || (wayland && *wayland);
}

using ShowDialogFn = bool (*)(const char*, const char*, const char*, const char*, const char*);

} // namespace

void Exception::SetText(const char* title)
{
    Settings().title = title ? title : "";
}

void Exception::SetLogo(const char* imageName)
{
    Settings().logo = imageName ? imageName : "";
}

void Exception::DrawDialog() const
{
    // The texts always reach stderr too, so an error survives in a terminal
    // or a service log even when the dialog is dismissed unread.
    const DialogSettings& settings = Settings();
    std::fprintf(stderr, "%s: fatal error\n%s", settings.title.c_str(), Describe().c_str());
    std::fflush(stderr);
    if (!DisplayAvailable())
        return;
    Plugin* dialogs = new Plugin("reride_dialog", false);
    ShowDialogFn show = nullptr;
    // The entry point is looked up by name, so the core library needs no link to the dialog
    // library. If the lookup fails, the reason goes to stderr below the texts already printed.
    if (dialogs->GetAddress(show, "RerideShowErrorDialog"))
        show(settings.title.c_str(), settings.logo.c_str(), where_.c_str(), message_.c_str(), file_.c_str());
    else
        std::fprintf(stderr, "(no error dialog: %s)\n", dialogs->GetError().c_str());
    // Kept loaded: GTK does not take well to being unloaded.
}

std::string Exception::Describe() const
{
    // Ends with a line break, which is why DrawDialog's format adds none.
    return "Where: " + where_ + "\nMessage: " + message_ + "\nFile: " + file_ + "\n";
}

} // namespace reride
