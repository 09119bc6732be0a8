// A texture of the device: an OpenGL texture holding a copy of a picture at
// its own size (non-power-of-two sizes are fine on OpenGL 2.1), with the
// addressing and filters last used so that a stage switching between
// textures sets only what differs. Mipmaps are made the first time a stage
// asks for a mip filter.
#pragma once

#include <string>

#include "Device3D.h"
#include "GlApi.h"
#include "Resource.h"

namespace vodu {

class TextureCache;

struct Sampler {
    GLint wrapS;
    GLint wrapT;
    GLint minFilter;
    GLint magFilter;

    bool operator==(const Sampler& o) const
    {
        return wrapS == o.wrapS && wrapT == o.wrapT && minFilter == o.minFilter && magFilter == o.magFilter;
    }
    bool operator!=(const Sampler& o) const { return !(*this == o); }
    bool UsesMipmaps() const { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }
};

// Repeat, linear, no mipmaps: what a stage uses until told otherwise.
constexpr Sampler kDefaultSampler = {GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR};

class TextureGl : public Texture, public GlResource {
public:
    // Null for an empty picture or when OpenGL cannot hold it. Pictures
    // larger than maxSize are scaled down to fit; the texture still reports
    // the picture's size and (u, v) 0..1 still covers all of it. A finer
    // variant of a picture reports the picture's size (width, height).
    static TextureGl* Create(ResourceRegistry& owner, const reride::Surface& picture, int maxSize, int width = 0,
                             int height = 0);

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }

    // Binds the texture on the unit with the sampler's settings.
    void Use(GlState& gl, int unit, const Sampler& sampler);
    // The name cache to leave when this texture goes.
    void SetCacheEntry(TextureCache* cache, const std::string& name);
    void LeaveCache() { cache_ = nullptr; }
    const std::string& CacheName() const { return cacheName_; }

private:
    TextureGl(ResourceRegistry& owner, int width, int height);
    ~TextureGl() override;
    void DeleteGlObjects() override;

    GLuint name_ = 0;
    int width_;
    int height_;
    Sampler applied_ = kDefaultSampler;
    bool mipmaps_ = false;
    TextureCache* cache_ = nullptr;
    std::string cacheName_;
};

} // namespace vodu
