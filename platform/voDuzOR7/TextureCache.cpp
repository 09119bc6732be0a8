/*
 * Maps names to textures through plain pointers, and gives each added texture a pointer back so
 * that its destructor can remove its entry.
 */
#include "TextureCache.h"

#include "TextureGl.h"

namespace vodu {

TextureCache::~TextureCache()
{
    for (auto& entry : byName_)
        entry.second->LeaveCache();
}

TextureGl* TextureCache::Find(const char* name) const
{
    if (!name)
        return nullptr;
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void TextureCache::Add(const std::string& name, TextureGl* texture)
{
    byName_[name] = texture;
    texture->SetCacheEntry(this, name);
}

void TextureCache::Remove(TextureGl* texture)
{
    const auto it = byName_.find(texture->CacheName());
    // A later Add may have put another texture under this name, and that entry must stay.
    if (it != byName_.end() && it->second == texture)
        byName_.erase(it);
    texture->LeaveCache();
}

} // namespace vodu
