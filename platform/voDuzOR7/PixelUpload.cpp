/*
 * Brings a picture to ARGB and loads it into a texture. The reference from AsArgb is either the
 * picture or scratch, so both must live until UploadArgb has read the rows.
 */
#include "PixelUpload.h"

#include "GlState.h"

namespace vodu {

const reride::Surface& AsArgb(const reride::Surface& picture, reride::Bitmap& scratch)
{
    const reride::PixelFormat argb = reride::PixelFormat::ARGB8888();
    if (picture.GetFormat() == argb)
        return picture;
    // Scratch keeps its storage while size and format match.
    if (scratch.GetWidth() != picture.GetWidth() || scratch.GetHeight() != picture.GetHeight() ||
        scratch.GetFormat() != argb)
        scratch.SetImage(picture.GetWidth(), picture.GetHeight(), argb);
    scratch.Blit(0, 0, picture);
    return scratch;
}

void UploadArgb(GlState& gl, GLuint texture, const reride::Surface& argb, bool allocate)
{
    gl.EditTexture(texture);
    // OpenGL counts row length in pixels, the pitch is in bytes.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, argb.GetPitch() / 4);
    const void* pixels = argb.GetImage();
    if (allocate)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, argb.GetWidth(), argb.GetHeight(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, argb.GetWidth(), argb.GetHeight(), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    // Context-wide state, which later uploads would inherit.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GlCheck("texture upload");
}

} // namespace vodu
