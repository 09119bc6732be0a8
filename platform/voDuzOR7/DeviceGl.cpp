/*
 * Draws 3D primitives, 2D pictures and clears into a render target laid out in design coordinates
 * (kFrameWidth by kFrameHeight), which Present then shows in the window. Most setters only store
 * state; PrepareDraw and Clear turn it into OpenGL calls when something is drawn. Within a frame
 * the 3D comes first, then BeginOverlay may move the flat layer to a target of its own at the
 * window's resolution; overlay_, apart_ and sceneDrawn_ record how far the frame has come, and
 * Present resets them. The measured cost of frames steers the 3D's scale and whether the flat
 * layer stays apart.
 */
#include "DeviceGl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "Codes.h"
#include "ImageGl.h"
#include "IndexBufferGl.h"
#include "Letterbox.h"
#include "ShaderGl.h"
#include "TextureGl.h"
#include "VertexArrays.h"
#include "VertexBufferGl.h"
#include "reride/Exception.h"
#include "reride/PictureVariants.h"

namespace vodu {

namespace {

const char kUnit[] = "voDuzOR7";

// Client-memory draws are trusted for their count (the memory is the
// caller's); this bound only turns a garbage count into a refusal.
constexpr uint32_t kMaxDrawVertices = 1u << 22;

// Null, an object of another class and an object of another device all come out as null, so
// callers need a single test for the three.
template <class T, class U>
T* OwnedBy(U* object, const ResourceRegistry* owner)
{
    T* ours = dynamic_cast<T*>(object);
    return ours && ours->Owner() == owner ? ours : nullptr;
}

// Replaces a held reference.
template <class T>
void Hold(T*& slot, T* object)
{
    // The new reference is taken before the old one is dropped: were both the same object,
    // releasing first could destroy it.
    if (object)
        object->AddRef();
    reride::SafeRelease(slot);
    slot = object;
}

// Mesa's renderers that draw on the CPU.
bool IsSoftwareRenderer()
{
    // glGetString may return null, from which a std::string must not be built.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(software) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Returns null when the context or the first render target cannot be made. The device owns the
// context from its construction on, so releasing the device after a failed Init also cleans up
// what Init had made by then.
DeviceGl* DeviceGl::Create(void* window, bool software, const DeviceMode& mode)
{
    std::unique_ptr<GlContext> context = GlContext::Create(static_cast<SDL_Window*>(window), software);
    if (!context)
        return nullptr;
    DeviceGl* device = new DeviceGl(std::move(context));
    if (!device->Init(mode.depthBits)) {
        device->Release();
        return nullptr;
    }
    return device;
}

// registry_ and units_ are initialised from context_, so context_ has to stay declared before them
// in the class.
DeviceGl::DeviceGl(std::unique_ptr<GlContext> context)
    : context_(std::move(context)), registry_(*context_, gl_), units_(context_->Units())
{
}

// The OpenGL objects go while the context still exists, since context_ is destroyed only after
// this body. The device's own references are dropped before the registry detaches the resources
// the program may still hold.
DeviceGl::~DeviceGl()
{
    Use();
    for (TextureGl*& texture : stageTextures_)
        reride::SafeRelease(texture);
    reride::SafeRelease(shader_);
    reride::SafeRelease(vertexBuffer_);
    registry_.DetachAll();
    if (white_) {
        // OpenGL may hand out a deleted name again, so the state tracker has to forget it or it
        // could take a new texture for this one.
        gl_.ForgetTexture(white_);
        glDeleteTextures(1, &white_);
    }
    if (pixelQuery_)
        glDeleteQueries(1, &pixelQuery_);
    cost_.Destroy();
    target_.Destroy(gl_);
    flat_.Destroy(gl_);
}

bool DeviceGl::Init(int depthBits)
{
    Use();
    gl_.Forget();
    // Fixed for the device's life. Front faces are clockwise on screen; the
    // alpha test only ever cuts colour-keyed pixels (alpha 0) out of pictures.
    glFrontFace(GL_CW);
    glDisable(GL_DITHER);
    glAlphaFunc(GL_GREATER, 0.5f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    // Flat shading takes a triangle's first vertex's colour, not its last.
    if (SDL_GL_ExtensionSupported("GL_ARB_provoking_vertex"))
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    const float black[4] = {0, 0, 0, 0};
    // Camera-space position as coordinates: planes given under the identity
    // modelview stay in eye space.
    const float planeS[4] = {1, 0, 0, 0};
    const float planeT[4] = {0, 1, 0, 0};
    for (int u = 0; u < units_; ++u) {
        gl_.ActiveUnit(u);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The combiner's constant colour is set per unit. Combiner.cpp uses GL_CONSTANT for
        // argument 3, which therefore reads as black.
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, black);
        glTexGenfv(GL_S, GL_EYE_PLANE, planeS);
        glTexGenfv(GL_T, GL_EYE_PLANE, planeT);
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    // A single opaque white texel, passed to ApplyStagePlan with every plan; multiplying by it
    // leaves a colour unchanged.
    const uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &white_);
    gl_.EditTexture(white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);

    context_->DrawableSize(windowWidth_, windowHeight_);
    const PixelRect fit = FitFrame(windowWidth_, windowHeight_);
    // The ceiling is the largest size the 3D is drawn at. It never falls below the design size,
    // even in a smaller window, so the floor given to the controller is at most 1; a ceiling twice
    // the design's width gives 0.5.
    ceilingWidth_ = std::max(fit.width, kFrameWidth);
    ceilingHeight_ = std::max(fit.height, kFrameHeight);
    controller_.SetFloor(static_cast<double>(kFrameWidth) / ceilingWidth_);
    controller_.SetFixed(1.0); // the window's own resolution until told otherwise
    depthBits_ = depthBits;
    if (!target_.Create(gl_, depthBits, ceilingWidth_, ceilingHeight_))
        return false;
    // Has to be known before the next two calls: cost_ takes it, and SetSamples(-1) chooses by it.
    software_ = IsSoftwareRenderer();
    cost_.Init(software_);
    SetSamples(-1);
    Clear(3);
    GlCheck("device creation");
    return true;
}

// ---- frame ------------------------------------------------------------------

void DeviceGl::SetClearColor(uint32_t color)
{
    clearColor_ = color;
}

void DeviceGl::SetClearDepth(float depth)
{
    // A depth outside 0 to 1, or NaN, leaves the previous value in place.
    if (depth >= 0 && depth <= 1)
        clearDepth_ = depth;
}

PixelRect DeviceGl::ToTarget(int x, int y, int width, int height) const
{
    // Edges are scaled, not sizes, so that rectangles that meet in the design
    // still meet on the target.
    const RenderTarget& target = Drawing();
    const double sx = static_cast<double>(target.Width()) / kFrameWidth;
    const double sy = static_cast<double>(target.Height()) / kFrameHeight;
    // At a scale of 1.5, a rectangle at x 0 of width 1 covers pixels 0 to 2 and its neighbour at x
    // 1 covers 2 to 3. Rounding the widths instead would make both 2 wide, and they would overlap.
    const int left = static_cast<int>(std::lround(x * sx));
    const int right = static_cast<int>(std::lround((x + width) * sx));
    const int top = static_cast<int>(std::lround(y * sy));
    const int bottom = static_cast<int>(std::lround((y + height) * sy));
    // The design counts y from the top and OpenGL from the bottom: a bottom edge at 300 in a
    // target 900 high becomes y 600.
    return PixelRect{left, target.Height() - bottom, right - left, bottom - top};
}

// Done at each draw and not in SetViewport, because the pixels depend on the size of the target
// being drawn to, which changes with the scale and with the flat layer.
void DeviceGl::ApplyViewport()
{
    const PixelRect r = ToTarget(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    gl_.Viewport(r.x, r.y, r.width, r.height);
    gl_.DepthRange(viewport_.minDepth, viewport_.maxDepth);
}

void DeviceGl::SetRenderScale(float scale, float budgetSeconds)
{
    // Written as a negated test so that NaN, like zero, negative and overlong budgets, becomes a
    // sixtieth of a second.
    if (!(budgetSeconds > 0 && budgetSeconds < 10))
        budgetSeconds = 1.0f / 60;
    controller_.SetBudget(budgetSeconds);
    flatPolicy_.SetBudget(budgetSeconds);
    flatPolicy_.Reset();
    // A scale of 0, below 0 or NaN asks for automatic scaling, passed to the controller as 0.
    // Fixed scales are cut to 1, so 2 draws at the ceiling; FitTarget sees to the lower bound.
    autoScale_ = !(scale > 0);
    controller_.SetFixed(autoScale_ ? 0.0 : std::min(1.0, static_cast<double>(scale)));
    FitTarget();
}

// Moves the frame on from the 3D to the flat layer. It acts once a frame: later calls return at
// once until Present clears overlay_. DrawImage calls it too, so a picture starts the layer by
// itself.
void DeviceGl::BeginOverlay()
{
    if (overlay_)
        return;
    overlay_ = true;
    Use();
    StartFrame();
    // The flat layer goes on in the 3D's target when that has the window's
    // resolution, or when it cannot or should not be apart; a frame that
    // drew nothing yet then starts from the one shown last.
    const bool full = target_.Width() == ceilingWidth_ && target_.Height() == ceilingHeight_;
    // The policy has a say only under automatic scaling; with a fixed scale below the ceiling the
    // flat layer goes apart unless its target was refused.
    if (full || flatRefused_ || (autoScale_ && !flatPolicy_.FullResolution())) {
        if (!sceneDrawn_ && flatCurrent_ && flat_.Width() > 0) {
            flat_.StretchInto(gl_, target_);
            GlCheck("flat layer");
        }
        return;
    }
    // Compared before Create or Resize changes the size. A width of 0 means there is no flat
    // target yet, or that it was destroyed after a refusal.
    const bool fresh = flat_.Width() != ceilingWidth_ || flat_.Height() != ceilingHeight_;
    const bool ready = flat_.Width() == 0 ? flat_.Create(gl_, depthBits_, ceilingWidth_, ceilingHeight_)
                                          : flat_.Resize(gl_, ceilingWidth_, ceilingHeight_);
    if (!ready) {
        // Asked again only when the window changes size.
        SDL_Log("No frame of %d x %d pixels for the flat layer; it is drawn with the 3D", ceilingWidth_,
                ceilingHeight_);
        flat_.Destroy(gl_);
        flatRefused_ = true;
        flatCurrent_ = false;
        // The failed attempt may have left another framebuffer bound. apart_ is still false, so
        // the rest of the frame goes on in the 3D's target.
        gl_.BindFramebuffer(target_.Framebuffer());
        GlCheck("flat layer");
        return;
    }
    apart_ = true;
    // When no 3D was drawn and the flat target still holds the frame shown last, nothing is copied
    // and drawing continues on top of that frame. A Clear before the overlay counts as 3D, as it
    // passes through BindDrawing.
    if (sceneDrawn_ || fresh || !flatCurrent_) {
        // The 3D below, at the window's resolution; nothing of the 3D's depth
        // carries over, the flat layer does not test it.
        target_.StretchInto(gl_, flat_);
        if (depthBits_ > 0) {
            gl_.DepthMask(true);
            gl_.ClearDepth(1);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }
    gl_.BindFramebuffer(flat_.Framebuffer());
    GlCheck("flat layer");
}

// The target holding the latest picture. Before anything is drawn in a frame this is the one shown
// last, so Present then repeats that frame and CopyToBitmap reads it.
RenderTarget& DeviceGl::Newest()
{
    if (overlay_ || sceneDrawn_)
        return Drawing();
    return flatCurrent_ ? flat_ : target_;
}

void DeviceGl::BindDrawing()
{
    StartFrame();
    // Anything drawn while the flat layer is not apart lands in the 3D's target, and BeginOverlay
    // must then copy it and not go on from the last frame.
    if (!apart_)
        sceneDrawn_ = true;
    gl_.BindFramebuffer(Drawing().Framebuffer());
}

void DeviceGl::SetSamples(int samples)
{
    Use();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // A negative count asks for the default: 4 samples, or none on a software renderer. The
    // driver's maximum caps it, so 8 becomes 4 where 4 is the most. A refusal is logged and is not
    // an error.
    if (samples < 0)
        samples = software_ ? 0 : 4;
    samples = std::min(samples, static_cast<int>(most));
    if (!target_.SetSamples(gl_, samples))
        SDL_Log("Multisampling with %d samples refused by the driver; edges are drawn without it", samples);
    GlCheck("samples");
}

void DeviceGl::FitTarget()
{
    const PixelRect fit = FitFrame(windowWidth_, windowHeight_);
    const int ceilingWidth = std::max(fit.width, kFrameWidth);
    const int ceilingHeight = std::max(fit.height, kFrameHeight);
    // A new window size voids what was learned at the old one: the flat target may be tried again
    // and the policy starts over.
    if (ceilingWidth != ceilingWidth_ || ceilingHeight != ceilingHeight_) {
        ceilingWidth_ = ceilingWidth;
        ceilingHeight_ = ceilingHeight;
        controller_.SetFloor(static_cast<double>(kFrameWidth) / ceilingWidth_);
        flatRefused_ = false;
        flatPolicy_.Reset();
    }
    const double scale = controller_.Scale();
    drawnScale_ = scale;
    // A ceiling 2000 wide at scale 0.75 gives 1500, unless the design is wider. Present calls this
    // every frame under automatic scaling, so an unchanged size returns before any OpenGL work.
    const int width = std::max(kFrameWidth, static_cast<int>(std::lround(ceilingWidth_ * scale)));
    const int height = std::max(kFrameHeight, static_cast<int>(std::lround(ceilingHeight_ * scale)));
    if (width == target_.Width() && height == target_.Height())
        return;
    Use();
    if (target_.Resize(gl_, width, height))
        SDL_Log("Drawing at %d x %d pixels (%.2f of %d x %d)", width, height, scale, ceilingWidth_, ceilingHeight_);
    GlCheck("frame size");
}

void DeviceGl::Clear(uint32_t mask)
{
    // Unknown bits are reported, but the known ones in the same mask still take effect.
    unknown_->Check((mask & ~(kClearColorBuffer | kClearDepthBuffer)) == 0, "clear mask", mask);
    GLbitfield bits = 0;
    if (mask & kClearColorBuffer)
        bits |= GL_COLOR_BUFFER_BIT;
    if (mask & kClearDepthBuffer)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (bits == 0)
        return;
    Use();
    BindDrawing();
    ApplyViewport();
    // Clearing covers the viewport only, and depth regardless of depth writes.
    const bool whole = viewport_.x <= 0 && viewport_.y <= 0 && viewport_.x + viewport_.width >= kFrameWidth &&
                       viewport_.y + viewport_.height >= kFrameHeight;
    // glClear ignores the viewport, so a partial clear is confined by the scissor rectangle
    // instead.
    gl_.SetCap(GlState::kScissor, !whole);
    if (!whole) {
        const PixelRect r = ToTarget(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
        gl_.Scissor(r.x, r.y, r.width, r.height);
    }
    gl_.ClearColor(clearColor_);
    gl_.ClearDepth(clearDepth_);
    // glClear leaves depth alone while depth writes are off, so they are switched on whatever the
    // scene has set.
    gl_.DepthMask(true);
    glClear(bits);
    // The scissor and depth mask were changed without scene_ knowing; it has to set its switches
    // again at the next draw.
    scene_.Invalidate(SceneState::kSwitches);
    if (pixelCounts_ && (bits & GL_COLOR_BUFFER_BIT)) {
        // Counted in design pixels, clipped to the frame: a viewport at x -10 of width 100 counts
        // 90 columns.
        const int width = std::min(viewport_.x + viewport_.width, kFrameWidth) - std::max(viewport_.x, 0);
        const int height = std::min(viewport_.y + viewport_.height, kFrameHeight) - std::max(viewport_.y, 0);
        if (width > 0 && height > 0)
            pixelCounts_->opaque[PixelCounts::kClear] += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    }
}

// Counting goes on until this is called with null. The pointer is kept, so the counts must outlive
// that time. The query object is made at first use and reused for each draw.
void DeviceGl::CountPixels(PixelCounts* counts)
{
    Use();
    if (counts && pixelQuery_ == 0)
        glGenQueries(1, &pixelQuery_);
    pixelCounts_ = counts;
}

// Judged by the first unit alone, and from plan_, so PrepareDraw must have run for the draw in
// question. Mipmaps are tested first: a mipmapped sampler counts as such even if it is also
// linear.
PixelCounts::Kind DeviceGl::DrawKind() const
{
    if (plan_.units == 0 || !plan_.unit[0].texture)
        return PixelCounts::kUntextured;
    const Sampler& sampler = plan_.unit[0].sampler;
    if (sampler.UsesMipmaps())
        return PixelCounts::kMipmapped;
    if (sampler.minFilter == GL_LINEAR || sampler.magFilter == GL_LINEAR)
        return PixelCounts::kLinear;
    return PixelCounts::kNearest;
}

// Counts the draw made during its lifetime, so it is constructed after the state is set and right
// before the draw call. Pictures say so themselves, because they bypass plan_ and DrawKind would
// describe the last 3D draw.
DeviceGl::PixelCount::PixelCount(DeviceGl& device, bool picture) : device_(device)
{
    PixelCounts* counts = device_.pixelCounts_;
    if (!counts)
        return;
    if (picture)
        into_ = &counts->opaque[PixelCounts::kNearest];
    else if (device_.gl_.IsOn(GlState::kBlend))
        into_ = &counts->blended[device_.DrawKind()];
    else
        into_ = &counts->opaque[device_.DrawKind()];
    glBeginQuery(GL_SAMPLES_PASSED, device_.pixelQuery_);
}

DeviceGl::PixelCount::~PixelCount()
{
    if (!into_)
        return;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    // Asking for the result waits until the GPU has finished the draw, a delay paid only while
    // counting is on.
    glGetQueryObjectuiv(device_.pixelQuery_, GL_QUERY_RESULT, &samples);
    *into_ += samples;
}

void DeviceGl::BeginScene()
{
    Use();
    // Marks the frame as having 3D even if nothing is drawn afterwards, unless the flat layer is
    // already apart.
    BindDrawing();
}

void DeviceGl::EndScene() {}

void DeviceGl::Present(int flags)
{
    unknown_->Check(flags == kPresentFrame, "present mode", flags);
    Use();
    cost_.End();
    // Chosen before the flags are reset below, since Newest reads them.
    RenderTarget& shown = Newest();
    shown.Present(gl_, windowWidth_, windowHeight_, capture_);
    // Remembers which target the user now sees, so that a next frame without 3D can start from it.
    flatCurrent_ = &shown == &flat_;
    overlay_ = apart_ = sceneDrawn_ = false;
    // A capture request serves one Present only.
    capture_ = nullptr;
    context_->Swap();
    cost_.Swapped();
    cost_.Collect([this](double scale, double seconds) { ReportCost(scale, seconds); });
    // Follows the swap, so a size picked by the controller takes effect between frames and not
    // inside one.
    if (autoScale_)
        FitTarget();
}

void DeviceGl::ReportCost(double scale, double seconds)
{
    controller_.Report(scale, seconds);
    if (!autoScale_)
        return;
    const bool full = flatPolicy_.FullResolution();
    // The first argument tells the policy that the 3D is already at its smallest scale; the small
    // margin absorbs rounding in the comparison. The state is read before and after so that only a
    // change is logged.
    flatPolicy_.Report(scale <= controller_.Floor() + 1e-9, seconds);

    if (flatPolicy_.FullResolution() == full)
        return;
    if (full)
        SDL_Log("The panel and texts are drawn with the 3D, at its size, to hold the frame rate");
    else
        SDL_Log("The panel and texts are drawn at the screen's resolution again");
}

void DeviceGl::SetViewport(const Viewport& viewport)
{
    const int kLimit = 16384;
    // A viewport that fails a test is dropped whole and the previous one stays. Negative positions
    // are allowed: it may reach beyond the frame.
    if (viewport.width <= 0 || viewport.height <= 0 || viewport.width > kLimit || viewport.height > kLimit ||
        viewport.x < -kLimit || viewport.x > kLimit || viewport.y < -kLimit || viewport.y > kLimit)
        return;
    if (!(viewport.minDepth >= 0 && viewport.minDepth <= 1 && viewport.maxDepth >= 0 && viewport.maxDepth <= 1))
        return;
    viewport_ = viewport;
}

void DeviceGl::Resize(int width, int height)
{
    // Zero by zero asks the context for the drawable size. Any other size that is not positive
    // both ways keeps the old one.
    if (width == 0 && height == 0)
        context_->DrawableSize(windowWidth_, windowHeight_);
    else if (width > 0 && height > 0) {
        windowWidth_ = width;
        windowHeight_ = height;
    }
    FitTarget();
}

bool DeviceGl::CopyToBitmap(int source, reride::Bitmap* bitmap, int x, int y)
{
    if (!unknown_->Check(source == kCopyFrame, "copy source", source) || !bitmap || bitmap->IsEmpty())
        return false;
    Use();
    Newest().Read(gl_, readback_);
    // A bitmap of the frame's size takes the pixels unscaled; any other gets the whole frame
    // scaled to its own size. x and y merely shift the result and are not scaled.
    if (bitmap->GetWidth() == readback_.GetWidth() && bitmap->GetHeight() == readback_.GetHeight()) {
        bitmap->Blit(x, y, readback_);
        return true;
    }
    const reride::Bitmap& frame = readback_;
    reride::Bitmap scaled;
    scaled.SetImage(frame.GetWidth(), frame.GetHeight(), frame.GetFormat(), frame.GetImage(), frame.GetPitch());
    scaled.ResizeImage(bitmap->GetWidth(), bitmap->GetHeight(), true);
    bitmap->Blit(x, y, scaled);
    return true;
}

// ---- 2D pictures --------------------------------------------------------------

DeviceImage* DeviceGl::LoadImage(const char* file, uint32_t)
{
    if (!file)
        return nullptr;
    ImageGl* image = new ImageGl(registry_);
    try {
        image->LoadImage(file);
        if (image->GetFormat() != reride::PixelFormat::ARGB8888())
            image->ReformatImage(reride::PixelFormat::ARGB8888());
    } catch (...) {
        // The image has no other owner yet, so it is released before the exception travels on.
        image->Release();
        throw;
    }
    FindDetail(*image, file);
    return image;
}

// The first variant that exists wins, in the order PictureVariants gives them; with none, the
// picture has no detail file.
void DeviceGl::FindDetail(ImageGl& image, const std::string& file)
{
    // Only found here; read when first drawn larger, so that start-up does
    // not decode pictures at nine times their size before they are needed.
    for (const reride::PictureVariant& variant : reride::PictureVariants(file, CeilingScale()))
        if (reride::PictureExists(variant.name)) {
            image.SetDetailFile(variant.name, variant.factor);
            return;
        }
}

int DeviceGl::GetDetailFactor() const
{
    return reride::PictureFactorFor(CeilingScale());
}

void DeviceGl::SetImageDetail(DeviceImage* image, const reride::Bitmap* detail, int factor)
{
    ImageGl* ours = OwnedBy<ImageGl>(image, &registry_);
    if (!ours)
        return;
    // The detail must be exactly factor times the picture: 32 x 16 with factor 3 needs 96 x 48.
    // Anything else, null included, removes the detail the image had.
    if (!detail || factor < 2 || detail->GetWidth() != ours->GetWidth() * factor ||
        detail->GetHeight() != ours->GetHeight() * factor) {
        ours->SetDetail(nullptr, 1);
        return;
    }
    ours->CopyDetail(*detail, factor);
}

DeviceImage* DeviceGl::CreateImage(const reride::Bitmap* bitmap, uint32_t)
{
    if (!bitmap)
        return nullptr;
    ImageGl* image = new ImageGl(registry_);
    try {
        image->SetImage(bitmap->GetWidth(), bitmap->GetHeight(), reride::PixelFormat::ARGB8888());
        image->Blit(0, 0, *bitmap);
    } catch (...) {
        image->Release();
        throw;
    }
    return image;
}

void DeviceGl::SetColorKey(DeviceImage* image, uint32_t color)
{
    if (ImageGl* ours = dynamic_cast<ImageGl*>(image))
        ours->SetKey(color);
}

void DeviceGl::EnableColorKey(DeviceImage* image, bool on)
{
    if (ImageGl* ours = dynamic_cast<ImageGl*>(image))
        ours->EnableKey(on);
}

void DeviceGl::DrawImage(int mode, DeviceImage* image, int x, int y)
{
    ImageGl* ours = OwnedBy<ImageGl>(image, &registry_);
    if (!unknown_->Check(mode == kImageCopy, "image drawing mode", mode) || !ours)
        return;
    Use();
    // Must precede BindDrawing, which may set sceneDrawn_; BeginOverlay would take that for 3D
    // drawn in this frame.
    BeginOverlay();
    BindDrawing();
    // A picture drawn on more pixels than it has is filtered; at one pixel a
    // texel it stays exact.
    const RenderTarget& target = Drawing();
    const bool scaled = target.Width() != kFrameWidth || target.Height() != kFrameHeight;
    const GLuint texture = ours->Prepare(gl_, scaled);
    if (texture == 0)
        return;
    const PixelCount counted(*this, true);
    imageDrawer_.Draw(gl_, texture, ours->Coverage(), x, y, ours->GetWidth(), ours->GetHeight(), imageMatrices_,
                      units_, PixelRect{0, 0, target.Width(), target.Height()});
    // Tells the next picture that the matrices are already in place; PrepareDraw withdraws this.
    // The two lines after it make the next 3D draw restore its texture units, switches and
    // matrices.
    imageMatrices_ = true;
    planApplied_ = false;
    scene_.Invalidate(SceneState::kSwitches | SceneState::kProjection | SceneState::kModelview);
}

// ---- textures -------------------------------------------------------------------

Texture* DeviceGl::LoadTexture(const char* name, uint32_t)
{
    if (!name)
        return nullptr;
    // Loading a name again gives the same texture with one more reference, so each successful load
    // needs its own Release.
    if (TextureGl* known = textures_.Find(name)) {
        known->AddRef();
        return known;
    }
    reride::Bitmap picture;
    picture.LoadImage(name);
    // The finest variant the screen wants goes in the picture's place; the
    // texture keeps the picture's size, so nothing but the detail changes.
    reride::Bitmap finer;
    const bool detailed =
        reride::ReadBestPictureVariant(name, CeilingScale(), picture.GetWidth(), picture.GetHeight(), finer) > 1;
    const reride::Bitmap* upload = detailed ? &finer : &picture;
    Use();
    TextureGl* texture = TextureGl::Create(registry_, *upload, maxTextureSize_, picture.GetWidth(), picture.GetHeight());
    if (!texture)
        throw reride::Exception("Device3D::LoadTexture", (std::string(name) + ": no texture can hold this picture").c_str(),
                                kUnit);
    textures_.Add(name, texture);
    return texture;
}

Texture* DeviceGl::GetTexture(const char* name)
{
    // Unlike LoadTexture this adds no reference, so the caller must not release the result.
    return textures_.Find(name);
}

Texture* DeviceGl::CreateTexture(const reride::Bitmap* bitmap, uint32_t)
{
    if (!bitmap)
        return nullptr;
    Use();
    // Not entered under any name, and a null from Create goes back to the caller where LoadTexture
    // would throw.
    return TextureGl::Create(registry_, *bitmap, maxTextureSize_);
}

void DeviceGl::SetTexture(int stage, Texture* texture)
{
    if (stage < 0 || stage >= kMaxUnits)
        return;
    // Null and textures of another device both empty the stage.
    TextureGl* ours = OwnedBy<TextureGl>(texture, &registry_);
    if (ours == stageTextures_[stage])
        return;
    Hold(stageTextures_[stage], ours);
    planDirty_ = true;
}

TextureShader* DeviceGl::CreateTextureShader()
{
    return new ShaderGl(unknown_);
}

void DeviceGl::SetTextureShader(TextureShader* shader)
{
    ShaderGl* ours = dynamic_cast<ShaderGl*>(shader);
    if (ours == shader_)
        return;
    Hold(shader_, ours);
    planDirty_ = true;
}

void DeviceGl::SetTexCoordMode(int stage, uint32_t mode, uint32_t)
{
    if (stage < 0 || stage >= kMaxUnits)
        return;
    texGen_[stage] = TexGenMode(mode);
    planDirty_ = true;
}

// ---- geometry ---------------------------------------------------------------------

VertexBuffer* DeviceGl::CreateVertexBuffer(uint32_t format, uint32_t count)
{
    unknown_->Check(ValidVertexFormat(format), "vertex format", format);
    return VertexBufferGl::Create(registry_, format, count);
}

IndexBuffer* DeviceGl::CreateIndexBuffer(uint32_t, uint32_t count)
{
    return IndexBufferGl::Create(registry_, count);
}

void DeviceGl::SetVertexBuffer(VertexBuffer* buffer)
{
    VertexBufferGl* ours = OwnedBy<VertexBufferGl>(buffer, &registry_);
    if (ours != vertexBuffer_)
        Hold(vertexBuffer_, ours);
}

void DeviceGl::PrepareDraw(uint32_t format)
{
    BindDrawing();
    ApplyViewport();
    // A shader can be edited while it is set; its version number reveals that, as SetTextureShader
    // is not called again.
    if (shader_ && shader_->Version() != shaderVersion_)
        planDirty_ = true;
    if (planDirty_) {
        plan_ = MakeStagePlan(shader_, stageTextures_, texGen_, &registry_, units_);
        shaderVersion_ = shader_ ? shader_->Version() : 0;
        planDirty_ = false;
        planApplied_ = false;
    }
    scene_.Apply(gl_, format, plan_);
    // The plan is also applied again when other code has touched the texture units since. The
    // version is read after applying, because applying may itself raise it.
    if (!planApplied_ || gl_.UnitsVersion() != unitsVersion_) {
        ApplyStagePlan(gl_, plan_, white_, units_);
        unitsVersion_ = gl_.UnitsVersion();
        planApplied_ = true;
    }
    imageMatrices_ = false;
}

void DeviceGl::DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices)
{
    GLenum mode;
    if (!unknown_->Check(PrimitiveMode(type, mode), "primitive type", type) ||
        !unknown_->Check(ValidVertexFormat(format), "vertex format", format) || !vertices || count == 0 ||
        count > kMaxDrawVertices)
        return;
    Use();
    PrepareDraw(format);
    // With buffer 0 the arrays point straight into the caller's memory, which must stay valid
    // until the draw call returns. The number of coordinate units comes from plan_, so PrepareDraw
    // goes first.
    BindVertexArrays(gl_, 0, reinterpret_cast<uintptr_t>(vertices), format, plan_.UvUnits(), units_);
    const PixelCount counted(*this);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    GlCheck("DrawPrimitive");
}

// Shared end of both indexed draws; callers have checked that vertexBuffer_ is set and that high
// lies inside it. With element buffer 0, indices is a client pointer; otherwise it is an offset
// into the buffer, and null means its start.
void DeviceGl::DrawIndexed(GLenum mode, uint32_t count, GLuint elementBuffer, const uint16_t* indices, uint16_t low,
                           uint16_t high)
{
    const GLuint vertices = vertexBuffer_->Prepare(gl_);
    if (vertices == 0)
        return;
    const uint32_t format = vertexBuffer_->GetFormat();
    PrepareDraw(format);
    BindVertexArrays(gl_, vertices, 0, format, plan_.UvUnits(), units_);
    gl_.BindElementBuffer(elementBuffer);
    const PixelCount counted(*this);
    glDrawRangeElements(mode, low, high, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
    GlCheck("indexed draw");
}

void DeviceGl::DrawIndexedPrimitive(int type, const uint16_t* indices, uint32_t count)
{
    GLenum mode;
    if (!unknown_->Check(PrimitiveMode(type, mode), "primitive type", type) || !indices || count == 0 ||
        count > kMaxBufferIndices || !vertexBuffer_)
        return;
    // The bounds start crossed so that the first index sets both. Indices 3, 7, 5 give low 3 and
    // high 7, and need a buffer of at least 8 vertices; with fewer the draw is refused.
    uint16_t low = 0xFFFF;
    uint16_t high = 0;
    for (uint32_t i = 0; i < count; ++i) {
        low = indices[i] < low ? indices[i] : low;
        high = indices[i] > high ? indices[i] : high;
    }
    if (high >= vertexBuffer_->GetCount())
        return;
    Use();
    DrawIndexed(mode, count, 0, indices, low, high);
}

void DeviceGl::DrawIndexedBuffer(int type, IndexBuffer* indices)
{
    GLenum mode;
    IndexBufferGl* ours = OwnedBy<IndexBufferGl>(indices, &registry_);
    if (!unknown_->Check(PrimitiveMode(type, mode), "primitive type", type) || !ours || !vertexBuffer_)
        return;
    Use();
    const GLuint elements = ours->Prepare(gl_);
    if (elements == 0 || ours->MaxIndex() >= vertexBuffer_->GetCount())
        return;
    DrawIndexed(mode, ours->GetCount(), elements, nullptr, ours->MinIndex(), ours->MaxIndex());
}

// ---- transforms, lighting, switches -------------------------------------------------

void DeviceGl::SetTransform(int which, const float* matrix)
{
    unknown_->Check(scene_.SetTransform(which, matrix), "transform", which);
}

void DeviceGl::ResetTransform(int which)
{
    unknown_->Check(scene_.ResetTransform(which), "transform", which);
}

void DeviceGl::SetOrthoProjection(float left, float right, float top, float bottom, float nearZ, float farZ)
{
    Matrix projection;
    // Values that yield no projection leave the current one in force; SetPerspective does the
    // same.
    if (OrthoOffCenter(left, right, top, bottom, nearZ, farZ, projection))
        scene_.SetProjection(projection);
}

void DeviceGl::SetPerspective(float fovY, float aspect, float nearZ, float farZ)
{
    Matrix projection;
    if (PerspectiveFov(fovY, aspect, nearZ, farZ, projection))
        scene_.SetProjection(projection);
}

void DeviceGl::SetMaterial(const Material& material)
{
    scene_.SetMaterial(material);
}

void DeviceGl::SetLight(int index, const Light& light)
{
    scene_.SetLight(index, light);
}

void DeviceGl::EnableLight(int index, bool on)
{
    scene_.EnableLight(index, on);
}

void DeviceGl::SetFog(const Fog& fog)
{
    scene_.SetFog(fog);
}

void DeviceGl::Enable(int capability)
{
    unknown_->Check(scene_.Enable(capability, true), "capability", capability);
}

void DeviceGl::Disable(int capability)
{
    unknown_->Check(scene_.Enable(capability, false), "capability", capability);
}

void DeviceGl::SetRenderState(int state, uint32_t value)
{
    if (!unknown_->Check(SceneState::KnownState(state), "render state", state))
        return;
    // The state is known here, so a refusal concerns its value, and the report names both.
    if (!scene_.SetRenderState(state, value))
        unknown_->Check(false, "render state " + std::to_string(state) + " value", value);
}

} // namespace vodu
