// Textures loaded by name, so that loading a name again gives the same
// texture. The cache holds no references: a texture leaves it when its last
// holder releases it, or when the device detaches it.
#pragma once

#include <string>
#include <unordered_map>

namespace vodu {

class TextureGl;

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    TextureGl* Find(const char* name) const;
    void Add(const std::string& name, TextureGl* texture);
    void Remove(TextureGl* texture);

private:
    std::unordered_map<std::string, TextureGl*> byName_;
};

} // namespace vodu
