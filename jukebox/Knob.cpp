/*
 * Turns a pointer position into an angle, and the angle into a picture and a volume. Create must
 * come before LoadImage and SetColorKey, which work on the sprites it allocates. Hit is what
 * changes the angle; ImageIndex and Volume derive their values from it on each call, so they need
 * maxAngle to differ from minAngle.
 */
#include "Knob.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "reride/Exception.h"

void CKnob::Create(Device3D* device, int count, int x, int y)
{
    device_ = device;
    blitX_ = x;
    blitY_ = y;
    images_.clear();
    try {
        for (int i = 0; i < count; ++i)
            images_.push_back(std::make_unique<Sprite>());
    } catch (const std::bad_alloc&) {
        throw reride::Exception("CKnob::Create()", "Out of Memory", "Knob");
    }
}

void CKnob::LoadImage(int index, const char* name, float scale)
{
    if (index >= 0 && index < static_cast<int>(images_.size()))
        images_[index]->Load(device_, name, scale);
}

void CKnob::SetColorKey(uint32_t color)
{
    for (auto& image : images_)
        image->SetColorKey(color);
}

bool CKnob::Hit(float x, float y, bool dragging)
{
    const float d = std::sqrt((centerX - x) * (centerX - x) + (centerY - y) * (centerY - y));
    if (d >= radius)
        return false;
    if (!dragging || d == 0.0f) // the very centre has no direction
        return true;
    // The arc cosine gives 0 below the centre, 90 beside it and 180 above, the same for both
    // sides. Points to the right are mirrored, so level with the centre on the right is 270.
    float a = std::acos((y - centerY) / d) * 57.295776f;
    if (x > centerX)
        a = 360.0f - a;
    previousAngle = angle;
    angle = std::clamp(a, minAngle, maxAngle);
    return true;
}

int CKnob::ImageIndex() const
{
    // Rounds to the nearest picture: with 31 pictures, 100 degrees gives 7.73 and so picture 8.
    // The list must not be empty, as size() - 1 would wrap round; Draw checks that first.
    const float f = (angle - minAngle) / (maxAngle - minAngle) * static_cast<float>(images_.size() - 1);
    const float whole = std::floor(f);
    return static_cast<int>(whole) + (f - whole >= 0.5f ? 1 : 0);
}

int CKnob::Volume() const
{
    // Rounds down: 100 degrees in the range 15 to 345 is 25.76, so 25.
    return static_cast<int>((angle - minAngle) / (maxAngle - minAngle) * 100.0f);
}

void CKnob::Draw(bool keyed)
{
    if (images_.empty())
        return;
    const int index = ImageIndex();
    if (index >= 0 && index < static_cast<int>(images_.size()))
        images_[index]->Draw(blitX_, blitY_, keyed);
}
