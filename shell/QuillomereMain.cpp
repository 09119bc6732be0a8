#include "QuillomereMain.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Globals.h"
#include "Interruption.h"
#include "JukeboxControls.h"
#include "Mpris.h"
#include "PlayerOptions.h"
#include "QmVersion.h"
#include "SessionBus.h"
#include "SingleInstance.h"
#include "SongExport.h"
#include "Window.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

int QuillomereMain(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quillomere: %s\n%s", error.c_str(), PlayerUsageText());
        return 2;
    }
    if (options.mode == PlayerOptions::Mode::Help) {
        std::fputs(PlayerUsageText(), stdout);
        return 0;
    }
    if (options.mode == PlayerOptions::Mode::Version) {
        std::printf("quillomere %s\n", QM_VERSION);
        return 0;
    }
    if (options.mode == PlayerOptions::Mode::Export) {
        ExportFormat format = ExportFormat::Flac;
        ParseExportFormat(options.exportFormat, format); // checked with the command line
        // Ctrl-C stops the export between blocks, the song begun removed.
        qmcli::CatchInterruptions();
        return ExportSongs(options.exportDirectory, format);
    }

    // Before anything is written: a later launch leaves the log alone.
    SessionBus bus;
    SingleInstance instance(bus);
    if (!options.newInstance) {
        std::string message;
        switch (instance.TryClaim(message)) {
        case SingleInstance::Claim::kFirst: break;
        case SingleInstance::Claim::kHandedOver:
        case SingleInstance::Claim::kAlreadyRunning: std::printf("quillomere: %s\n", message.c_str()); return 0;
        case SingleInstance::Claim::kNoAnswer: std::fprintf(stderr, "quillomere: %s\n", message.c_str()); return 1;
        }
    }

    reride::SetDebugFile("quill.log", false);
    reride::dprintf("%s launched, version 1.0, build #12", "Quillomere");
    reride::dprintf("Command line:");
    for (int i = 0; i < argc; ++i)
        reride::dprintf("-- [%d]=%s", i, argv[i]);
    reride::dprintf("%s", "");
    if (!bus.IsConnected())
        reride::dprintf("%s: No session bus, media keys are off (%s)", "Mpris", bus.Error().c_str());

    reride::Exception::SetText("Quillomere");
    reride::Exception::SetLogo("res.pak/qm_exception.jp2");

    if (!options.renderer.empty()) {
        std::strncpy(g_rendererName, options.renderer.c_str(), kRendererNameSize - 1);
        g_rendererName[kRendererNameSize - 1] = '\0';
    }

    Window* window = nullptr;
    try {
        window = new Window();
        window->ShowWindow();
        {
            // On the bus only while the window's objects are there to answer.
            JukeboxControls controls(window->GetJukebox());
            Mpris mpris(bus, controls, [window] { window->Raise(); });
            instance.OnActivate([window](const std::string&) {
                reride::dprintf("Brought forward at another launch's request");
                window->Raise();
            });
            while (window->PumpEvents() && window->OnFrame()) {
                bus.Dispatch();
                mpris.Poll();
            }
            instance.OnActivate(nullptr);
        }
        delete window;
        return 0;
    } catch (const reride::Exception& error) {
        // The window is not deleted: its states keep their demos, and so the
        // plug-ins those loaded, until the error has been shown and the
        // process ends.
        if (window)
            window->ReleaseDevice(); // give the screen back before the dialog
        error.DrawDialog();
        return -1;
    }
}
