// The volume knob: a circle that the pointer turns by dragging, shown as one
// of a row of pictures from the minimum to the maximum angle. Angles are
// degrees, 0 straight below the centre, growing clockwise on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Sprite.h"

class CKnob {
public:
    // Allocates `count` empty pictures drawn at (x, y).
    void Create(Device3D* device, int count, int x, int y);
    void LoadImage(int index, const char* name, float scale);
    void SetColorKey(uint32_t color);
    // Whether (x, y) lies in the knob's circle; while dragging, the angle
    // follows the pointer, clamped to the knob's range.
    bool Hit(float x, float y, bool dragging);
    void Draw(bool keyed);
    // The picture shown for the current angle.
    int ImageIndex() const;
    // The volume the angle stands for, 0 to 100.
    int Volume() const;

    float minAngle = 15.0f;
    float maxAngle = 345.0f;
    float angle = 15.0f;
    float previousAngle = 15.0f;
    float centerX = 100.0f;
    float centerY = 100.0f;
    float radius = 10.0f;

private:
    Device3D* device_ = nullptr;
    std::vector<std::unique_ptr<Sprite>> images_;
    int blitX_ = 0;
    int blitY_ = 0;
};
