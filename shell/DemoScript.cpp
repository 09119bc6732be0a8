#include "DemoScript.h"

#include "reride/Exception.h"
#include "reride/MemoryStream.h"
#include "reride/Xml.h"

namespace {

// The whole script as a terminated text in document, or false when it cannot
// be read or is not well-formed XML.
bool ParseScript(const char* name, reride::TiXmlDocument& document)
{
    reride::MemoryStream* text = nullptr;
    try {
        text = new reride::MemoryStream(name);
    } catch (const reride::Exception&) {
        return false; // no script: no demo
    }
    // Terminated, with room for the parser's look past the end.
    const uint8_t end[reride::kXmlTextPadding] = {};
    text->Seek(0, reride::kSeekEnd);
    text->Write(end, sizeof end);
    document.Parse(reinterpret_cast<const char*>(text->GetData()));
    text->Release();
    return !document.Error();
}

} // namespace

bool LoadDemoScript(vantor::DemoBase& demo, Device3D* device, vantor::MusicPlayer* music, const char* name)
{
    demo.SetDevice(device);
    demo.SetMusicPlayer(music);
    reride::TiXmlDocument document;
    if (!ParseScript(name, document))
        return false;
    const reride::TiXmlNode* root = document.FirstChild("DEMO");
    return root && demo.Load(root);
}
