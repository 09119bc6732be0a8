// A panel button: where its glow and pressed pictures are drawn, the
// rectangle that reacts to the pointer, and its state from frame to frame.
#pragma once

#include <cstdint>
#include <memory>

#include "Sprite.h"

class Button {
public:
    enum State { kIdle = 0, kHover = 1, kHeld = 2 };

    Button(float blitX, float blitY, int hotX, int hotY, int hotWidth, int hotHeight);

    // Replaces both pictures; a null name leaves that state without one.
    void LoadImages(Device3D* device, const char* glow, const char* pressed, float scale);
    void SetColorKey(uint32_t color);
    // Follows the pointer for one frame; sets `clicked` in the frame a press ends.
    void Track(int pointerX, int pointerY, bool leftDown);
    void Draw(bool keyed);

    int state = kIdle;
    bool clicked = false;
    float blitX;
    float blitY;
    int hotX;
    int hotY;
    int hotWidth;
    int hotHeight;

private:
    std::unique_ptr<Sprite> glow_;
    std::unique_ptr<Sprite> pressed_;
};
