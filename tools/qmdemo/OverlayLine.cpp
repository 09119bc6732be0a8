/*
 * Keeps one line of text as a device image and draws it on every call. Draw compares text and
 * error state with what was shown last and renders a new picture through a canvas and a bitmap
 * only on a change or while there is no image yet. Without a font the same comparison guards the
 * window title.
 */
#include "OverlayLine.h"

#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cmath>

#include "art/BitmapExport.h"
#include "art/Canvas.h"
#include "art/Font.h"
#include "art/Paint.h"
#include "reride/Bitmap.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

namespace qmdemo {

namespace {

constexpr float kTextSize = 13.0f;
constexpr int kHeight = 18;
constexpr int kPadding = 4;
constexpr int kMaxWidth = 632;

} // namespace

OverlayLine::OverlayLine(Device3D* device, SDL_Window* window) : device_(device), window_(window)
{
    // A missing font is not fatal: font_ stays null and Draw takes the title path.
    try {
        font_ = std::make_unique<art::Font>(QM_FONT_DIR "/DejaVuSansMono.ttf");
    } catch (const reride::Exception& error) {
        reride::dprintf("qmdemo: %s; the overlay line goes to the window's title", error.GetMessage());
    }
}

OverlayLine::~OverlayLine()
{
    reride::SafeRelease(image_);
}

void OverlayLine::Draw(const std::string& text, bool error, int y)
{
    if (text != shown_ || error != shownError_ || (!image_ && font_)) {
        shown_ = text;
        shownError_ = error;
        if (!font_) {
            if (window_)
                SDL_SetWindowTitle(window_, text.c_str());
            return;
        }
        const art::TextMetrics metrics = font_->Measure(text, kTextSize);
        // An advance of 100.2 becomes 101 + 2 * 4 = 109 pixels; long text stops at 632.
        const int width = std::clamp(static_cast<int>(std::ceil(metrics.advance)) + 2 * kPadding, 8, kMaxWidth);
        art::Canvas canvas(width, kHeight);
        canvas.Clear(art::Hex(error ? 0x400000 : 0x000000));
        canvas.Fill(font_->Outline(text, kTextSize, kPadding, kHeight - 5.0f),
                    art::Paint(art::Hex(error ? 0xFF8080 : 0xFFFFFF)));
        reride::Bitmap bitmap;
        art::ExportBitmap(canvas, bitmap, reride::PixelFormat::ARGB8888(), false);
        reride::SafeRelease(image_);
        image_ = device_->CreateImage(&bitmap, 0);
    }
    if (image_)
        device_->DrawImage(kImageCopy, image_, kPadding, y);
}

} // namespace qmdemo
