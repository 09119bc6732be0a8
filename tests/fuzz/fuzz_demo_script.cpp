// Fuzz target: a demo script as the demo player loads it, with the built-in
// "hum" type registered and the recording device, then stepped at a few demo
// times and saved back. Loading may fail (with its log line) or throw the
// core library's exception for a file it names; it must never crash, hang or
// allocate without bound.
#include <cstdint>
#include <vector>

#include "BuiltinObjects.h"
#include "DemoBase.h"
#include "MusicPlayer.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/Xml.h"
#include "support/RecordingDevice.h"

namespace {

void PlayScript(const reride::TiXmlElement* root, Device3D* device)
{
    vantor::SilentMusicPlayer music;
    vantor::DemoBase demo;
    RegisterBuiltinObjects(demo.GetRegistry());
    demo.SetDevice(device);
    demo.SetMusicPlayer(&music);
    // Caught while the demo still holds the plug-in that may have thrown.
    try {
        if (!demo.Load(root))
            return;
        for (uint32_t time : {0u, 500u, 1000u, demo.GetEndFrame()})
            demo.Render(time + static_cast<uint32_t>(demo.GetOffset()));
        reride::TiXmlElement saved("DEMO");
        demo.Save(&saved);
    } catch (const reride::Exception&) {
        // A file the script names that cannot be read: the player's error
        // dialog would show it.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reride::TiXmlDocument document;
    reride::ParseXmlText(document, data, size);
    const reride::TiXmlElement* root = document.Error() ? nullptr : document.FirstChildElement("DEMO");
    if (!root)
        return 0;
    qmtest::RecordingDevice* device = new qmtest::RecordingDevice();
    PlayScript(root, device);
    device->Release();
    reride::FileStream::SetBasePath(""); // PATH changes it for the process
    return 0;
}
