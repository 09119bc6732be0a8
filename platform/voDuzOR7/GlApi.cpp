#include "GlApi.h"

#include <cstdio>

namespace vodu {

#ifdef QM_GL_CHECKS
void GlCheck(const char* where)
{
    // Bounded: a lost context may report an error forever.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        std::fprintf(stderr, "voDuzOR7: OpenGL error 0x%04x after %s\n", error, where);
    }
}
#endif

} // namespace vodu
