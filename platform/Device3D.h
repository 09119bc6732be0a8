// The 3D rendering device: what the renderer plug-in (voDuzOR7) hands out
// through CreateDevice3D, and every code its callers pass.
//
// All objects are reference counted (reride::Interface): a creating call
// returns one reference that its caller releases.
//
// Conventions. Matrices are 4 x 4 floats, row-major, used with row vectors
// (p' = p * M, translation in the fourth row), left-handed (the view looks
// along +z). Colours are 0xAARRGGBB. Screen pictures are 640 x 480; the device
// scales its frame to the window keeping 4:3.
//
// Every code the interface takes has a name below; callers use the names.
// The numbers are the interface itself and never change.
#pragma once

#include <cstdint>

#include "reride/Bitmap.h"
#include "reride/Interface.h"

// ---- Codes ----------------------------------------------------------------

// Primitive types (DrawPrimitive, DrawIndexedPrimitive, DrawIndexedBuffer).
enum PrimitiveType : int {
    kPoints = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kTriangleFan = 6,
};

// Vertex format bits. The position (3 floats) always comes first, then in
// this order: a normal (3 floats), a colour (uint32 ARGB), one (u, v) pair
// (2 floats). Formats in use: 1, 4, 0x100, 0x101, 260 (0x104).
constexpr uint32_t kVertexNormal = 4;
constexpr uint32_t kVertexColor = 1;
constexpr uint32_t kVertexUv = 0x100;

// Clear mask bits.
constexpr uint32_t kClearColorBuffer = 1;
constexpr uint32_t kClearDepthBuffer = 2;

// Capabilities (Enable, Disable).
enum Capability : int {
    kCapCulling = 0,       // mode: kStateCullMode
    kCapBlending = 2,      // factors: kStateBlendSource/Dest, or a shader's
    kCapDepthTest = 4,     // comparison: kStateDepthCompare
    kCapSpecular = 7,      // specular highlights
    kCapNormalize = 8,     // normalising normals after the world transform
    kCapLighting = 9,
    kCapSmoothShading = 10, // Gouraud; flat when off
    kCapFog = 11,          // SetFog
};

// Render states (SetRenderState) and their values.
enum RenderState : int {
    kStateCullMode = 0,     // CullMode
    kStateBlendSource = 1,  // BlendFactor
    kStateBlendDest = 2,    // BlendFactor
    kStateDepthCompare = 3, // Comparison
    kStateDepthWrite = 17,  // kDepthWriteOff, kDepthWriteOn
    kStateAmbient = 19,     // ambient light colour (ARGB)
    kStateFillMode = 20,    // FillMode
};

enum CullMode : uint32_t {
    kCullNone = 0,
    kCullCounterClockwise = 1, // the usual back faces
    kCullClockwise = 2,
};

enum Comparison : uint32_t {
    kCompareNever = 1,
    kCompareLess = 2,
    kCompareLessEqual = 3,
    kCompareEqual = 4,
    kCompareGreater = 5,
    kCompareGreaterEqual = 6,
    kCompareAlways = 7,
    kCompareNotEqual = 8,
};

enum DepthWrite : uint32_t {
    kDepthWriteOff = 0,
    kDepthWriteOn = 1,
};

enum FillMode : uint32_t {
    kFillWireframe = 0,
    kFillSolid = 1,
    kFillPoints = 2,
};

// Blend factors, in OpenGL's order (render states 1 and 2, SetBlendFactors).
enum BlendFactor : int {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSourceColor = 2,
    kBlendInverseSourceColor = 3,
    kBlendSourceAlpha = 4,
    kBlendInverseSourceAlpha = 5,
    kBlendDestAlpha = 6,
    kBlendInverseDestAlpha = 7,
    kBlendDestColor = 8,
    kBlendInverseDestColor = 9,
};

// Texture stage operations (SetColorOp, SetAlphaOp).
enum StageOp : int {
    kStageDisable = 0,   // this and later stages off
    kStageKeepAlpha = 0, // as an alpha operation: the texture's alpha at
                         // stage 0, the current alpha at later stages
    kStageSelectArg1 = 1,
    kStageSelectArg2 = 2,
    kStageModulate = 3,
    kStageModulate2x = 4,
    kStageModulate4x = 5,
    kStageAdd = 6,
    kStageAddSigned = 7,
    kStageSubtract = 8, // first minus second
    kStageBlendTextureAlpha = 9,
    kStageBlendDiffuseAlpha = 10,
};

// Texture stage arguments (SetColorArgs, SetAlphaArgs).
enum StageArg : int {
    kArgDiffuse = 0, // lit or vertex colour
    kArgCurrent = 1, // result of the previous stage
    kArgTexture = 2,
    kArgSpecular = 3,
};

// Texture addressing (SetAddressing).
enum Addressing : int {
    kAddressRepeat = 0,
    kAddressClamp = 1,
    kAddressMirror = 2,
};

