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
// Code table (one table for every caller):
//
//   Primitive types     1 points, 4 triangle list, 6 triangle fan
//                       (also 2 line list, 3 line strip, 5 triangle strip)
//   Vertex format bits  position (3 floats) always, then in this order:
//                       4 normal (3 floats), 1 colour (uint32 ARGB),
//                       0x100 one (u, v) pair (2 floats).
//                       Formats in use: 1, 4, 0x100, 0x101, 260 (0x104).
//   Clear mask          1 colour, 2 depth
//   Capabilities        0 face culling (mode: state 0)
//                       2 alpha blending (factors: states 1 and 2, or a shader's)
//                       4 depth test (comparison: state 3)
//                       7 specular highlights
//                       8 normalising normals after the world transform
//                       9 lighting
//                       10 smooth (Gouraud) shading; flat when off
//                       11 fog (SetFog)
//   Render states       0 cull mode: 0 none, 1 cull counter-clockwise faces
//                         (the usual back faces), 2 cull clockwise faces
//                       1 source blend factor, 2 destination blend factor
//                       3 depth comparison: 1 never, 2 less, 3 less-or-equal,
//                         4 equal, 5 greater, 6 greater-or-equal, 7 always,
//                         8 not equal
//                       17 depth writing: 0 off, 1 on
//                       19 ambient light colour (ARGB)
//                       20 fill mode: 0 wireframe, 1 solid, 2 points
//   Blend factors       0 zero, 1 one, 2 source colour, 3 one minus source
//                       colour, 4 source alpha, 5 one minus source alpha,
//                       6 destination alpha, 7 one minus destination alpha,
//                       8 destination colour, 9 one minus destination colour
//   Stage operations    0 disable (this and later stages off), 1 first
//                       argument, 2 second argument, 3 modulate, 4 modulate
//                       times 2, 5 modulate times 4, 6 add, 7 add signed,
//                       8 subtract (first minus second), 9 blend by texture
//                       alpha, 10 blend by diffuse alpha. An alpha
//                       operation 0 keeps the texture's alpha at stage 0
//                       and the current alpha at later stages
//   Stage arguments     0 diffuse (lit or vertex colour), 1 current (result
//                       of the previous stage), 2 texture, 3 specular
//   Addressing          0 repeat, 1 clamp, 2 mirror
//   Filters             0 none (mip only: no mipmaps), 1 nearest, 2 linear
//   Texture coordinates SetTexCoordMode(stage, mode, 0): 0x40 sphere map,
//                       0x41 reflection vector, 0x42 camera-space normal,
//                       0x43 camera-space position; any other mode (the usual
//                       33 among them) uses the vertex's (u, v)
//   Light types         0 point, 1 spot, 2 directional
//   Fog modes           low bits 1 linear, 2 exponential, 4 exponential
//                       squared; bit 8 computes fog per pixel rather than per
//                       vertex. Parameters: start, end, density
//   Transforms          1 world, 2 view
//   Image drawing mode  1 unscaled copy at pixel positions (colour key honoured)
#pragma once

#include <cstdint>

#include "reride/Bitmap.h"
#include "reride/Interface.h"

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
    return 12 + ((format & 4) ? 12 : 0) + ((format & 1) ? 4 : 0) + ((format & 0x100) ? 8 : 0);
}
