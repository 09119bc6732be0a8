#include "ImageGl.h"

#include <cstddef>
#include <cstring>

#include <SDL.h>

#include "GlState.h"
#include "PixelUpload.h"
#include "reride/Exception.h"
#include "reride/PictureVariants.h"

namespace vodu {

ImageGl::~ImageGl()
{
    Detach();
}

void ImageGl::DeleteGlObjects()
{
    for (Slot& slot : slots_) {
        if (slot.name == 0)
            continue;
        Owner()->State().ForgetTexture(slot.name);
        glDeleteTextures(1, &slot.name);
        slot = Slot();
    }
    uploaded_ = false;
}

void ImageGl::SetKey(uint32_t argb)
{
    // Giving a picture a key means using it; EnableColorKey switches it
    // off and on again afterwards.
    key_ = argb & 0xFFFFFF;
    keyOn_ = true;
}

void ImageGl::EnableKey(bool on)
{
    keyOn_ = on;
}

const reride::Surface& ImageGl::KeyedPixels(const reride::Surface& argb, bool cover)
{
    const int width = argb.GetWidth();
    const int height = argb.GetHeight();
    keyed_.resize(static_cast<size_t>(width) * height);
    if (cover)
        coverage_.Begin(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = argb.GetImage() + static_cast<std::ptrdiff_t>(y) * argb.GetPitch();
        uint32_t* out = keyed_.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, 4);
            out[x] = (pixel & 0xFFFFFF) == key_ ? 0u : pixel | 0xFF000000u;
        }
        if (cover)
            coverage_.MarkRow(out);
    }
    BleedIntoKeyed(width, height);
    keyedView_ = reride::Surface(reinterpret_cast<uint8_t*>(keyed_.data()), width, height, width * 4,
                                 reride::PixelFormat::ARGB8888());
    return keyedView_;
}

void ImageGl::BleedIntoKeyed(int width, int height)
{
    // Keyed pixels (all zero so far) borrow the colour of a solid neighbour,
    // still with alpha 0: filtering then blends an edge with itself.
    auto at = [&](int x, int y) -> uint32_t& { return keyed_[static_cast<size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (at(x, y) != 0)
                continue;
            const int near[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : near)
                if (n[0] >= 0 && n[0] < width && n[1] >= 0 && n[1] < height && (at(n[0], n[1]) >> 24) == 0xFF) {
                    at(x, y) = at(n[0], n[1]) & 0xFFFFFFu;
                    break;
                }
        }
}

void ImageGl::SetDetailFile(const std::string& file, int factor)
{
    detail_.reset();
    detailFile_ = file;
    detailFactor_ = factor;
    detailVersion_ = GetVersion();
}

void ImageGl::ReadDetailFile()
{
    auto detail = std::make_unique<reride::Bitmap>();
    if (!reride::ReadPictureVariant(reride::PictureVariant{detailFile_, detailFactor_}, GetWidth(), GetHeight(),
                                    *detail)) {
        detailFile_.clear(); // left aside for good
        return;
    }
    detail_ = std::move(detail);
}

void ImageGl::SetDetail(std::unique_ptr<reride::Bitmap> detail, int factor)
{
    detailFile_.clear();
    detail_ = std::move(detail);
    detailFactor_ = detail_ ? factor : 1;
    detailVersion_ = GetVersion();
}

void ImageGl::CopyDetail(const reride::Bitmap& detail, int factor)
{
    if (!detail_ || detail_->GetWidth() != detail.GetWidth() || detail_->GetHeight() != detail.GetHeight() ||
        detail_->GetFormat() != reride::PixelFormat::ARGB8888())
        detail_ = std::make_unique<reride::Bitmap>(detail.GetWidth(), detail.GetHeight(),
                                                   reride::PixelFormat::ARGB8888());
    detail_->Blit(0, 0, detail, reride::kBlitCopy);
    detailFile_.clear();
    detailFactor_ = factor;
    detailVersion_ = GetVersion();
    uploadedDetail_ = false; // new pixels to upload
}

void ImageGl::SetFilter(GlState& gl, Slot& slot, GLint filter)
{
    if (slot.filter == filter)
        return;
    gl.EditTexture(slot.name);
    // The finer picture is always drawn smaller than it is: from the nearest
    // mipmap, filtered, which reads half the texels of blending two levels
    // (it matters to a software renderer drawing the whole panel each frame).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, slot.mipmapped ? GL_LINEAR_MIPMAP_NEAREST : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    slot.filter = filter;
}

GLuint ImageGl::Prepare(GlState& gl, bool smooth)
{
    if (!Owner() || IsEmpty())
        return 0;
    // The finer picture stands in while this one's pixels are as loaded.
    const bool wantDetail = smooth && detailVersion_ == GetVersion() && (detail_ || !detailFile_.empty());
    const bool fresh = uploaded_ && uploadedVersion_ == GetVersion() && uploadedKeyOn_ == keyOn_ &&
                       (!keyOn_ || uploadedKey_ == key_) && uploadedDetail_ == wantDetail;
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    if (fresh) {
        SetFilter(gl, slots_[current_], filter);
        return slots_[current_].name;
    }

    if (wantDetail && !detail_)
        ReadDetailFile();
    const bool detailed = wantDetail && detail_;

    // What is solid and what is cut out is always told in this picture's
    // own pixels: the drawing places rectangles of them.
    const reride::Surface& self = *this;
    const reride::Surface* pixels = &AsArgb(self, scratch_);
    if (keyOn_)
        pixels = &KeyedPixels(*pixels, true);
    else
        coverage_.SetWhole(GetWidth(), GetHeight());
    if (detailed) {
        pixels = &AsArgb(*detail_, scratch_);
        if (keyOn_)
            pixels = &KeyedPixels(*pixels, false);
    }
    if (uploaded_)
        current_ ^= 1;
    Slot& slot = slots_[current_];
    if (slot.name == 0) {
        glGenTextures(1, &slot.name);
        gl.EditTexture(slot.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        slot.filter = GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    const bool allocate = slot.width != pixels->GetWidth() || slot.height != pixels->GetHeight();
    UploadArgb(gl, slot.name, *pixels, allocate);
    slot.width = pixels->GetWidth();
    slot.height = pixels->GetHeight();
    if (detailed)
        glGenerateMipmap(GL_TEXTURE_2D);
    if (detailed != slot.mipmapped) {
        slot.mipmapped = detailed;
        slot.filter = 0; // set anew below
    }
    SetFilter(gl, slot, filter);
    uploaded_ = true;
    uploadedVersion_ = GetVersion();
    uploadedKeyOn_ = keyOn_;
    uploadedKey_ = key_;
    uploadedDetail_ = detailed;
    if (detailed && !detailFile_.empty()) {
        // The working copies of a finer picture that stays as it is are not
        // kept; the picture itself is, so that going back to it (a window
        // made larger again, the flat layer back at full resolution) costs
        // an upload, not decoding the file once more.
        keyed_ = std::vector<uint32_t>();
        scratch_.SetImage(0, 0, reride::PixelFormat::ARGB8888());
    }
    return slot.name;
}

} // namespace vodu
