/*
 * Composes a page of text once and then fades it by blending, without printing it again at each
 * step. Render prints the page into text_, which stays at full strength, and Draw blends it into
 * image_ with the current alpha_ while a fade runs. SetVisible and SetIndex only set up a fade;
 * Update moves alpha_ by rate_ and changes the page when a fade-out has passed zero. The sign of
 * rate_ tells the direction, negative for out. Init must come first, as it creates both bitmaps
 * and the finer pair where the font has one.
 */
#include "InfoFX.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Device3D.h"
#include "Font.h"
#include "Globals.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "reride/AlphaBlend.h"
#include "reride/Exception.h"

namespace {

// Text areas larger than the screen are not a text area.
constexpr int kMaxSide = 2048;

[[noreturn]] void Malformed()
{
    throw reride::Exception("CInfoFX::Init", "Configuration file couldn't be parsed", "InfoFX");
}

} // namespace

CInfoFX::~CInfoFX()
{
    Release();
}

int64_t CInfoFX::Now()
{
    return FrameTicks();
}

bool CInfoFX::Init(Device3D* device, const std::vector<BitmapFont*>& fonts, const skinxml::TextSection& section)
{
    if (!section.present)
        Malformed();
    // Everything from an earlier Init goes before the new values are read, while visible_ keeps
    // its value.
    Release();
    device_ = device;
    currentPage_ = 0;
    targetPage_ = 0;

    if (!section.complete)
        Malformed();
    const int count = section.number;
    blitX_ = section.bltx;
    blitY_ = section.blty;
    width_ = section.w;
    height_ = section.h;
    fadeOutRate_ = section.fadeout;
    fadeInRate_ = section.fadein;
    const int fontIndex = section.fontord;
    if (count < 0 || width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide || fontIndex < 0 ||
        fontIndex >= static_cast<int>(fonts.size()) || !fonts[fontIndex])
        Malformed();
    // The font is borrowed: Release does not free it, so it must outlive its use here.
    font_ = fonts[fontIndex];

    for (int i = 0; i < count; ++i) {
        // Fewer pages than the section's number is an error; pages beyond that number are ignored.
        if (i >= static_cast<int>(section.pages.size()))
            Malformed();
        auto page = std::make_unique<Page>();
        for (const skinxml::TextLine& line : section.pages[static_cast<size_t>(i)]) {
            if (!line.complete || line.wrap < 0 || line.wrap > 255)
                Malformed();
            // wrap is an indent in spaces: 3 with the text "abc" gives three spaces and then
            // "abc".
            page->lines.emplace_back(std::string(static_cast<size_t>(line.wrap), ' ') + line.text);
            // Tint multiplies the glyphs' alpha by the colour's, so a colour given without alpha,
            // such as 0x00FF8000, would make the line vanish. Forcing the top byte to FF prevents
            // that.
            page->colors.push_back(line.color | 0xFF000000u);
        }
        pages_.push_back(std::move(page));
    }

    text_ = new reride::Bitmap(width_, height_, reride::PixelFormat::ARGB8888());
    reride::Bitmap blank(width_, height_, reride::PixelFormat::ARGB8888());
    image_ = device_->CreateImage(&blank, 1);
    if (!image_)
        throw reride::Exception("CInfoFX::Init", "Text image not created", "InfoFX");
    device_->SetColorKey(image_, 0);
    image_->Clear(0, reride::kClearAll);
    text_->Clear(0, reride::kClearAll);
    // The factor is read once, here, so the font's finer strip has to be loaded before Init for
    // this text to use it.
    factor_ = font_->GetDetailFactor();
    if (factor_ > 1) {
        detailText_ = std::make_unique<reride::Bitmap>(width_ * factor_, height_ * factor_,
                                                       reride::PixelFormat::ARGB8888());
        detailImage_ = std::make_unique<reride::Bitmap>(width_ * factor_, height_ * factor_,
                                                        reride::PixelFormat::ARGB8888());
    }

    alpha_ = 0.0f;
    rate_ = 0.0f;
    fading_ = false;
    Render();
    return true;
}

// Multiplies each channel by the colour's and divides by 256, which keeps the result within a
// byte. The division rounds down, so full strength loses a step: 255 * 255 / 256 is 254.
void CInfoFX::Tint(reride::Bitmap& bitmap, int firstRow, int rows, uint32_t color)
{
    const uint32_t a = color >> 24;
    const uint32_t r = (color >> 16) & 0xFF;
    const uint32_t g = (color >> 8) & 0xFF;
    const uint32_t b = color & 0xFF;
    // Rows are clamped to the bitmap because the last line may reach past its lower edge.
    const int top = std::max(firstRow, 0);
    const int bottom = std::min(firstRow + rows, bitmap.GetHeight());
    uint8_t* pixels = bitmap.GetImage();
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * bitmap.GetPitch();
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            uint8_t* p = row + x * 4; // bytes B, G, R, A
            p[0] = static_cast<uint8_t>(p[0] * b / 256);
            p[1] = static_cast<uint8_t>(p[1] * g / 256);
            p[2] = static_cast<uint8_t>(p[2] * r / 256);
            p[3] = static_cast<uint8_t>(p[3] * a / 256);
        }
    }
}

