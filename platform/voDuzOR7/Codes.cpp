#include "Codes.h"

namespace vodu {

bool ValidVertexFormat(uint32_t format)
{
    return (format & ~(kFormatNormal | kFormatColor | kFormatUv)) == 0;
}

bool PrimitiveMode(int type, GLenum& mode)
{
    static const GLenum kModes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                                    GL_TRIANGLE_FAN};
    if (type < 1 || type > 6)
        return false;
    mode = kModes[type - 1];
    return true;
}

bool BlendFactor(uint32_t code, GLenum& factor)
{
    static const GLenum kFactors[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,          GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    if (code > 9)
        return false;
    factor = kFactors[code];
    return true;
}

bool DepthFunction(uint32_t code, GLenum& function)
{
    static const GLenum kFunctions[] = {GL_NEVER,   GL_LESS,   GL_LEQUAL,   GL_EQUAL,
                                        GL_GREATER, GL_GEQUAL, GL_ALWAYS, GL_NOTEQUAL};
    if (code < 1 || code > 8)
        return false;
    function = kFunctions[code - 1];
    return true;
}

bool AddressMode(int code, GLint& mode)
{
    static const GLint kModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
    if (code < 0 || code > 2)
        return false;
    mode = kModes[code];
    return true;
}

bool MinFilter(int filter, int mipFilter, GLint& mode)
{
    // Filter 0 means "none", which only makes sense for mipmaps; for texels
    // it reads as the cheapest real filter.
    if (filter < 0 || filter > 2 || mipFilter < 0 || mipFilter > 2)
        return false;
    const bool linear = filter == 2;
    static const GLint kModes[2][3] = {
        {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    mode = kModes[linear ? 1 : 0][mipFilter];
    return true;
}

bool MagFilter(int filter, GLint& mode)
{
    if (filter < 0 || filter > 2)
        return false;
    mode = filter == 2 ? GL_LINEAR : GL_NEAREST;
    return true;
}

GLint TexGenMode(uint32_t code)
{
    switch (code) {
    case 0x40:
        return GL_SPHERE_MAP;
    case 0x41:
        return GL_REFLECTION_MAP;
    case 0x42:
        return GL_NORMAL_MAP;
    case 0x43:
        return GL_EYE_LINEAR;
    default:
        return 0;
    }
}

} // namespace vodu
