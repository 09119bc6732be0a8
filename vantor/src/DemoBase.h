// Plays a demo script: reads its DEMO element, loads the scene-object
// plug-ins and the music it names, creates its scene objects, and then, once
// per frame, hands a millisecond clock to every object in priority order until
// the script's end time. It draws with a device given to it or one it creates
// (with its own window) from the script's settings, and can save screenshots.
//
// Order of use: construct; register built-in types through GetRegistry;
// optionally SetDevice, SetMusicPlayer, SetProgressCallback; Load; Start; then
// Tick once per frame inside the device's scene; delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Device3D.h"
#include "DemoWindow.h"
#include "MusicPlayer.h"
#include "ObjectRegistry.h"
#include "SceneObject.h"
#include "reride/Plugin.h"
#include "reride/String.h"
#include "reride/Timer.h"
#include "reride/Xml.h"

namespace vantor {

class DemoBase {
public:
    // Called while loading with the steps done so far and the steps in total.
    using ProgressFn = void (*)(int done, int total, void* user);

    // A window the demo opens for its own device must be this large at least
    // and at most in either direction; other RENDERER sizes are refused.
    static constexpr int kMinRendererSide = 64;
    static constexpr int kMaxRendererSide = 8192;

    DemoBase();
    // Releases and deletes the objects, deletes an own music player, unloads
    // the plug-ins, then lets go of an own device, its library and its window.
    virtual ~DemoBase();
    DemoBase(const DemoBase&) = delete;
    DemoBase& operator=(const DemoBase&) = delete;

    virtual ObjectRegistry* GetRegistry();
    // Reads a DEMO element. False, with a line in the log for most causes,
    // when the script cannot be played; what was done so far is kept.
    virtual bool Load(const reride::TiXmlNode* demo);
    // Appends the demo's CONFIG element and its objects' elements to parent.
    virtual bool Save(reride::TiXmlNode* parent) const;
    // Draws with a device owned by someone else (no reference is added).
    virtual void SetDevice(Device3D* device);
    virtual Device3D* GetDevice() const;
    // Plays with a player owned by someone else.
    virtual void SetMusicPlayer(MusicPlayer* player);
    virtual void SetProgressCallback(ProgressFn callback, void* user);
    // Saves the next rendered frame as name + ".jpg" at that size.
    virtual void RequestScreenshot(const char* name, int width, int height);
    // Starts the music and the clock together.
    virtual void Start();
    // One frame at the clock's time; false once the end time is reached.
    virtual bool Tick();
    // Whether the clock has reached the end time, without drawing a frame.
    bool IsOver() const;
    // Steps every object at that demo time.
    virtual void Render(uint32_t time);
    virtual uint32_t GetTime() const;
    virtual float GetFps() const;
    // Opens a window and a device of the named renderer library with the
    // RENDERER settings of the CONFIG element; the window stays hidden until
    // its owner shows it. False when the name is not a bare library name, the
    // library is not there or gives no device, or the window size is out of
    // range; throws when the library does not export CreateDevice3D.
    virtual bool CreateRenderer(const reride::TiXmlNode* config, const char* rendererName);
    virtual void SaveScreenshot();

    int32_t GetOffset() const { return offset_; }
    uint32_t GetEndFrame() const { return endFrame_; }
    size_t GetObjectCount() const { return objects_.size(); }
    SceneObject* GetObject(size_t index) const { return objects_[index]; }
    // The window of a device the demo created, or null.
    DemoWindow* GetWindow() const { return window_; }
    // A window the demo opens is a normal window even when the script asks
    // for full screen (what Save writes is unchanged).
    void SetWindowed(bool windowed) { windowed_ = windowed; }

private:
    void ReportProgress();
    void SortObjects();
    void ReleaseOwnDevice();

    Device3D* device_ = nullptr;
    reride::Plugin* renderer_ = nullptr;
    DeviceMode deviceMode_{};
    reride::String rendererName_;
    bool fullscreen_ = true;
    bool externalDevice_ = false;
    uint32_t time_ = 0;
    uint32_t endFrame_ = 0;
    int32_t offset_ = 0;
    bool screenshotPending_ = false;
    reride::String screenshotName_;
    int screenshotWidth_ = 0;
    int screenshotHeight_ = 0;
    reride::Timer* timer_ = nullptr;
    reride::String musicName_;
    MusicPlayer* musicPlayer_ = nullptr;
    bool externalMusicPlayer_ = false;
    float fps_ = 0.0f;
    bool sortEveryFrame_ = false;
    std::vector<SceneObject*> objects_; // owned, ascending priority
    ObjectRegistry* registry_ = nullptr;
    ProgressFn progress_ = nullptr;
    void* progressUser_ = nullptr;
    int stepsTotal_ = 0;
    int stepsDone_ = 0;
    uint32_t frameCount_ = 0;
    uint32_t fpsTime_ = 0;
    DemoWindow* window_ = nullptr; // owned, with an own device only
    bool windowed_ = false;
};

} // namespace vantor
