// The OpenGL implementation of Device3D, on the fixed-function pipeline of a
// compatibility context. A frame's 3D goes to one RenderTarget, which holds
// the 640 x 480 design at the window's own resolution or, to hold the frame
// rate, at what the ResolutionController allows. When that is fewer pixels,
// the flat layer on top (BeginOverlay) goes to a second target at the
// window's resolution, over the 3D stretched into it; otherwise (or when the
// FlatLayerPolicy finds the renderer too slow for it) it simply goes on in
// the first. Present puts the frame into the window. Callers keep
// drawing in 640 x 480 units: viewports and pictures are scaled here. State reaches OpenGL through one cache
// (GlState): the 3D state (SceneState) and the texture stages (StagePlan) are
// pushed right before a draw and only where they changed; a picture drawn in
// between sets what it needs and marks what it disturbed.
//
// The device holds a reference to what is set on it (stage textures, the
// texture shader, the vertex buffer), so callers may release those at any
// time. Objects it made are detached when it goes (see Resource.h).
//
// Draw counts: DrawPrimitive's count is the number of vertices read from
// memory, DrawIndexedPrimitive's the number of indices.
#pragma once

#include <memory>
#include <string>

#include "Device3D.h"
#include "GlContext.h"
#include "FrameCost.h"
#include "GlState.h"
#include "ImageDrawer.h"
#include "RenderTarget.h"
#include "Resource.h"
#include "SceneState.h"
#include "StagePlan.h"
#include "TestHooks.h"
#include "TextureCache.h"
#include "UnknownCodes.h"
#include "reride/FlatLayerPolicy.h"
#include "reride/ResolutionController.h"

namespace vodu {

class ImageGl;
class ShaderGl;
class VertexBufferGl;

class DeviceGl : public Device3D {
public:
    // Null when the window offers no suitable OpenGL context.
    static DeviceGl* Create(void* window, bool software, const DeviceMode& mode);

    void SetClearColor(uint32_t color) override;
    void SetClearDepth(float depth) override;
    void Clear(uint32_t mask) override;
    void BeginScene() override;
    void EndScene() override;
    void Present(int flags) override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override { return viewport_; }
    void Resize(int width, int height) override;
    bool CopyToBitmap(int source, reride::Bitmap* bitmap, int x, int y) override;

    DeviceImage* LoadImage(const char* file, uint32_t flags) override;
    DeviceImage* CreateImage(const reride::Bitmap* bitmap, uint32_t flags) override;
    void SetColorKey(DeviceImage* image, uint32_t color) override;
    void EnableColorKey(DeviceImage* image, bool on) override;
    void DrawImage(int mode, DeviceImage* image, int x, int y) override;

    Texture* LoadTexture(const char* name, uint32_t flags) override;
    Texture* GetTexture(const char* name) override;
    Texture* CreateTexture(const reride::Bitmap* bitmap, uint32_t flags) override;
    void SetTexture(int stage, Texture* texture) override;
    TextureShader* CreateTextureShader() override;
    void SetTextureShader(TextureShader* shader) override;
    void SetTexCoordMode(int stage, uint32_t mode, uint32_t reserved) override;

    VertexBuffer* CreateVertexBuffer(uint32_t format, uint32_t count) override;
    IndexBuffer* CreateIndexBuffer(uint32_t flags, uint32_t count) override;
    void SetVertexBuffer(VertexBuffer* buffer) override;
    void DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices) override;
    void DrawIndexedPrimitive(int type, const uint16_t* indices, uint32_t count) override;
    void DrawIndexedBuffer(int type, IndexBuffer* indices) override;

    void SetTransform(int which, const float* matrix) override;
    void ResetTransform(int which) override;
    void SetOrthoProjection(float left, float right, float top, float bottom, float nearZ, float farZ) override;
    void SetPerspective(float fovY, float aspect, float nearZ, float farZ) override;

    void SetMaterial(const Material& material) override;
    void SetLight(int index, const Light& light) override;
    void EnableLight(int index, bool on) override;
    void SetFog(const Fog& fog) override;
    void Enable(int capability) override;
    void Disable(int capability) override;
    void SetRenderState(int state, uint32_t value) override;
    void SetRenderScale(float scale, float budgetSeconds) override;
    void BeginOverlay() override;
    void SetSamples(int samples) override;
    int GetDetailFactor() const override;
    void SetImageDetail(DeviceImage* image, const reride::Bitmap* detail, int factor) override;

    // Test support: the next Present also copies the window's back buffer
    // (after scaling, before the swap) into the bitmap.
    void CaptureNextPresent(reride::Bitmap* into) { capture_ = into; }
    void CountPixels(PixelCounts* counts);

private:
    explicit DeviceGl(std::unique_ptr<GlContext> context);
    ~DeviceGl() override;
    bool Init(int depthBits);