void CInfoFX::Compose(reride::Bitmap& bitmap, int factor)
{
    bitmap.Clear(0, reride::kClearAll);
    // Without a page to show, as when the section has none, the bitmap stays cleared.
    if (currentPage_ < 0 || currentPage_ >= GetPageCount())
        return;
    const Page& page = *pages_[currentPage_];
    const int lineHeight = font_->GetHeight();
    for (size_t k = 0; k < page.lines.size(); ++k) {
        // Places are counted in the font's own pixels at either factor, so both pictures break off
        // at the same line.
        const int y = static_cast<int>(k) * lineHeight;
        if (y >= height_)
            break; // lines below the area are clipped
        if (factor == 1)
            font_->PrintText(bitmap, 0, y, page.lines[k].c_str());
        else
            font_->PrintDetail(bitmap, 0, y, page.lines[k].c_str());
        Tint(bitmap, y * factor, (lineHeight - 1) * factor, page.colors[k]);
    }
}

void CInfoFX::Render()
{
    // Both are null before Init and after Release, so a call to SetVisible then does no drawing.
    if (!text_ || !image_)
        return;
    Compose(*text_, 1);
    image_->Blit(0, 0, *text_, reride::kBlitCopy);
    if (detailText_)
        Compose(*detailText_, factor_);
    UpdateDetail(255, false);
}

void CInfoFX::UpdateDetail(uint8_t alpha, bool blend)
{
    if (!detailText_)
        return;
    // While fading, the finer picture gets the same alpha as image_, so both show the same step.
    // It is cleared first so that the text is blended onto an empty picture and not onto the
    // previous step.
    if (blend) {
        detailImage_->Clear(0, reride::kClearAll);
        reride::SetConstantAlpha(alpha, alpha);
        reride::SetAlphaFunc(4, 0);
        reride::AlphaBlend(0, 0, *detailImage_, *detailText_);
    } else {
        detailImage_->Blit(0, 0, *detailText_, reride::kBlitCopy);
    }
    device_->SetImageDetail(image_, detailImage_.get(), factor_);
}

void CInfoFX::Draw()
{
    if (!visible_ || !image_)
        return;
    if (fading_) {
        image_->Clear(0, reride::kClearAll);
        // Clamped because a fade step can overshoot; the conversion to a byte needs a value from 0
        // to 255.
        const uint8_t a = static_cast<uint8_t>(std::clamp(alpha_, 0.0f, 1.0f) * 255.0f);
        reride::SetConstantAlpha(a, a);
        reride::SetAlphaFunc(4, 0);
        reride::AlphaBlend(0, 0, *image_, *text_);
        UpdateDetail(a, true);
    }
    device_->DrawImage(kImageCopy, image_, blitX_, blitY_);
}

bool CInfoFX::Update()
{
    if (!fading_)
        return false;
    const int64_t now = Now();
    // The step follows the time passed, not the number of calls: at a rate of -2 per second, 0.1 s
    // takes 0.2 off alpha_.
    alpha_ += CTimer::ToSeconds(now - previousTime_) * rate_;
    previousTime_ = now;
    if (alpha_ < 0.0f) {
        alpha_ = 0.0f;
        fading_ = false;
        // The page changes only here, with the old text faded out. Render must follow the change
        // of currentPage_, since it prints that page, and the fade-in then starts from 0.
        if (currentPage_ != targetPage_) {
            rate_ = fadeInRate_;
            currentPage_ = targetPage_;
            fading_ = true;
            Render();
        }
    }
    if (alpha_ >= 1.0f) {
        alpha_ = 1.0f;
        fading_ = false;
        if (!visible_)
            rate_ = fadeOutRate_;
    }
    return true;
}

void CInfoFX::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible) {
        rate_ = fadeInRate_;
        alpha_ = 0.0f;
        fading_ = true;
        // Drops a page change still pending from before, so the page that fades in is the one
        // rendered below.
        targetPage_ = currentPage_;
        previousTime_ = Now() - CTimer::kTicksPerSecond; // the first step covers one second
        Render();
    } else if (fading_) {
        // A fade-out already running may be half of a page change. Making the target the current
        // page lets it end at zero instead of bringing in the next page. A fade-in is turned round
        // from the alpha it has reached.
        if (rate_ < 0.0f)
            targetPage_ = currentPage_;
        else
            rate_ = fadeOutRate_;
    } else {
        rate_ = fadeOutRate_;
        alpha_ = 1.0f;
        fading_ = true;
        previousTime_ = Now() - CTimer::kTicksPerSecond;
        targetPage_ = currentPage_;
    }
}

void CInfoFX::SetIndex(int page)
{
    if (!visible_ || page < 0 || page >= GetPageCount())
        return;
    // alpha_ is not reset, so a call during a fade-in at 0.4 fades out from 0.4. A later call
    // before the page has changed just replaces the target.
    targetPage_ = page;
    // A running fade keeps its own time of the last step; an idle one has an old time, which would
    // make the first step far too long.
    if (!fading_)
        previousTime_ = Now() - CTimer::kTicksPerSecond / 10000;
    rate_ = fadeOutRate_;
    fading_ = true;
}

void CInfoFX::Scroll(int direction)
{
    if (!visible_ || pages_.empty())
        return;
    const int last = GetPageCount() - 1;
    // Counts from the page shown, not from the target: two calls during one fade-out from page 0
    // both aim at page 1.
    if (direction == 0)
        SetIndex(currentPage_ >= last ? 0 : currentPage_ + 1);
    else if (direction == 1)
        SetIndex(currentPage_ <= 0 ? last : currentPage_ - 1);
}

void CInfoFX::Release()
{
    pages_.clear();
    reride::SafeRelease(image_);
    reride::SafeRelease(text_);
    detailText_.reset();
    detailImage_.reset();
    factor_ = 1;
}
