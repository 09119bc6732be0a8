/*
 * Compares a requested OpenGL setting with the last one issued and calls OpenGL only on a
 * difference, storing the new value first. Forget fills the cache with values that no real request
 * equals, or clears a known flag where no such value exists, so the next setter goes through.
 * Setters for a texture unit select that unit through ActiveUnit or ClientUnit, which are cached
 * the same way. The cache stays true only while state changes made elsewhere are reported to it
 * through the Forget methods or FramebufferChanged.
 */
#include "GlState.h"

#include <climits>
#include <cmath>

namespace vodu {

namespace {

// No OpenGL enum has this value, so the first real setting always differs from it.
constexpr GLenum kUnknownEnum = 0xFFFFFFFFu;

// Indexed by GlState::Cap, so the order must follow that enum, or SetCap would switch the wrong
// capability.
const GLenum kCapNames[GlState::kCapCount] = {GL_CULL_FACE, GL_BLEND,   GL_DEPTH_TEST,   GL_LIGHTING,      GL_NORMALIZE,
                                              GL_FOG,       GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_COLOR_MATERIAL};
const GLenum kArrayNames[GlState::kArrayCount] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY};
// Indexed by TexEnv::Field: SetTexEnv walks this table and the values with one counter, so both
// orders must agree.
const GLenum kEnvNames[TexEnv::kFieldCount] = {
    GL_COMBINE_RGB,  GL_COMBINE_ALPHA, GL_SRC0_RGB,      GL_SRC1_RGB,      GL_SRC2_RGB,      GL_OPERAND0_RGB,
    GL_OPERAND1_RGB, GL_OPERAND2_RGB,  GL_SRC0_ALPHA,    GL_SRC1_ALPHA,    GL_SRC2_ALPHA,    GL_OPERAND0_ALPHA,
    GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA, GL_RGB_SCALE, GL_ALPHA_SCALE};

// Stores the new value and tells whether OpenGL must hear of it.
template <class T>
bool Update(T& cached, T value)
{
    if (cached == value)
        return false;
    cached = value;
    return true;
}

// Stores 1 or 0, which leaves -1 free to mean unknown and to differ from either request.
bool UpdateBool(int8_t& cached, bool on)
{
    return Update<int8_t>(cached, on ? 1 : 0);
}

} // namespace

void GlState::Forget()
{
    for (int8_t& c : caps_)
        c = -1;
    blendSource_ = blendDest_ = depthFunc_ = cullFace_ = shadeModel_ = polygonMode_ = matrixMode_ = kUnknownEnum;
    depthMask_ = -1;
    for (int i = 0; i < 4; ++i)
        viewport_[i] = scissor_[i] = INT_MIN;
    // NAN equals nothing, itself included, so the equality tests in DepthRange and ClearDepth fail
    // until a real value is stored.
    depthRange_[0] = depthRange_[1] = NAN;
    clearColorKnown_ = false;
    clearColor_ = 0;
    clearDepth_ = NAN;
    // Any object name can be a real request, 0 included (nothing bound), so unknown needs a flag
    // of its own here.
    framebufferKnown_ = arrayBufferKnown_ = elementBufferKnown_ = false;
    framebuffer_ = arrayBuffer_ = elementBuffer_ = 0;
    activeUnit_ = clientUnit_ = -1;
    for (int u = 0; u < kMaxUnits; ++u) {
        bound_[u] = 0;
        boundKnown_[u] = false;
        textureOn_[u] = -1;
        for (GLint& v : env_[u].value)
            v = -1;
        texGen_[u] = -1;
        texCoordArray_[u] = -1;
    }
    for (int8_t& a : arrays_)
        a = -1;
    // Counted up rather than reset, so that a version a caller noted before this call no longer
    // matches.
    ++unitsVersion_;
    sourceKnown_ = false;
    sourceBuffer_ = 0;
    sourceBase_ = 0;
    sourceFormat_ = sourceUnits_ = 0;
}