    // Makes this device's context current (cheap when it already is).
    void Use() { context_->MakeCurrent(); }
    // Everything a 3D draw of the format needs, pushed to OpenGL.
    void PrepareDraw(uint32_t format);
    void ApplyViewport();
    // Gives a loaded picture its finer variant for the screen's scale, when
    // the package has one.
    void FindDetail(ImageGl& image, const std::string& file);
    // How much larger than the design the window shows it.
    double CeilingScale() const { return static_cast<double>(ceilingWidth_) / kFrameWidth; }
    // A rectangle of the 640 x 480 design (top-left origin) in the target's
    // pixels (bottom-left origin, as OpenGL counts).
    PixelRect ToTarget(int x, int y, int width, int height) const;
    // Takes a frame's cost to the controller and the flat layer's policy.
    void ReportCost(double scale, double seconds);
    // Called before the first drawing of a frame: starts measuring its cost.
    void StartFrame() { cost_.Begin(drawnScale_); }
    // Where the frame's drawing goes now: the flat layer's own target once
    // it has begun apart from the 3D, else the 3D's.
    RenderTarget& Drawing() { return apart_ ? flat_ : target_; }
    const RenderTarget& Drawing() const { return apart_ ? flat_ : target_; }
    // The target that holds the newest picture: this frame's, or when
    // nothing is drawn yet, the one last presented.
    RenderTarget& Newest();
    // Starts the frame if it has not, and binds the target drawing goes to.
    void BindDrawing();
    // The size the next frame is drawn at, from the window and the scale.
    void FitTarget();
    void DrawIndexed(GLenum mode, uint32_t count, GLuint elementBuffer, const uint16_t* indices, uint16_t low,
                     uint16_t high);

    // Declared first: destroyed last, after everything that uses it.
    std::unique_ptr<GlContext> context_;
    GlState gl_;
    ResourceRegistry registry_;
    TextureCache textures_;
    RenderTarget target_; // the 3D, at the controller's scale
    RenderTarget flat_;   // the flat layer, at the window's resolution
    int depthBits_ = 0;
    bool overlay_ = false;     // this frame's flat layer has begun ...
    bool apart_ = false;       // ... in flat_, the 3D being drawn smaller
    bool sceneDrawn_ = false;  // this frame has drawn into target_
    bool flatCurrent_ = false; // flat_ holds the frame last presented
    bool flatRefused_ = false; // the driver gave no flat_ at the window's size
    FrameCost cost_;
    reride::ResolutionController controller_{1.0, 1.0 / 60};
    reride::FlatLayerPolicy flatPolicy_;
    bool autoScale_ = false;
    bool software_ = false; // the renderer draws on the CPU
    double drawnScale_ = 1; // the controller's scale the target was sized for
    int ceilingWidth_ = kFrameWidth; // the frame at the window's own resolution
    int ceilingHeight_ = kFrameHeight;
    SceneState scene_;
    // Shared with the texture shaders made here.
    std::shared_ptr<UnknownCodes> unknown_ = std::make_shared<UnknownCodes>();
    ImageDrawer imageDrawer_;
    GLuint white_ = 0;
    int units_ = 1;
    GLint maxTextureSize_ = 2048;

    Viewport viewport_{0, 0, 640, 480, 0, 1};
    uint32_t clearColor_ = 0xFF000000;
    float clearDepth_ = 1;
    int windowWidth_ = 0;
    int windowHeight_ = 0;

    TextureGl* stageTextures_[kMaxUnits] = {};
    GLint texGen_[kMaxUnits] = {};
    ShaderGl* shader_ = nullptr;
    uint32_t shaderVersion_ = 0;
    bool planDirty_ = true;
    StagePlan plan_;
    bool planApplied_ = false;
    uint32_t unitsVersion_ = 0;
    bool imageMatrices_ = false;

    VertexBufferGl* vertexBuffer_ = nullptr;
    reride::Bitmap readback_;
    reride::Bitmap* capture_ = nullptr;
    // Benchmarks only: pixels written are added here while it is set.
    PixelCounts* pixelCounts_ = nullptr;
    GLuint pixelQuery_ = 0;

    // How the next draw (already prepared) writes its pixels.
    PixelCounts::Kind DrawKind() const;

    // Counts the pixels one draw writes, while counting is on: a picture's,
    // or else a draw's under the kind of its prepared state.
    class PixelCount {
    public:
        explicit PixelCount(DeviceGl& device, bool picture = false);
        ~PixelCount();
        PixelCount(const PixelCount&) = delete;
        PixelCount& operator=(const PixelCount&) = delete;

    private:
        DeviceGl& device_;
        uint64_t* into_ = nullptr;
    };
};

} // namespace vodu
