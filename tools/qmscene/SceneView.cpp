#include "SceneView.h"

#include <SDL.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "BackgroundCleaner.h"
#include "DemoBase.h"
#include "Interruption.h"
#include "MusicPlayer.h"
#include "ObjectRegistry.h"
#include "SO_3DScene.h"
#include "SceneImport.h"
#include "XmlWriter.h"
#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/FramePacer.h"
#include "reride/MemoryStream.h"
#include "reride/Package.h"
#include "reride/Xml.h"

namespace qmscene {

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr const char* kRenderer = "voDuzOR7";
constexpr float kTurnPerPixel = 0.01f;
constexpr float kZoomPerPixel = 0.01f;
constexpr float kMaxPitch = 1.55f; // just short of straight above or below

// The two object types a view needs, from the effects plug-in's own code,
// built into this program so that the view can reach the scene's camera.
vantor::SceneObject* CreateViewObject(uint32_t typeIndex, const reride::TiXmlElement* element, Device3D* device)
{
    switch (typeIndex) {
    case 0:
        return new (std::nothrow) plenor::SO_BackgroundCleaner(device, element);
    case 1:
        return new (std::nothrow) plenor::SO_3DScene(device, element);
    default:
        return nullptr;
    }
}

const vantor::ObjectTable* ViewObjectsInfo(uint32_t version)
{
    static const reride::String names[] = {"BackgroundCleaner", "3DScene"};
    static const vantor::ObjectTable table{vantor::kDemoLibraryVersion, 2, names, CreateViewObject};
    return version == vantor::kDemoLibraryVersion ? &table : nullptr;
}

// A demo of a grey background and the scene, running as long as it can.
std::string Script(const std::string& sceneName)
{
    return std::string("<DEMO><CONFIG endframe=\"2147483647\" renderer=\"") + kRenderer +
           "\"/>"
           "<SCENEOBJECT type=\"BackgroundCleaner\" name=\"background\" priority=\"0\">"
           "<TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"1\"/></TRACK>"
           "<TRACK name=\"mode\" ID=\"i\"><KEY P=\"0\" val=\"3\"/></TRACK>"
           "<TRACK name=\"color\" ID=\"v4\"><KEY P=\"0\" X=\"0.22\" Y=\"0.23\" Z=\"0.25\" W=\"1\"/></TRACK>"
           "</SCENEOBJECT>"
           "<SCENEOBJECT type=\"3DScene\" name=\"scene\" priority=\"1\">"
           "<TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"1\"/></TRACK>"
           "<CONFIG" +
           xmlout::Attr("scene", sceneName) + "/></SCENEOBJECT></DEMO>";
}

vantor::AnimationKey PointKey(float x, float y, float z)
{
    vantor::AnimationKey key;
    key.position = 0;
    key.value = vantor::Vec4{x, y, z, 0};
    return key;
}

// The camera the scene starts with, turned about the point it looks at and
// moved along its line of sight, kept there whatever its tracks said.
class Orbit {
public:
    explicit Orbit(plenor::SC_Scene& scene)
    {
        const int32_t index = scene.cameraTrack.track.keys.empty() ? 0 : scene.cameraTrack.track.keys[0].intValue;
        if (index < 0 || static_cast<size_t>(index) >= scene.cameras.size())
            return;
        camera_ = scene.cameras[static_cast<size_t>(index)].get();
        vantor::AnimationKey stay;
        stay.position = 0;
        stay.intValue = index;
        scene.cameraTrack.track.Clear();
        scene.cameraTrack.track.AddKey(stay);
        const vantor::Vec4 eye = camera_->position.keys.empty() ? vantor::Vec4{} : camera_->position.keys[0].value;
        target_ = camera_->target.keys.empty() ? vantor::Vec4{} : camera_->target.keys[0].value;
        const float x = eye.x - target_.x, y = eye.y - target_.y, z = eye.z - target_.z;
        distance_ = std::sqrt(x * x + y * y + z * z);
        if (!(distance_ > 0)) {
            camera_ = nullptr;
            return;
        }
        start_ = distance_;
        near_ = camera_->nearPlane;
        far_ = camera_->farPlane;
        yaw_ = std::atan2(x, z);
        pitch_ = std::asin(std::max(-1.0f, std::min(1.0f, y / distance_)));
    }

    // A drag by (dx, dy) pixels: turning with the left button, nearer or
    // farther with the right.
    void Drag(int dx, int dy, bool zoom)
    {
        if (zoom) {
            distance_ *= std::exp(dy * kZoomPerPixel);
        } else {
            yaw_ += dx * kTurnPerPixel;
            pitch_ = std::max(-kMaxPitch, std::min(kMaxPitch, pitch_ + dy * kTurnPerPixel));
        }
    }

