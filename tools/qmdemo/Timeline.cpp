/*
 * Maps keys to actions and applies them to a clock that can pause and jump. While running, the
 * time is the distance from origin_; while paused it is pausedAt_. Set writes both, so a jump
 * works in either state, and the music is asked first so that the clock takes the position it
 * reports.
 */
#include "Timeline.h"

#include <SDL2/SDL_scancode.h>

#include "TimelineMusic.h"
#include "reride/WindowBase.h"

namespace qmdemo {

namespace {

constexpr int64_t kStep = 1000;
constexpr int64_t kFarStep = 10000;

} // namespace

TimelineAction ActionForKey(int code, bool shift)
{
    using reride::WindowBase;
    if (code == reride::kKeySpace)
        return TimelineAction::TogglePause;
    if (code == WindowBase::KeyCode(SDL_SCANCODE_LEFT))
        return shift ? TimelineAction::BackFar : TimelineAction::Back;
    if (code == WindowBase::KeyCode(SDL_SCANCODE_RIGHT))
        return shift ? TimelineAction::ForwardFar : TimelineAction::Forward;
    if (code == WindowBase::KeyCode(SDL_SCANCODE_PAGEUP))
        return TimelineAction::PreviousOrder;
    if (code == WindowBase::KeyCode(SDL_SCANCODE_PAGEDOWN))
        return TimelineAction::NextOrder;
    if (code == WindowBase::KeyCode(SDL_SCANCODE_HOME))
        return TimelineAction::Start;
    if (code == WindowBase::KeyCode(SDL_SCANCODE_F1))
        return TimelineAction::ToggleOverlay;
    return TimelineAction::None;
}

Timeline::Timeline(TimelineMusic* music) : music_(music), origin_(Clock::now()) {}

uint32_t Timeline::Now() const
{
    if (paused_)
        return pausedAt_;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin_).count();
    return static_cast<uint32_t>(elapsed);
}

void Timeline::Set(uint32_t ms)
{
    pausedAt_ = ms;
    origin_ = Clock::now() - std::chrono::milliseconds(ms);
}

void Timeline::SeekTo(uint32_t ms)
{
    // The music may land somewhere other than ms, and the clock follows it.
    Set(music_ ? music_->Seek(ms) : ms);
}

void Timeline::Jump(int64_t delta)
{
    // Signed 64 bits keep the sum from wrapping: 400 - 1000 gives -600, which becomes 0.
    const int64_t target = static_cast<int64_t>(Now()) + delta;
    SeekTo(target < 0 ? 0 : target > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(target));
}

void Timeline::Apply(TimelineAction action)
{
    uint32_t ms = 0;
    switch (action) {
    case TimelineAction::TogglePause:
        // Pausing at 5000 freezes pausedAt_ there; resuming moves origin_ to 5000 ms ago, so the
        // time spent paused is not counted.
        Set(Now());
        paused_ = !paused_;
        if (music_)
            music_->SetPaused(paused_);
        break;
    case TimelineAction::Back: Jump(-kStep); break;
    case TimelineAction::Forward: Jump(kStep); break;
    case TimelineAction::BackFar: Jump(-kFarStep); break;
    case TimelineAction::ForwardFar: Jump(kFarStep); break;
    case TimelineAction::PreviousOrder:
    case TimelineAction::NextOrder:
        // The clock stays put when there is no music or SeekOrder reports failure.
        if (music_ && music_->SeekOrder(action == TimelineAction::NextOrder ? 1 : -1, ms))
            Set(ms);
        break;
    case TimelineAction::Start: SeekTo(0); break;
    case TimelineAction::None:
    case TimelineAction::ToggleOverlay: break;
    }
}

} // namespace qmdemo