void GlState::SetCap(Cap cap, bool on)
{
    if (UpdateBool(caps_[cap], on)) {
        if (on)
            glEnable(kCapNames[cap]);
        else
            glDisable(kCapNames[cap]);
    }
}

void GlState::BlendFunc(GLenum source, GLenum dest)
{
    // Both factors are compared before either is stored. Two Update calls joined by || would stop
    // at the first difference and leave the second cached factor stale.
    if (blendSource_ != source || blendDest_ != dest) {
        blendSource_ = source;
        blendDest_ = dest;
        glBlendFunc(source, dest);
    }
}

void GlState::DepthFunc(GLenum function)
{
    if (Update(depthFunc_, function))
        glDepthFunc(function);
}

void GlState::DepthMask(bool on)
{
    if (UpdateBool(depthMask_, on))
        glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlState::CullFace(GLenum face)
{
    if (Update(cullFace_, face))
        glCullFace(face);
}

void GlState::ShadeModel(GLenum model)
{
    if (Update(shadeModel_, model))
        glShadeModel(model);
}

void GlState::PolygonMode(GLenum mode)
{
    if (Update(polygonMode_, mode))
        glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlState::Viewport(int x, int y, int width, int height)
{
    if (viewport_[0] != x || viewport_[1] != y || viewport_[2] != width || viewport_[3] != height) {
        viewport_[0] = x;
        viewport_[1] = y;
        viewport_[2] = width;
        viewport_[3] = height;
        glViewport(x, y, width, height);
    }
}

void GlState::DepthRange(float nearZ, float farZ)
{
    if (!(depthRange_[0] == nearZ) || !(depthRange_[1] == farZ)) {
        depthRange_[0] = nearZ;
        depthRange_[1] = farZ;
        glDepthRange(nearZ, farZ);
    }
}

void GlState::Scissor(int x, int y, int width, int height)
{
    if (scissor_[0] != x || scissor_[1] != y || scissor_[2] != width || scissor_[3] != height) {
        scissor_[0] = x;
        scissor_[1] = y;
        scissor_[2] = width;
        scissor_[3] = height;
        glScissor(x, y, width, height);
    }
}

void GlState::ClearColor(uint32_t argb)
{
    if (clearColorKnown_ && clearColor_ == argb)
        return;
    clearColorKnown_ = true;
    clearColor_ = argb;
    // OpenGL wants red, green, blue, alpha as fractions: 0x80FF0000 becomes red 1, green 0, blue 0
    // and alpha 128 / 255, about 0.5.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
}

void GlState::ClearDepth(float depth)
{
    if (!(clearDepth_ == depth)) {
        clearDepth_ = depth;
        glClearDepth(depth);
    }
}

void GlState::MatrixMode(GLenum mode)
{
    if (Update(matrixMode_, mode))
        glMatrixMode(mode);
}

void GlState::BindFramebuffer(GLuint framebuffer)
{
    if (framebufferKnown_ && framebuffer_ == framebuffer)
        return;
    framebufferKnown_ = true;
    framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlState::BindArrayBuffer(GLuint buffer)
{
    if (arrayBufferKnown_ && arrayBuffer_ == buffer)
        return;
    arrayBufferKnown_ = true;
    arrayBuffer_ = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlState::BindElementBuffer(GLuint buffer)
{
    if (elementBufferKnown_ && elementBuffer_ == buffer)
        return;
    elementBufferKnown_ = true;
    elementBuffer_ = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// Selects the unit that texture bindings, enables, environment and coordinate generation act on.
// ClientUnit is a separate selector in OpenGL, so the two are cached apart.
void GlState::ActiveUnit(int unit)
{
    if (Update(activeUnit_, unit))
        glActiveTexture(GL_TEXTURE0 + unit);
}

void GlState::ClientUnit(int unit)
{
    if (Update(clientUnit_, unit))
        glClientActiveTexture(GL_TEXTURE0 + unit);
}

// The unit must be below kMaxUnits, as it indexes the cache directly. When the texture is already
// bound the active unit is left as it was, which is why EditTexture selects unit 0 itself
// afterwards.
void GlState::BindTexture(int unit, GLuint texture)
{
    if (boundKnown_[unit] && bound_[unit] == texture)
        return;
    boundKnown_[unit] = true;
    bound_[unit] = texture;
    ActiveUnit(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    ++unitsVersion_;
}

void GlState::EnableTexture(int unit, bool on)
{
    if (!UpdateBool(textureOn_[unit], on))
        return;
    ActiveUnit(unit);
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    ++unitsVersion_;
}

// Sends just the fields that differ from the unit's last environment. If none differ, the active
// unit does not change either; if several do, only the first can cause a real unit switch.
// UnitsVersion does not count these changes.
void GlState::SetTexEnv(int unit, const TexEnv& env)
{
    TexEnv& cached = env_[unit];
    for (int f = 0; f < TexEnv::kFieldCount; ++f)
        if (Update(cached.value[f], env.value[f])) {
            ActiveUnit(unit);
            glTexEnvi(GL_TEXTURE_ENV, kEnvNames[f], env.value[f]);
        }
}

void GlState::TexGen(int unit, GLint mode)
{
    if (!Update(texGen_[unit], mode))
        return;
    ActiveUnit(unit);
    // The mode is left alone when generation goes off. Since 0 is then cached, asking for the
    // earlier mode again sends it anew and switches S and T back on.
    if (mode == 0) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        return;
    }
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// Coordinate arrays belong to the client unit, so this selects with ClientUnit and leaves the
// active unit untouched.
void GlState::TexCoordArray(int unit, bool on)
{
    if (!UpdateBool(texCoordArray_[unit], on))
        return;
    ClientUnit(unit);
    if (on)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GlState::ClientArray(Array array, bool on)
{
    if (!UpdateBool(arrays_[array], on))
        return;
    if (on) {
        glEnableClientState(kArrayNames[array]);
    } else {
        glDisableClientState(kArrayNames[array]);
        // Vertices without colour are white; the current colour is
        // undefined after drawing from a colour array.
        if (array == kColorArray)
            glColor4f(1, 1, 1, 1);
    }
}

// True only if all four parts match the last SetArraySource and nothing has forgotten them since.
// The base counts as well as the buffer, because with buffer 0 it is a plain memory address.
bool GlState::SameArraySource(GLuint buffer, uintptr_t base, uint32_t format, uint32_t uvUnits) const
{
    return sourceKnown_ && sourceBuffer_ == buffer && sourceBase_ == base && sourceFormat_ == format &&
           sourceUnits_ == uvUnits;
}

void GlState::SetArraySource(GLuint buffer, uintptr_t base, uint32_t format, uint32_t uvUnits)
{
    sourceKnown_ = true;
    sourceBuffer_ = buffer;
    sourceBase_ = base;
    sourceFormat_ = format;
    sourceUnits_ = uvUnits;
}

// Goes through every unit, since one texture may be bound on several. Clearing the flag makes the
// next BindTexture reach OpenGL even if a new texture has received the same name.
void GlState::ForgetTexture(GLuint texture)
{
    for (int u = 0; u < kMaxUnits; ++u)
        if (boundKnown_[u] && bound_[u] == texture) {
            boundKnown_[u] = false;
            ++unitsVersion_;
        }
}

void GlState::ForgetBuffer(GLuint buffer)
{
    if (arrayBuffer_ == buffer)
        arrayBufferKnown_ = false;
    if (elementBuffer_ == buffer)
        elementBufferKnown_ = false;
    // The pointers must be forgotten too: a new buffer with the same name, base and format would
    // otherwise pass SameArraySource, though the pointers were set for the deleted one.
    if (sourceBuffer_ == buffer)
        sourceKnown_ = false;
}

void GlState::ForgetFramebuffer(GLuint framebuffer)
{
    if (framebuffer_ == framebuffer)
        framebufferKnown_ = false;
}

} // namespace vodu
