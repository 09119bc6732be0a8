/*
 * Turns the pointer's position and left button into a state for one rectangle of the panel, and
 * draws the picture that belongs to that state. A click lasts for a single Track call, so it must
 * be read before the next one.
 */
#include "Button.h"

Button::Button(float x, float y, int hx, int hy, int hw, int hh)
    : blitX(x), blitY(y), hotX(hx), hotY(hy), hotWidth(hw), hotHeight(hh)
{
}

void Button::LoadImages(Device3D* device, const char* glow, const char* pressed, float scale)
{
    glow_.reset();
    pressed_.reset();
    if (glow) {
        glow_ = std::make_unique<Sprite>();
        glow_->Load(device, glow, scale);
    }
    if (pressed) {
        pressed_ = std::make_unique<Sprite>();
        pressed_->Load(device, pressed, scale);
    }
}

void Button::SetColorKey(uint32_t color)
{
    // Reaches only the sprites that exist already, so the pictures must be loaded first.
    if (glow_)
        glow_->SetColorKey(color);
    if (pressed_)
        pressed_->SetColorKey(color);
}

void Button::Track(int pointerX, int pointerY, bool leftDown)
{
    // The far edges lie outside: with hotX 10 and hotWidth 5, x from 10 to 14 counts.
    const bool inside = hotX <= pointerX && pointerX < hotX + hotWidth && hotY <= pointerY && pointerY < hotY + hotHeight;
    const int next = inside ? (leftDown ? kHeld : kHover) : kIdle;
    // A press ends both when released over the button and when the pointer
    // leaves it held: either counts as a click.
    clicked = next != kHeld && state == kHeld;
    state = next;
}

void Button::Draw(bool keyed)
{
    Sprite* sprite = state == kHover ? glow_.get() : state == kHeld ? pressed_.get() : nullptr;
    if (sprite)
        sprite->Draw(static_cast<int>(blitX), static_cast<int>(blitY), keyed);
}