    void Apply()
    {
        if (!camera_)
            return;
        const float c = std::cos(pitch_);
        camera_->position.Clear();
        camera_->position.AddKey(PointKey(target_.x + distance_ * c * std::sin(yaw_),
                                          target_.y + distance_ * std::sin(pitch_),
                                          target_.z + distance_ * c * std::cos(yaw_)));
        camera_->target.Clear();
        camera_->target.AddKey(PointKey(target_.x, target_.y, target_.z));
        // The clipping planes keep their place around the model.
        camera_->nearPlane = std::max(near_ + (distance_ - start_), near_ * 0.01f);
        camera_->farPlane = far_ + (distance_ - start_);
    }

private:
    plenor::SC_Camera* camera_ = nullptr;
    vantor::Vec4 target_{};
    float distance_ = 1, start_ = 1, yaw_ = 0, pitch_ = 0, near_ = 1, far_ = 1000;
};

void ShowFullSize(Device3D* device)
{
    device->SetViewport(Viewport{0, 0, kFrameWidth, kFrameHeight, 0.0f, 1.0f});
    device->Resize(0, 0);
}

int WriteFrame(vantor::DemoBase& demo, const ViewOptions& options)
{
    Device3D* device = demo.GetDevice();
    ShowFullSize(device);
    device->BeginScene();
    demo.Render(options.time);
    device->EndScene();
    reride::Bitmap frame(kFrameWidth, kFrameHeight, reride::PixelFormat::RGB888());
    if (!device->CopyToBitmap(kCopyFrame, &frame, 0, 0)) {
        std::fprintf(stderr, "qmscene: the renderer gave no picture of the frame\n");
        return 1;
    }
    reride::MemoryStream png;
    reride::FindBitmapCodec("png")->Encode(frame, png, options.out.c_str());
    reride::FileStream out(options.out.c_str(), reride::kFileWrite);
    if (out.Write(png.GetData(), png.GetSize()) != png.GetSize()) {
        std::fprintf(stderr, "qmscene: %s: could not be written\n", options.out.c_str());
        return 1;
    }
    std::printf("frame at %u ms written to %s\n", options.time, options.out.c_str());
    return 0;
}

int Show(vantor::DemoBase& demo, plenor::SO_3DScene& object)
{
    Device3D* device = demo.GetDevice();
    vantor::DemoWindow* window = demo.GetWindow();
    if (!window) {
        std::fprintf(stderr, "qmscene: no window could be opened\n");
        return 1;
    }
    ShowFullSize(device);
    window->ShowWindow();
    Orbit orbit(object.scene);
    const double length = object.scene.timeScale > 0 ? object.scene.length / object.scene.timeScale : 0.0;
    const auto start = std::chrono::steady_clock::now();
    // No more frames than the display shows: llvmpipe presents at once, and
    // an unpaced loop kept a core busy with a model standing still.
    reride::FramePacer pacer;
    pacer.SetRate(reride::FramePacer::DisplayRate(window->GetHandle()->window));
    int lastX = 0, lastY = 0;
    SDL_GetMouseState(&lastX, &lastY);
    // A frame is drawn only when its picture can differ from the last one:
    // the scene moves, the camera was dragged, or the window was uncovered.
    // A model standing still, or a window that cannot be seen, draws nothing.
    bool drawn = false, seen = true;
    double drawnTime = 0;
    // Ctrl-C in the terminal closes the window as Escape does.
    while (window->PumpEvents() && !window->IsStopRequested() && !qmcli::Interrupted()) {
        bool changed = window->TakeExposed() || !drawn || (!seen && window->IsVisible());
        seen = window->IsVisible();
        if (window->TakeResized()) {
            device->Resize(0, 0); // letterboxed by the device when not 4:3
            changed = true;
        }
        int x = 0, y = 0;
        const uint32_t buttons = SDL_GetMouseState(&x, &y);
        if ((buttons & (SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT))) && (x != lastX || y != lastY)) {
            orbit.Drag(x - lastX, y - lastY, (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0);
            changed = true;
        }
        lastX = x;
        lastY = y;
        // The scene plays over and over, with a second's pause at its end.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const uint32_t time = static_cast<uint32_t>(length > 0 ? std::fmod(ms, length + 1000.0) : 0.0);
        // Past its end the scene holds its last picture.
        const double sceneTime = std::min<double>(time, length);
        if (sceneTime != drawnTime)
            changed = true;
        if (!seen || !changed) {
            pacer.Wait();
            continue;
        }
        drawn = true;
        drawnTime = sceneTime;
        orbit.Apply();
        device->BeginScene();
        demo.Render(time);
        device->EndScene();
        device->Present(kPresentFrame);
        pacer.Wait();
    }
    return qmcli::Interrupted() ? qmcli::ReportInterruption("qmscene") : 0;
}

// The scene to show, as the 3D scene object names it: a scene file through
// the base path of plain names, a model imported into `temporary`. sceneFile:
// the file's path.
bool PrepareScene(const ViewOptions& options, const std::string& temporary, std::string& sceneName,
                  std::string& sceneFile, std::string& pak)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::absolute(options.file, error);
    if (error) {
        std::fprintf(stderr, "qmscene: %s: %s\n", options.file.c_str(), error.message().c_str());
        return false;
    }
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".sc") {
        reride::FileStream::SetBasePath(file.parent_path().c_str());
        sceneName = file.filename().string();
        sceneFile = file.string();
        const fs::path dir = file.parent_path();
        fs::path root = dir.parent_path();
        for (fs::path at = dir; !at.empty() && at != at.root_path(); at = at.parent_path())
            if (at.filename() == "res.pak") {
                root = at;
                break;
            }
        pak = options.pak.empty() ? root.string() : options.pak;
        return true;
    }
    ImportOptions import;
    import.texturePrefix = std::string("res.pak/view/");
    fs::create_directories(temporary + "/view", error);
    if (error) {
        std::fprintf(stderr, "qmscene: %s/view: %s\n", temporary.c_str(), error.message().c_str());
        return false;
    }
    std::string report;
    const bool imported = ImportScene(options.file.c_str(), (temporary + "/view/scene.sc").c_str(), import, report);
    std::fputs(report.c_str(), imported ? stdout : stderr);
    sceneName = "res.pak/view/scene.sc";
    sceneFile = temporary + "/view/scene.sc";
    pak = temporary;
    return imported;
}

