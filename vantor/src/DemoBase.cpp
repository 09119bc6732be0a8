/*
 * Runs a demo described by an XML tree. Load makes the music player, the renderer with its window
 * and device, and the scene objects; Start resets the clock, and each Tick draws one frame through
 * Render and says whether to go on. The device and the music player are either made here or handed
 * in through SetDevice and SetMusicPlayer, and the two external flags record which, so that only
 * what was made here is freed here.
 */
#include "DemoBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/MemoryStream.h"

namespace vantor {

namespace {

constexpr const char* kLoad = "DemoBase::Load";

// Ascending priority. A priority that is not a number (a script may say
// "nan") sorts last, so the order stays a strict one the sort can rely on.
bool DrawsBefore(const SceneObject* a, const SceneObject* b)
{
    // With priorities 2 and nan, 2 comes first; two nan values compare as equal, since neither is
    // before the other.
    return !std::isnan(a->priority) && (std::isnan(b->priority) || a->priority < b->priority);
}

const reride::TiXmlElement* ChildElement(const reride::TiXmlNode* parent, const char* name)
{
    // Accepts a null parent, so lookups can be chained without a test at each level.
    const reride::TiXmlNode* child = parent ? parent->FirstChild(name) : nullptr;
    return child ? child->ToElement() : nullptr;
}

int CountChildren(const reride::TiXmlNode* parent, const char* name)
{
    int count = 0;
    for (const reride::TiXmlNode* child = parent ? parent->FirstChild(name) : nullptr; child;
         child = child->NextSibling(name))
        ++count;
    return count;
}

} // namespace

DemoBase::DemoBase() : timer_(new reride::Timer()), registry_(new ObjectRegistry()) {}

DemoBase::~DemoBase()
{
    // Objects first: their code may live in the plug-ins, and they free
    // device resources.
    for (SceneObject* object : objects_) {
        // Release runs while the device and the plug-in registry still exist; both go further
        // down.
        object->Release();
        delete object;
    }
    objects_.clear();
    if (!externalMusicPlayer_)
        delete musicPlayer_;
    musicPlayer_ = nullptr;
    delete registry_;
    registry_ = nullptr;
    delete timer_;
    timer_ = nullptr;
    ReleaseOwnDevice();
}

void DemoBase::ReleaseOwnDevice()
{
    // The device's code lives in the renderer library, so the device is released before the
    // library. A device that was handed in stays with its owner.
    if (!externalDevice_)
        reride::SafeRelease(device_);
    reride::SafeRelease(renderer_);
    // The device drew into this window: it goes last.
    delete window_;
    window_ = nullptr;
}

ObjectRegistry* DemoBase::GetRegistry()
{
    return registry_;
}

void DemoBase::ReportProgress()
{
    // Steps are counted even without a callback, so one set halfway through still gets the right
    // count.
    ++stepsDone_;
    if (progress_)
        progress_(stepsDone_, stepsTotal_, progressUser_);
}

// The order matters: the device and the plug-ins must be there before the objects, because the
// registry creates each object with the device. On a false return, whatever was made so far stays
// in the members, and the destructor frees it.
bool DemoBase::Load(const reride::TiXmlNode* demo)
{
    // The two fixed steps are the music player and the settings. With an own renderer, 3 DLL and
    // 10 SCENEOBJECT nodes the total is 2 + 3 + 10 + 1 = 16. The loops below report every such
    // node, even one they skip, so the count reaches the total.
    stepsTotal_ = 2;
    stepsDone_ = 0;
    const reride::TiXmlElement* config = ChildElement(demo, "CONFIG");
    if (!config)
        return false;

    // The base path is set before the music and the objects are loaded, so it already applies to
    // them.
    if (const reride::TiXmlNode* path = config->FirstChild("PATH")) {
        const reride::TiXmlNode* text = path->FirstChild();
        if (text && text->ToText())
            reride::FileStream::SetBasePath(text->Value());
    }

    const reride::TiXmlNode* imports = config->FirstChild("IMPORT");
    stepsTotal_ += CountChildren(imports, "DLL");
    stepsTotal_ += CountChildren(demo, "SCENEOBJECT");
    const bool wantsRenderer = config->Attribute("renderer") != nullptr;
    if (wantsRenderer && !externalDevice_)
        stepsTotal_ += 1;
    if (progress_)
        progress_(stepsDone_, stepsTotal_, progressUser_);

    if (!externalMusicPlayer_) {
        delete musicPlayer_;
        // Cleared before the new player is made, so that an exception there does not leave the
        // destructor a pointer to freed memory.
        musicPlayer_ = nullptr;
        musicPlayer_ = CreateMusicPlayer(-1);
    }
    if (!musicPlayer_ || !musicPlayer_->Init(false)) {
        reride::dprintf("%s: Failed to initialize music player", kLoad);
        return false;
    }
    ReportProgress();

    int number = 0;
    if (!reride::IntAttribute(config, "endframe", number)) {
        reride::dprintf("%s: Fatal error- no \"endframe\" tag found", kLoad);
        return false;
    }
    // Despite its name this is a time: Tick and IsOver compare it with the timer's ticks.
    endFrame_ = static_cast<uint32_t>(number);
    if (reride::IntAttribute(config, "offset", number))
        offset_ = number;

    if (const char* music = config->Attribute("music")) {
        musicName_ = music;
        if (!musicPlayer_->Load(musicName_, false)) {
            reride::dprintf("%s: Failed to load music \"%s\"", kLoad, musicName_.c_str());
            return false;
        }
    }
    if (reride::IntAttribute(config, "sortsos", number))
        sortEveryFrame_ = number != 0;
    ReportProgress();

    const char* renderer = config->Attribute("renderer");
    rendererName_ = renderer ? renderer : "";
    if (wantsRenderer && !externalDevice_) {
        if (!CreateRenderer(config, rendererName_.c_str())) {
            reride::dprintf("%s: Failed to initialize renderer\"%s\"", kLoad, rendererName_.c_str());
            return false;
        }
        ReportProgress();
    }

    for (const reride::TiXmlNode* dll = imports ? imports->FirstChild("DLL") : nullptr; dll;
         dll = dll->NextSibling("DLL")) {
        const reride::TiXmlElement* element = dll->ToElement();
        if (const char* name = element ? element->Attribute("name") : nullptr)
            registry_->AddPlugin(name); // a missing plug-in only loses its objects
        ReportProgress();
    }

    for (const reride::TiXmlNode* node = demo->FirstChild("SCENEOBJECT"); node;
         node = node->NextSibling("SCENEOBJECT")) {
        const reride::TiXmlElement* element = node->ToElement();
        const char* type = element ? element->Attribute("type") : nullptr;
        // A node without a type, or whose type gives no object, is skipped and loading goes on.
        if (SceneObject* object = type ? registry_->Create(type, element, device_) : nullptr) {
            objects_.push_back(object); // owned from here, even if loading it throws
            object->Load(element);
        }
        ReportProgress();
    }

    // Without sortsos this is the only sort, so later changes of priority have no effect on the
    // order.
    if (!objects_.empty())
        SortObjects();
    return true;
}

// std::sort is not stable: objects of equal priority may change places when a sort is needed.
void DemoBase::SortObjects()
{
    // Usually nothing moved since the last frame.
    if (!std::is_sorted(objects_.begin(), objects_.end(), DrawsBefore))
        std::sort(objects_.begin(), objects_.end(), DrawsBefore);
}

bool DemoBase::Save(reride::TiXmlNode* parent) const
{
    if (!parent)
        return true;
    // The unique_ptr owns the element until LinkEndChild takes it over, so an exception in between
    // does not leak it.
    auto config = std::make_unique<reride::TiXmlElement>("CONFIG");
    config->SetAttribute("endframe", static_cast<int>(endFrame_));
    // An empty name would make the saved script fail to load its music.
    if (!musicName_.IsEmpty())
        config->SetAttribute("music", musicName_.c_str());
    // Renderer settings are written only for a device made here; one that was handed in is not the
    // script's to describe.
    if (device_ && !externalDevice_) {
        config->SetAttribute("renderer", rendererName_.c_str());
        auto settings = std::make_unique<reride::TiXmlElement>("RENDERER");
        settings->SetAttribute("width", deviceMode_.width);
        settings->SetAttribute("height", deviceMode_.height);
        settings->SetAttribute("color", deviceMode_.colorBits);
        settings->SetAttribute("depth", deviceMode_.depthBits);
        settings->SetAttribute("stencil", deviceMode_.stencilBits);
        settings->SetAttribute("fullscreen", fullscreen_ ? "1" : "0");
        config->LinkEndChild(settings.release());
    }
    parent->LinkEndChild(config.release());
    for (const SceneObject* object : objects_)
        object->Save(parent);
    return true;
}

// The caller keeps ownership of the device. Called before Load, this keeps Load from opening a
// renderer; null is ignored.
void DemoBase::SetDevice(Device3D* device)
{
    if (!device)
        return;
    if (!externalDevice_)
        reride::SafeRelease(device_);
    device_ = device;
    externalDevice_ = true;
}

Device3D* DemoBase::GetDevice() const
{
    return device_;
}

// As with SetDevice, the caller keeps ownership, and a player made here earlier is deleted. Load
// still calls Init on the new player.
void DemoBase::SetMusicPlayer(MusicPlayer* player)
{
    if (!player)
        return;
    if (!externalMusicPlayer_)
        delete musicPlayer_;
    musicPlayer_ = player;
    externalMusicPlayer_ = true;
}

void DemoBase::SetProgressCallback(ProgressFn callback, void* user)
{
    progress_ = callback;
    progressUser_ = user;
}

// Only notes the request; the next Render takes the picture. A second request before that frame
// replaces the first, and Start drops a waiting one.
void DemoBase::RequestScreenshot(const char* name, int width, int height)
{
    screenshotName_ = name;
    screenshotWidth_ = width;
    screenshotHeight_ = height;
    screenshotPending_ = true;
}

void DemoBase::Start()
{
    time_ = 0;
    fps_ = 0.0f;
    frameCount_ = 0;
    fpsTime_ = 0;
    screenshotPending_ = false;
    if (musicPlayer_)
        musicPlayer_->Play();
    // Reset comes last, so the time Play takes does not count as demo time.
    timer_->Reset();
}

bool DemoBase::Tick()
{
    const uint32_t t = timer_->GetTicks();
    time_ = t;
    // The offset shifts only the time the objects see; the end test and the frame rate use t. With
    // an offset of -500, t = 2000 draws time 1500, as the unsigned sum wraps round.
    Render(t + static_cast<uint32_t>(offset_));
    ++frameCount_;
    if (t - fpsTime_ >= 1000) {
        // Averages over at least a second: 61 frames in 1016 ticks give 61 * 1000 / 1016, about
        // 60.04. Between updates the old value stands.
        fps_ = static_cast<float>(frameCount_ * 1000.0 / (t - fpsTime_));
        frameCount_ = 0;
        fpsTime_ = t;
    }
    // The frame that reaches the end is still drawn before false is returned.
    return t < endFrame_;
}

bool DemoBase::IsOver() const
{
    // Reads the timer afresh, so this can already be true just after a Tick that returned true.
    return timer_->GetTicks() >= endFrame_;
}

void DemoBase::Render(uint32_t time)
{
    if (sortEveryFrame_ && !objects_.empty())
        SortObjects();
    // The flat layer begins after the last object that draws 3D now (at
    // once when none does; not at all when that object is the last).
    size_t flatFrom = 0;
    // Searched from the back: if of five objects the first and third draw 3D, flatFrom is 3 and
    // the overlay begins before the fourth. If the fifth does too, flatFrom is 5, which the loop
    // below never reaches.
    for (size_t i = objects_.size(); i-- > 0;)
        if (objects_[i]->Draws3DAt(time)) {
            flatFrom = i + 1;
            break;
        }
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (i == flatFrom && device_)
            device_->BeginOverlay();
        objects_[i]->Update(time);
    }
    // Taken after all objects have been updated, so the picture shows the whole frame.
    if (screenshotPending_) {
        SaveScreenshot();
        screenshotPending_ = false;
    }
}

