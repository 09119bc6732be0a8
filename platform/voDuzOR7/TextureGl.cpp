/*
 * Turns a picture into an OpenGL texture and binds it with the sampler a stage wants. Create
 * converts to ARGB, shrinks if needed, sets the default sampler and uploads. Use then compares the
 * wanted sampler with applied_ and sends only the differences, which works only while applied_
 * matches what the texture object really holds.
 */
#include "TextureGl.h"

#include <algorithm>

#include "GlState.h"
#include "PixelUpload.h"
#include "TextureCache.h"

namespace vodu {

TextureGl* TextureGl::Create(ResourceRegistry& owner, const reride::Surface& picture, int maxSize, int width,
                             int height)
{
    if (picture.IsEmpty() || maxSize <= 0)
        return nullptr;
    GlState& gl = owner.State();
    owner.MakeCurrent();
    reride::Bitmap scratch;
    const reride::Surface* source = &AsArgb(picture, scratch);
    reride::Bitmap shrunk;
    if (picture.GetWidth() > maxSize || picture.GetHeight() > maxSize) {
        shrunk.SetImage(source->GetWidth(), source->GetHeight(), reride::PixelFormat::ARGB8888());
        shrunk.Blit(0, 0, *source);
        // Each side is limited on its own, so the proportions may change: with maxSize 2048, a
        // 4096 x 1024 picture becomes 2048 x 1024.
        shrunk.ResizeImage(std::min(maxSize, picture.GetWidth()), std::min(maxSize, picture.GetHeight()), true);
        source = &shrunk;
    }

    TextureGl* texture = new TextureGl(owner, width > 0 ? width : picture.GetWidth(),
                                       height > 0 ? height : picture.GetHeight());
    glGenTextures(1, &texture->name_);
    gl.EditTexture(texture->name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kDefaultSampler.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kDefaultSampler.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kDefaultSampler.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, kDefaultSampler.magFilter);
    // Clears errors left by earlier calls, so that the check after the upload does not blame this
    // texture for them; the bound ends the loop if glGetError keeps reporting one.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    UploadArgb(gl, texture->name_, *source, true);
    // Creation is rare and a refused allocation must not look like success.
    if (glGetError() != GL_NO_ERROR) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

TextureGl::TextureGl(ResourceRegistry& owner, int width, int height)
    : GlResource(&owner), width_(width), height_(height)
{
}

TextureGl::~TextureGl()
{
    if (cache_)
        cache_->Remove(this);
    Detach();
}

void TextureGl::DeleteGlObjects()
{
    if (name_ == 0)
        return;
    // OpenGL may hand out a deleted name again, and a state cache still remembering it as bound
    // would skip binding the new texture.
    Owner()->State().ForgetTexture(name_);
    glDeleteTextures(1, &name_);
    name_ = 0;
}

void TextureGl::SetCacheEntry(TextureCache* cache, const std::string& name)
{
    cache_ = cache;
    cacheName_ = name;
}

void TextureGl::Use(GlState& gl, int unit, const Sampler& sampler)
{
    gl.BindTexture(unit, name_);
    if (sampler == applied_ && (mipmaps_ || !sampler.UsesMipmaps()))
        return;
    // The calls below change whichever texture is bound to the active unit.
    gl.ActiveUnit(unit);
    if (sampler.UsesMipmaps() && !mipmaps_) {
        // Runs once per texture: nothing here resets mipmaps_, so code that changed the picture
        // later would have to make the smaller levels again.
        glGenerateMipmap(GL_TEXTURE_2D);
        mipmaps_ = true;
    }
    if (sampler.wrapS != applied_.wrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampler.wrapS);
    if (sampler.wrapT != applied_.wrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampler.wrapT);
    if (sampler.minFilter != applied_.minFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampler.minFilter);
    if (sampler.magFilter != applied_.magFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler.magFilter);
    applied_ = sampler;
}

} // namespace vodu
