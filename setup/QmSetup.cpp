// qmsetup: the user's settings for Quillomere (full screen or window,
// effects, sound device and rate), chosen in one dialog and written to
// qm.ini in the user's settings directory.
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include <string>

#include "CommandLine.h"
#include "SetupDialog.h"
#include "reride/Config.h"
#include "reride/Exception.h"

namespace {

constexpr const char* kUsage =
                "Usage: qmsetup\n"
                "Shows the Quillomere Setup dialog and writes the chosen settings to qm.ini in the\n"
                "user's settings directory ($XDG_CONFIG_HOME/quillomere, by default\n"
                "~/.config/quillomere): full screen or window, special effects, sound device and\n"
                "sample rate. Needs a graphical display.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the release and exit\n";

} // namespace

int main(int argc, char** argv)
{
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "qmsetup", kUsage);
    if (answered >= 0)
        return answered;
    if (argc > 1)
        return qmcli::UsageError("qmsetup", (std::string("unknown argument '") + argv[1] + "'").c_str(), kUsage);

    reride::Exception::SetText("Quillomere");
    // Numbers in qm.ini and the package are read and written in the C locale.
    gtk_disable_setlocale();
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "qmsetup: cannot open a display: the setup dialog needs a graphical session "
                             "(is DISPLAY set?)\n");
        return 1;
    }

    reride::Config::SetDefaultFile("res.pak/default.xml");
    reride::Config settings;
    settings.Open("qm.ini");
    setup::RunSetupDialog(settings);
    settings.Close();
    return 0;
}