// A directory of the view's own in $TMPDIR (else /tmp), removed with all in
// it on every way out of the view.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        g_autoptr(GError) error = nullptr;
        gchar* made = g_dir_make_tmp("qmscene-view-XXXXXX", &error);
        if (made)
            path_ = made;
        else
            error_ = error ? error->message : "g_dir_make_tmp failed";
        g_free(made);
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // Empty when none could be made, with the reason in Error().
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

// The player keeps why it refused a scene file to its log; read once more,
// only when it was refused, the file's findings are shown where the user
// looks.
void ShowRefusal(const std::string& file)
{
    class Printed : public plenor::LoadReport {
    public:
        void Finding(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    } printed;
    plenor::SC_Scene scene;
    scene.Load(file.c_str(), false, printed);
}

} // namespace

int ViewScene(const ViewOptions& options)
{
    const TemporaryDirectory directory;
    if (directory.Path().empty()) {
        std::fprintf(stderr, "qmscene: no temporary directory can be made: %s\n", directory.Error().c_str());
        return 1;
    }
    const std::string& temporary = directory.Path();
    int status = 1;
    {
        std::string sceneName, sceneFile, pak;
        if (PrepareScene(options, temporary, sceneName, sceneFile, pak)) {
            reride::Package::SetLocation(pak);
            reride::TiXmlDocument script;
            script.Parse(Script(sceneName).c_str());
            vantor::SilentMusicPlayer silence; // outlives the demo
            vantor::DemoBase demo;
            demo.GetRegistry()->AddTable(ViewObjectsInfo);
            demo.SetMusicPlayer(&silence);
            demo.SetWindowed(true);
            try {
                if (!demo.Load(script.FirstChildElement("DEMO")) || demo.GetObjectCount() != 2) {
                    std::fprintf(stderr, "qmscene: %s: the scene could not be shown (see quill.log)\n",
                                 options.file.c_str());
                } else {
                    auto* object = dynamic_cast<plenor::SO_3DScene*>(demo.GetObject(1));
                    if (object)
                        status = options.frame ? WriteFrame(demo, options) : Show(demo, *object);
                }
            } catch (const reride::Exception& e) {
                std::fprintf(stderr, "qmscene: %s: %s: %s\n", options.file.c_str(), e.GetWhere(), e.GetMessage());
                ShowRefusal(sceneFile);
            }
        }
    }
    return status;
}

} // namespace qmscene
