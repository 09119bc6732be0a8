#include "GlContext.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "GlApi.h"
#include "GlState.h"

namespace vodu {

namespace {

// SDL's context attributes are process-wide; the ones changed here are put
// back so that other code creating contexts is not surprised.
class AttributeScope {
public:
    AttributeScope()
    {
        for (int i = 0; i < kCount; ++i)
            SDL_GL_GetAttribute(kAttributes[i], &saved_[i]);
    }
    ~AttributeScope()
    {
        for (int i = 0; i < kCount; ++i)
            SDL_GL_SetAttribute(kAttributes[i], saved_[i]);
    }
    AttributeScope(const AttributeScope&) = delete;
    AttributeScope& operator=(const AttributeScope&) = delete;

private:
    static constexpr int kCount = 4;
    static constexpr SDL_GLattr kAttributes[kCount] = {SDL_GL_CONTEXT_MAJOR_VERSION, SDL_GL_CONTEXT_MINOR_VERSION,
                                                        SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_ACCELERATED_VISUAL};
    int saved_[kCount] = {};
};

int GlMajorVersion()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? std::atoi(version) : 0;
}

// Framebuffer objects (the 640 x 480 target), BGRA colour arrays (the
// vertex colour's byte order) and combiners; everything else is 2.1.
bool Suitable()
{
    const int major = GlMajorVersion();
    if (major < 2)
        return false;
    const bool fbo = major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
    const bool bgra = SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra") ||
                      SDL_GL_ExtensionSupported("GL_EXT_vertex_array_bgra");
    return fbo && (bgra || major > 3);
}

} // namespace

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window, bool software)
{
    if (!window)
        return nullptr;
    SDL_GLContext context = nullptr;
    {
        AttributeScope keep;
        // Version 2.1 without a profile: the window's own visual and the
        // newest compatibility context the driver has.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        if (software) {
            SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
            context = SDL_GL_CreateContext(window);
            SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
        }
        if (!context)
            context = SDL_GL_CreateContext(window);
    }
    if (!context)
        return nullptr;
    std::unique_ptr<GlContext> result(new GlContext(window, context));
    result->MakeCurrent();
    if (!Suitable())
        return nullptr;
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    result->units_ = std::max(1, std::min<int>(units, kMaxUnits));
    // Vertical sync where the driver offers it.
    SDL_GL_SetSwapInterval(1);
    return result;
}

GlContext::~GlContext()
{
    if (SDL_GL_GetCurrentContext() == context_)
        SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
}

void GlContext::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::Swap()
{
    SDL_GL_SwapWindow(window_);
}

void GlContext::DrawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

} // namespace vodu
