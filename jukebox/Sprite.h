// One picture drawn in 2D at pixel positions, with an optional colour key.
#pragma once

#include <cstdint>

class Device3D;
class DeviceImage;

class Sprite {
public:
    Sprite() = default;
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Loads the picture (throws a reride::Exception naming a file that cannot
    // be read); a scale other than 1 resizes it without filtering.
    void Load(Device3D* device, const char* name, float scale);
    void SetColorKey(uint32_t color);
    void Draw(int x, int y, bool keyed);
    DeviceImage* GetImage() const { return image_; }

private:
    Device3D* device_ = nullptr;
    DeviceImage* image_ = nullptr;
};
