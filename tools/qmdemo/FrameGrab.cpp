#include "FrameGrab.h"

#include "reride/Exception.h"

namespace qmdemo {

FramePlace PlaceFrame(int width, int height)
{
    if (width <= 0 || height <= 0)
        return FramePlace{};
    const int64_t w = width;
    const int64_t h = height;
    FramePlace place{0, 0, width, height};
    // Rounded to the nearest pixel as the renderer fits its frame into a
    // window, so that the device, given the place's size, draws exactly it.
    if (w * kFrameHeight > h * kFrameWidth) {
        place.width = static_cast<int>((h * kFrameWidth + kFrameHeight / 2) / kFrameHeight);
        place.x = (width - place.width) / 2;
    } else {
        place.height = static_cast<int>((w * kFrameHeight + kFrameWidth / 2) / kFrameWidth);
        place.y = (height - place.height) / 2;
    }
    return place;
}

void ShowFullSize(Device3D* device)
{
    device->SetViewport(Viewport{0, 0, kFrameWidth, kFrameHeight, 0.0f, 1.0f});
    device->Resize(0, 0);
}

FrameGrabber::FrameGrabber(vantor::DemoBase& demo, int width, int height, const reride::PixelFormat& format)
    : demo_(demo), place_(PlaceFrame(width, height)), picture_(width, height, format)
{
    Device3D* device = demo_.GetDevice();
    device->SetViewport(Viewport{0, 0, kFrameWidth, kFrameHeight, 0.0f, 1.0f});
    // The size is given rather than taken from the (hidden) window, which a
    // window system may keep smaller than asked, and nothing is ever shown
    // in it.
    device->Resize(place_.width, place_.height);
    picture_.Clear(0xFF000000);
    if (place_.width != width || place_.height != height)
        frame_.SetImage(place_.width, place_.height, format);
}

const reride::Bitmap& FrameGrabber::Grab(uint32_t clock)
{
    Device3D* device = demo_.GetDevice();
    device->SetClearColor(0xFF000000);
    device->Clear(kClearColorBuffer | kClearDepthBuffer);
    device->BeginScene();
    demo_.Render(clock + static_cast<uint32_t>(demo_.GetOffset()));
    device->EndScene();
    reride::Bitmap& into = frame_.IsEmpty() ? picture_ : frame_;
    if (!device->CopyToBitmap(kCopyFrame, &into, 0, 0))
        throw reride::Exception("qmdemo", "the renderer gave no picture of the frame", "FrameGrab");
    if (&into != &picture_)
        picture_.Blit(place_.x, place_.y, frame_);
    return picture_;
}

} // namespace qmdemo