// Texture filters (SetFilters). None is for the mip filter only: no mipmaps.
enum Filter : int {
    kFilterNone = 0,
    kFilterNearest = 1,
    kFilterLinear = 2,
};

// Texture coordinate modes (SetTexCoordMode(stage, mode, 0)). Any other mode
// (the usual 33 among them) uses the vertex's (u, v).
enum TexCoordMode : uint32_t {
    kTexCoordVertex = 33,
    kTexCoordSphereMap = 0x40,
    kTexCoordReflection = 0x41,
    kTexCoordCameraNormal = 0x42,
    kTexCoordCameraPosition = 0x43,
};

// Light types (Light::type).
enum LightType : int32_t {
    kLightPoint = 0,
    kLightSpot = 1,
    kLightDirectional = 2,
};

// Fog modes (Fog::mode): a formula in the low bits, plus kFogPerPixel to
// compute fog per pixel rather than per vertex. Parameters: start, end,
// density.
constexpr uint32_t kFogLinear = 1;
constexpr uint32_t kFogExponential = 2;
constexpr uint32_t kFogExponentialSquared = 4;
constexpr uint32_t kFogPerPixel = 8;

// Transforms (SetTransform, ResetTransform).
enum TransformSlot : int {
    kWorldTransform = 1,
    kViewTransform = 2,
};

// Present: show the finished frame.
constexpr int kPresentFrame = 1;
// DrawImage: an unscaled copy at pixel positions (colour key honoured).
constexpr int kImageCopy = 1;
// CopyToBitmap: the last frame.
constexpr int kCopyFrame = 1;

// The record handed to CreateDevice3D.
struct DeviceMode {
    int32_t colorBits;
    int32_t depthBits;
    int32_t stencilBits;
    int32_t reserved0;
    int32_t width;
    int32_t height;
    int32_t displayBits;
    int32_t reserved1;
    uint8_t fullscreen;
};

struct Viewport {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    float minDepth;
    float maxDepth;
};

struct Material {
    uint32_t ambient;
    uint32_t diffuse;
    uint32_t specular;
    uint32_t emission;
    float shininess;
};

struct Light {
    int32_t type;
    uint32_t ambient;
    uint32_t diffuse;
    uint32_t specular;
    float attenuation[3]; // constant, linear, quadratic
    float position[3];
    float direction[3];
    float innerAngle;     // radians, spot lights
    float outerAngle;
};

struct Fog {
    uint32_t mode;
    uint32_t color;
    float params[3]; // start, end, density
};

// A picture drawn unscaled at pixel positions. Callers clear it and blit into
// it like any bitmap; its changes reach the screen at the next draw.
class DeviceImage : public reride::Bitmap {
};

class Texture : public reride::Interface {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

constexpr int kMaxTextureStages = 8;

class TextureShader : public reride::Interface {
public:
    // The stage keeps its own reference to the texture (null: none).
    virtual void SetTexture(int stage, Texture* texture) = 0;
    virtual void SetColorOp(int stage, int op) = 0;
    virtual void SetAlphaOp(int stage, int op) = 0;
    virtual void SetColorArgs(int stage, int arg1, int arg2) = 0;
    virtual void SetAlphaArgs(int stage, int arg1, int arg2) = 0;
    virtual void SetAddressing(int stage, int u, int v) = 0;
    virtual void SetFilters(int stage, int minFilter, int magFilter, int mipFilter) = 0;
    // Blend factors used while the shader is set and blending is on.
    virtual void SetBlendFactors(int source, int dest) = 0;
};

class VertexBuffer : public reride::Interface {
public:
    virtual uint32_t GetFormat() const = 0;
    virtual uint32_t GetCount() const = 0;
    // Opens vertices first .. first + count - 1 for SetVertex; false when the
    // range does not fit the buffer.
    virtual bool Lock(uint32_t first, uint32_t count) = 0;
    // Copies one vertex of the buffer's format; ignored outside the locked range.
    virtual void SetVertex(uint32_t index, const void* vertex) = 0;
    virtual void Unlock() = 0;
    // Hands the vertices to the graphics hardware now rather than at first use.
    virtual void Commit() = 0;
};

class IndexBuffer : public reride::Interface {
public:
    virtual uint32_t GetCount() const = 0;
    virtual bool Lock(uint32_t first, uint32_t count) = 0;
    virtual void SetIndex(uint32_t index, const uint16_t* value) = 0;
    virtual void Unlock() = 0;
};

class Device3D : public reride::Interface {
public:
    // Frame.
    virtual void SetClearColor(uint32_t color) = 0;
    virtual void SetClearDepth(float depth) = 0;
    virtual void Clear(uint32_t mask) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Present(int flags) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    // Adopts the window's current size (0, 0) or the given one.
    virtual void Resize(int width, int height) = 0;
    // Copies the last frame into the bitmap, scaled to its size and converted
    // to its format. Returns false when nothing could be copied.
    virtual bool CopyToBitmap(int source, reride::Bitmap* bitmap, int x, int y) = 0;

