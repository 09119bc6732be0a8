// A cache of the OpenGL state the renderer changes, so that each call reaches
// OpenGL only when the value really differs. Every state change of the device
// goes through here; a value starts unknown, so its first setting is always
// issued. OpenGL objects deleted elsewhere are forgotten here too, because a
// later object may be given the same name.
#pragma once

#include <cstdint>

#include "GlApi.h"

namespace vodu {

constexpr int kMaxUnits = 8;

// One texture unit's combiner (the unit is always in GL_COMBINE mode).
struct TexEnv {
    enum Field {
        kCombineRgb,
        kCombineAlpha,
        kSrc0Rgb,
        kSrc1Rgb,
        kSrc2Rgb,
        kOperand0Rgb,
        kOperand1Rgb,
        kOperand2Rgb,
        kSrc0Alpha,
        kSrc1Alpha,
        kSrc2Alpha,
        kOperand0Alpha,
        kOperand1Alpha,
        kOperand2Alpha,
        kRgbScale,
        kAlphaScale,
        kFieldCount
    };
    GLint value[kFieldCount];
};

class GlState {
public:
    enum Cap { kCull, kBlend, kDepthTest, kLighting, kNormalize, kFog, kAlphaTest, kScissor, kColorMaterial, kCapCount };
    enum Array { kVertexArray, kNormalArray, kColorArray, kArrayCount };

    GlState() { Forget(); }
    // Everything unknown again.
    void Forget();

    void SetCap(Cap cap, bool on);
    bool IsOn(Cap cap) const { return caps_[cap] == 1; }
    void BlendFunc(GLenum source, GLenum dest);
    void DepthFunc(GLenum function);
    void DepthMask(bool on);
    void CullFace(GLenum face);
    void ShadeModel(GLenum model);
    void PolygonMode(GLenum mode);
    void Viewport(int x, int y, int width, int height);
    void DepthRange(float nearZ, float farZ);
    void Scissor(int x, int y, int width, int height);
    void ClearColor(uint32_t argb);
    void ClearDepth(float depth);
    void MatrixMode(GLenum mode);
    void BindFramebuffer(GLuint framebuffer);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);

    void ActiveUnit(int unit);
    // The unit glTexCoordPointer and the texture-coordinate array switch act on.
    void ClientUnit(int unit);
    void BindTexture(int unit, GLuint texture);
    // Binds on unit 0 and makes unit 0 active: for uploads and parameters,
    // which act on the active unit's texture.
    void EditTexture(GLuint texture)
    {
        BindTexture(0, texture);
        ActiveUnit(0);
    }
    void EnableTexture(int unit, bool on);
    void SetTexEnv(int unit, const TexEnv& env);
    // mode 0: no generated coordinates.
    void TexGen(int unit, GLint mode);
    void TexCoordArray(int unit, bool on);
    void ClientArray(Array array, bool on);
    // Grows whenever a unit's binding or enable changes, so that a caller
    // that set up the units can tell whether anyone touched them since.
    uint32_t UnitsVersion() const { return unitsVersion_; }

    // Where the vertex pointers point: unchanged pointers need no new calls.
    bool SameArraySource(GLuint buffer, uintptr_t base, uint32_t format, uint32_t uvUnits) const;
    void SetArraySource(GLuint buffer, uintptr_t base, uint32_t format, uint32_t uvUnits);

    void ForgetTexture(GLuint texture);
    void ForgetBuffer(GLuint buffer);
    void ForgetFramebuffer(GLuint framebuffer);
    // The framebuffer binding was changed behind the cache's back.
    void FramebufferChanged() { framebufferKnown_ = false; }

private:
    int8_t caps_[kCapCount];
    GLenum blendSource_, blendDest_, depthFunc_, cullFace_, shadeModel_, polygonMode_, matrixMode_;
    int8_t depthMask_;
    int viewport_[4];
    int scissor_[4];
    float depthRange_[2];
    uint32_t clearColor_;
    bool clearColorKnown_;
    float clearDepth_;
    GLuint framebuffer_, arrayBuffer_, elementBuffer_;
    bool framebufferKnown_, arrayBufferKnown_, elementBufferKnown_;

    int activeUnit_, clientUnit_;
    GLuint bound_[kMaxUnits];
    bool boundKnown_[kMaxUnits];
    int8_t textureOn_[kMaxUnits];
    TexEnv env_[kMaxUnits];
    GLint texGen_[kMaxUnits];
    int8_t texCoordArray_[kMaxUnits];
    int8_t arrays_[kArrayCount];
    uint32_t unitsVersion_ = 0;

    bool sourceKnown_;
    GLuint sourceBuffer_;
    uintptr_t sourceBase_;
    uint32_t sourceFormat_, sourceUnits_;
};

} // namespace vodu
