#include "QuillomereMain.h"

#include <cstring>

#include "Globals.h"
#include "Window.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

int QuillomereMain(int argc, char** argv)
{
    reride::SetDebugFile("quill.log", false);
    reride::dprintf("%s launched, version 1.0, build #12", "Quillomere");
    reride::dprintf("Command line:");
    for (int i = 0; i < argc; ++i)
        reride::dprintf("-- [%d]=%s", i, argv[i]);
    reride::dprintf("%s", "");

    reride::Exception::SetText("Quillomere");
    reride::Exception::SetLogo("res.pak/qm_exception.jp2");

    if (argc > 1) {
        std::strncpy(g_rendererName, argv[1], kRendererNameSize - 1);
        g_rendererName[kRendererNameSize - 1] = '\0';
    }

    Window* window = nullptr;
    try {
        window = new Window();
        window->ShowWindow();
        window->MainLoop();
        delete window;
        return 0;
    } catch (const reride::Exception& error) {
        if (window)
            window->ReleaseDevice(); // give the screen back before the dialog
        error.DrawDialog();
        return -1;
    }
}
