/*
 * Owns one reference to a device picture and draws it with its colour key on or off; until a load
 * succeeds, drawing does nothing.
 */
#include "Sprite.h"

#include "Device3D.h"

Sprite::~Sprite()
{
    reride::SafeRelease(image_);
}

void Sprite::Load(Device3D* device, const char* name, float scale)
{
    device_ = device;
    DeviceImage* image = device->LoadImage(name, 0);
    // Released only after the new picture has loaded, so a throwing load keeps the old one.
    reride::SafeRelease(image_);
    image_ = image;
    if (scale != 1.0f)
        image_->ResizeImage(static_cast<int>(image_->GetWidth() * scale), static_cast<int>(image_->GetHeight() * scale),
                            false);
}

void Sprite::SetColorKey(uint32_t color)
{
    if (image_)
        device_->SetColorKey(image_, color);
}

void Sprite::Draw(int x, int y, bool keyed)
{
    if (!image_)
        return;
    device_->EnableColorKey(image_, keyed);
    device_->DrawImage(kImageCopy, image_, x, y);
}