uint32_t DemoBase::GetTime() const
{
    return time_;
}

float DemoBase::GetFps() const
{
    return fps_;
}

// Opens the renderer library, then the window, then the device, each needing the one before. Most
// failures return false, but a library without the expected export throws, and Load passes that on
// to its caller.
bool DemoBase::CreateRenderer(const reride::TiXmlNode* config, const char* rendererName)
{
    if (!externalDevice_)
        ReleaseOwnDevice();
    // Defaults go in first; the script's attributes then replace them one by one.
    deviceMode_ = DeviceMode{32, 24, 0, 0, 640, 480, 32, 0, 0};
    fullscreen_ = true;
    if (const reride::TiXmlElement* settings = ChildElement(config, "RENDERER")) {
        reride::IntAttribute(settings, "width", deviceMode_.width);
        reride::IntAttribute(settings, "height", deviceMode_.height);
        // One attribute sets both depths: color 16 makes displayBits and colorBits 16.
        if (reride::IntAttribute(settings, "color", deviceMode_.displayBits))
            deviceMode_.colorBits = deviceMode_.displayBits;
        reride::IntAttribute(settings, "depth", deviceMode_.depthBits);
        reride::IntAttribute(settings, "stencil", deviceMode_.stencilBits);
        // Only the first character counts: "0" asks for a window, "1" for the full screen.
        if (const char* fullscreen = settings->Attribute("fullscreen"))
            fullscreen_ = fullscreen[0] != '0';
    }
    // Both limits are themselves allowed. The test comes before the library and the window are
    // opened, so a refused size leaves nothing to undo.
    if (deviceMode_.width < kMinRendererSide || deviceMode_.width > kMaxRendererSide ||
        deviceMode_.height < kMinRendererSide || deviceMode_.height > kMaxRendererSide) {
        reride::dprintf("%s: Window size %dx%d is outside %d to %d", "DemoBase::CreateRenderer", deviceMode_.width,
                        deviceMode_.height, kMinRendererSide, kMaxRendererSide);
        return false;
    }

    if (!IsBareLibraryName(rendererName))
        return false;
    renderer_ = new reride::Plugin(rendererName, false);
    if (!renderer_->IsLoaded()) {
        reride::SafeRelease(renderer_);
        return false;
    }
    CreateDevice3DFn create = nullptr;
    if (!renderer_->GetAddress(create, "CreateDevice3D"))
        throw reride::Exception("CreateDevice3D", "Library does not export 3D device.", "interface3d");

    window_ = new DemoWindow();
    try {
        // windowed_ overrides the script, while fullscreen_ keeps the script's wish for Save.
        const bool fullscreen = fullscreen_ && !windowed_;
        window_->Open(deviceMode_.width, deviceMode_.height, "Quillomere demo",
                      fullscreen ? reride::kWindowFullscreen : reride::kWindowNormal);
    } catch (const reride::Exception& error) {
        reride::dprintf("%s: %s", "DemoBase::CreateRenderer", error.GetMessage());
        delete window_;
        window_ = nullptr;
        return false;
    }
    device_ = create(kDevice3DVersion, kDeviceHardware, window_->GetHandle()->window, &deviceMode_);
    externalDevice_ = false;
    // If no device was made, the window and the library stay in their members until
    // ReleaseOwnDevice frees them.
    return device_ != nullptr;
}

void DemoBase::SaveScreenshot()
{
    if (!device_)
        return;
    // A screenshot that cannot be taken or written must not end the demo.
    try {
        reride::Bitmap shot(screenshotWidth_, screenshotHeight_, reride::PixelFormat::RGB888());
        device_->CopyToBitmap(kCopyFrame, &shot, 0, 0);
        const reride::BitmapCodec* codec = reride::FindBitmapCodec("jpg");
        if (!codec)
            return;
        const reride::String file = screenshotName_ + ".jpg";
        // Encoded in memory first, so the file is opened only once there is a complete picture to
        // write.
        reride::MemoryStream encoded;
        codec->Encode(shot, encoded, file.c_str());
        reride::FileStream out(file.c_str(), reride::kFileWrite);
        out.Write(encoded.GetData(), encoded.GetSize());
    } catch (const reride::Exception& error) {
        reride::dprintf("%s: %s", "DemoBase::SaveScreenshot", error.GetMessage());
    }
}

} // namespace vantor
