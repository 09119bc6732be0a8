// The system mouse through SDL. Relative mouse mode hides the pointer and
// reports raw motion, which is what an exclusive mouse means here. Button
// presses are caught as SDL queues them, so a click whose press and release
// both fall between two reads is still seen once.
#include <SDL.h>

#include "DirectInput.h"
#include "PointerScale.h"

namespace dinput {

namespace {

class SdlMouseSource : public MouseSource {
public:
    bool Acquire() override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return false;
        if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
            return false;
        SDL_AddEventWatch(&SdlMouseSource::Watch, this);
        acquired_ = true;
        int ignored = 0;
        SDL_GetRelativeMouseState(&ignored, &ignored); // motion from before is not ours
        scale_.Reset();
        pressed_ = 0;
        wheel_ = 0;
        return true;
    }

    void Unacquire() override
    {
        if (acquired_ && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            SDL_DelEventWatch(&SdlMouseSource::Watch, this);
            SDL_SetRelativeMouseMode(SDL_FALSE);
        }
        acquired_ = false;
    }

    bool IsAcquired() const override { return acquired_; }

    void Read(int& dx, int& dy, int& dz, uint32_t& buttons) override
    {
        SDL_PumpEvents();
        const Uint32 down = SDL_GetRelativeMouseState(&dx, &dy);
        int width = 0;
        int height = 0;
        SDL_Window* window = SDL_GetMouseFocus();
        if (!window)
            window = SDL_GetKeyboardFocus();
        if (window)
            SDL_GetWindowSize(window, &width, &height);
        scale_.Apply(dx, dy, PointerScale::UnitsPerPoint(width, height));
        dz = wheel_;
        wheel_ = 0;
        buttons = pressed_;
        pressed_ = 0;
        if (down & SDL_BUTTON_LMASK)
            buttons |= 1;
        if (down & SDL_BUTTON_RMASK)
            buttons |= 2;
        if (down & SDL_BUTTON_MMASK)
            buttons |= 4;
        if (down & SDL_BUTTON_X1MASK)
            buttons |= 8;
    }

private:
    static int SDLCALL Watch(void* self, SDL_Event* event)
    {
        auto* mouse = static_cast<SdlMouseSource*>(self);
        if (!mouse->acquired_)
            return 0;
        if (event->type == SDL_MOUSEBUTTONDOWN) {
            switch (event->button.button) {
            case SDL_BUTTON_LEFT: mouse->pressed_ |= 1; break;
            case SDL_BUTTON_RIGHT: mouse->pressed_ |= 2; break;
            case SDL_BUTTON_MIDDLE: mouse->pressed_ |= 4; break;
            case SDL_BUTTON_X1: mouse->pressed_ |= 8; break;
            default: break;
            }
        } else if (event->type == SDL_MOUSEWHEEL) {
            mouse->wheel_ += event->wheel.y * 120;
        }
        return 0;
    }

    bool acquired_ = false;
    PointerScale scale_;
    uint32_t pressed_ = 0;
    int wheel_ = 0;
};

} // namespace

MouseSource* SdlMouse()
{
    static SdlMouseSource mouse;
    return &mouse;
}

} // namespace dinput
