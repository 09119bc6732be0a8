// The OpenGL API as the renderer uses it: the compatibility profile, with the
// entry points newer than 1.1 declared as prototypes because the system's
// libGL exports them all. The device checks at creation that the context
// really offers what it calls (see GlContext), and GlCheck reports errors in
// debug builds only, keeping glGetError out of the drawing path otherwise.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

namespace vodu {

#ifdef QM_GL_CHECKS
void GlCheck(const char* where);
#else
inline void GlCheck(const char*) {}
#endif

} // namespace vodu
