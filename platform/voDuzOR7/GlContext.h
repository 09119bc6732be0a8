// The OpenGL context the device draws with, made on the player's SDL window:
// a compatibility context (2.1 or anything newer that keeps the fixed-function
// pipeline), checked for the few later features the renderer needs.
#pragma once

#include <memory>

struct SDL_Window;

namespace vodu {

class GlContext {
public:
    // Null when no suitable context can be made. software asks for a
    // non-accelerated visual first, falling back to any.
    static std::unique_ptr<GlContext> Create(SDL_Window* window, bool software);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Cheap when already current, as it is unless several devices coexist.
    void MakeCurrent();
    void Swap();
    void DrawableSize(int& width, int& height) const;
    // Texture units the fixed-function pipeline offers, at most 8.
    int Units() const { return units_; }

private:
    GlContext(SDL_Window* window, void* context) : window_(window), context_(context) {}

    SDL_Window* window_;
    void* context_;
    int units_ = 1;
};

} // namespace vodu
