// A page of coloured text lines shown in a rectangle of the panel, changing
// pages with a fade: the old page fades out, the new one fades in. The
// jukebox shows four: the song's title, author and track number, and the
// information pages the user turns with the panel's buttons.
//
// Where the screen shows the panel larger and the font has a finer strip,
// the page is also composed at that factor and handed to the image as its
// finer picture, so that the text stays sharp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reride/Bitmap.h"
#include "reride/String.h"

class BitmapFont;
class Device3D;
class DeviceImage;
namespace skinxml {
struct TextSection;
}

class CInfoFX {
public:
    CInfoFX() = default;
    ~CInfoFX();
    CInfoFX(const CInfoFX&) = delete;
    CInfoFX& operator=(const CInfoFX&) = delete;

    // Reads the section and prepares page 0. Throws a reride::Exception when
    // the section is missing or malformed.
    bool Init(Device3D* device, const std::vector<BitmapFont*>& fonts, const skinxml::TextSection& section);
    void SetVisible(bool visible);
    void SetIndex(int page);
    // 0 the next page, 1 the previous one (both wrap around).
    void Scroll(int direction);
    // One fade step; true when a fade was running.
    bool Update();
    void Draw();
    // Prints and tints the current page into the text bitmap and the image.
    void Render();
    void Release();

    bool IsVisible() const { return visible_; }
    bool IsFading() const { return fading_; }
    float GetAlpha() const { return alpha_; }
    int GetCurrentPage() const { return currentPage_; }
    int GetTargetPage() const { return targetPage_; }
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    const reride::Bitmap* GetTextBitmap() const { return text_; }
    DeviceImage* GetImage() const { return image_; }

private:
    struct Page {
        std::vector<reride::String> lines;
        std::vector<uint32_t> colors;
    };
    // Prints the current page into bitmap at the font's factor (1: its own
    // pixels, else its finer strip's).
    void Compose(reride::Bitmap& bitmap, int factor);
    static void Tint(reride::Bitmap& bitmap, int firstRow, int rows, uint32_t color);
    // The image's finer picture brought up to the image's own.
    void UpdateDetail(uint8_t alpha, bool blend);
    static int64_t Now();

    Device3D* device_ = nullptr;
    BitmapFont* font_ = nullptr;
    DeviceImage* image_ = nullptr;
    reride::Bitmap* text_ = nullptr;
    int factor_ = 1; // the finer text's, 1 for none
    std::unique_ptr<reride::Bitmap> detailText_;
    std::unique_ptr<reride::Bitmap> detailImage_;
    int blitX_ = 0;
    int blitY_ = 0;
    int width_ = 0;
    int height_ = 0;
    int currentPage_ = 0;
    int targetPage_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
    float fadeOutRate_ = -1.0f;
    float fadeInRate_ = 1.0f;
    float alpha_ = 0.0f;
    float rate_ = 0.0f;
    bool fading_ = false;
    bool visible_ = false;
    int64_t previousTime_ = 0; // frame clock ticks of the last fade step
};