    // 2D pictures. LoadImage throws a reride::Exception naming the file.
    virtual DeviceImage* LoadImage(const char* file, uint32_t flags) = 0;
    virtual DeviceImage* CreateImage(const reride::Bitmap* bitmap, uint32_t flags) = 0;
    virtual void SetColorKey(DeviceImage* image, uint32_t color) = 0;
    virtual void EnableColorKey(DeviceImage* image, bool on) = 0;
    virtual void DrawImage(int mode, DeviceImage* image, int x, int y) = 0;

    // Textures. LoadTexture gives the same texture (one more reference) for a
    // name loaded before and throws a reride::Exception naming a file it
    // cannot read. GetTexture adds no reference and gives null when none.
    virtual Texture* LoadTexture(const char* name, uint32_t flags) = 0;
    virtual Texture* GetTexture(const char* name) = 0;
    virtual Texture* CreateTexture(const reride::Bitmap* bitmap, uint32_t flags) = 0;
    virtual void SetTexture(int stage, Texture* texture) = 0;

    virtual TextureShader* CreateTextureShader() = 0;
    // Null returns to plain drawing: stage 0 modulates texture and diffuse.
    virtual void SetTextureShader(TextureShader* shader) = 0;
    virtual void SetTexCoordMode(int stage, uint32_t mode, uint32_t reserved) = 0;

    // Geometry. Creation gives null when the request is invalid.
    virtual VertexBuffer* CreateVertexBuffer(uint32_t format, uint32_t count) = 0;
    virtual IndexBuffer* CreateIndexBuffer(uint32_t flags, uint32_t count) = 0;
    virtual void SetVertexBuffer(VertexBuffer* buffer) = 0;
    virtual void DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices) = 0;
    // Indices into the vertex buffer set with SetVertexBuffer.
    virtual void DrawIndexedPrimitive(int type, const uint16_t* indices, uint32_t count) = 0;
    virtual void DrawIndexedBuffer(int type, IndexBuffer* indices) = 0;

    // Transforms.
    virtual void SetTransform(int which, const float* matrix) = 0;
    virtual void ResetTransform(int which) = 0;
    virtual void SetOrthoProjection(float left, float right, float top, float bottom, float nearZ, float farZ) = 0;
    virtual void SetPerspective(float fovY, float aspect, float nearZ, float farZ) = 0;

    // Lighting, fog and switches.
    virtual void SetMaterial(const Material& material) = 0;
    virtual void SetLight(int index, const Light& light) = 0;
    virtual void EnableLight(int index, bool on) = 0;
    virtual void SetFog(const Fog& fog) = 0;
    virtual void Enable(int capability) = 0;
    virtual void Disable(int capability) = 0;
    virtual void SetRenderState(int state, uint32_t value) = 0;

    // How many pixels draw the 3D of the 640 x 480 frame. A scale in (0, 1]
    // draws it at that part of the window's own resolution; 0 lets the device
    // choose each frame, so that a frame costs no more than budgetSeconds.
    // Never fewer than 640 x 480. Until it is set the frame is drawn at the
    // window's own resolution.
    virtual void SetRenderScale(float, float) {}
    // The rest of the frame is the flat layer on top (panel, pictures,
    // texts): it is drawn at the window's own resolution whatever the render
    // scale, over the 3D drawn so far. Drawing a picture (DrawImage) begins
    // it too. It lasts until Present; calling it again changes nothing.
    virtual void BeginOverlay() {}
    // Multisampling, for smooth edges of 3D shapes: samples a pixel (0 or 1
    // off), or -1 for the device's choice (4 on a graphics card that offers
    // them, none on a renderer that draws on the CPU, where it would cost
    // the frame rate). A count the driver refuses leaves it off.
    virtual void SetSamples(int) {}

    // Pictures drawn larger than the design: the factor (2 or 3) of the finer
    // pictures the screen wants, 1 for none. A caller that composes a picture
    // itself (a text) may compose it at that factor too and hand it over:
    // the image then shows the finer one for as long as its own pixels stay
    // as they are now. Null or a picture of another size takes it back.
    virtual int GetDetailFactor() const { return 1; }
    virtual void SetImageDetail(DeviceImage*, const reride::Bitmap*, int) {}
};

// The interface version this header describes.
constexpr uint32_t kDevice3DVersion = 65544; // 0x10008

// Device kinds.
constexpr int kDeviceSoftware = 1;
constexpr int kDeviceHardware = 4;

// The plug-in's one export: a device for interface version 65544 on the
// window (the native handle's first member), or null.
extern "C" typedef Device3D* (*CreateDevice3DFn)(uint32_t version, int kind, void* window, const DeviceMode* mode);

// Bytes of one vertex of a format.
inline uint32_t VertexSize(uint32_t format)
{
    return 12 + ((format & kVertexNormal) ? 12 : 0) + ((format & kVertexColor) ? 4 : 0) +
           ((format & kVertexUv) ? 8 : 0);
}
