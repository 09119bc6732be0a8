/*
 * Translates device codes by range check and table lookup. Each table lists the OpenGL values in
 * the order of the device's codes, so a code added or moved there must be added or moved here too.
 * The functions that return bool write their result only on success; on false the caller's
 * variable is untouched.
 */
#include "Codes.h"

namespace vodu {

bool ValidVertexFormat(uint32_t format)
{
    // Any bit outside the three known ones fails the test; a format with none of them set passes.
    return (format & ~(kVertexNormal | kVertexColor | kVertexUv)) == 0;
}

bool PrimitiveMode(int type, GLenum& mode)
{
    static const GLenum kModes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                                    GL_TRIANGLE_FAN};
    if (type < kPoints || type > kTriangleFan)
        return false;
    mode = kModes[type - kPoints];
    return true;
}

bool BlendFactor(uint32_t code, GLenum& factor)
{
    static const GLenum kFactors[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,          GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    // The code is unsigned, so the upper bound alone keeps the index inside the table.
    if (code > kBlendInverseDestColor)
        return false;
    factor = kFactors[code];
    return true;
}

bool DepthFunction(uint32_t code, GLenum& function)
{
    static const GLenum kFunctions[] = {GL_NEVER,   GL_LESS,   GL_LEQUAL,   GL_EQUAL,
                                        GL_GREATER, GL_GEQUAL, GL_ALWAYS, GL_NOTEQUAL};
    if (code < kCompareNever || code > kCompareNotEqual)
        return false;
    // The device puts less-or-equal before equal and OpenGL the other way round, so adding an
    // offset to GL_NEVER would not do.
    function = kFunctions[code - kCompareNever];
    return true;
}

bool AddressMode(int code, GLint& mode)
{
    static const GLint kModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
    if (code < kAddressRepeat || code > kAddressMirror)
        return false;
    // Indexed by the code itself, which relies on kAddressRepeat being 0.
    mode = kModes[code];
    return true;
}

bool MinFilter(int filter, int mipFilter, GLint& mode)
{
    // Filter 0 means "none", which only makes sense for mipmaps; for texels
    // it reads as the cheapest real filter.
    if (filter < kFilterNone || filter > kFilterLinear || mipFilter < kFilterNone || mipFilter > kFilterLinear)
        return false;
    const bool linear = filter == kFilterLinear;
    static const GLint kModes[2][3] = {
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    // Linear texels with mip filter 0 give GL_LINEAR; with a linear mip filter,
    // GL_LINEAR_MIPMAP_LINEAR.
    mode = kModes[linear ? 1 : 0][mipFilter];
    return true;
}

bool MagFilter(int filter, GLint& mode)
{
    if (filter < kFilterNone || filter > kFilterLinear)
        return false;
    mode = filter == kFilterLinear ? GL_LINEAR : GL_NEAREST;
    return true;
}

GLint TexGenMode(uint32_t code)
{
    switch (code) {
    case kTexCoordSphereMap:
        return GL_SPHERE_MAP;
    case kTexCoordReflection:
        return GL_REFLECTION_MAP;
    case kTexCoordCameraNormal:
        return GL_NORMAL_MAP;
    case kTexCoordCameraPosition:
        return GL_EYE_LINEAR;
    default:
        return 0;
    }
}

} // namespace vodu
