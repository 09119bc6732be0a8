/*
 * Shows one picture per state and times the blinking from the frame clock. Init loads the pictures
 * in state order, so a state's number is also its index in entries_. Update has to run before Draw
 * in each frame: it reads the clock into now_, and Draw measures the phase only against that
 * value. Draw also counts the finished blinks, and Update uses the count to end a burst.
 */
#include "IndicatorFX.h"

#include "Device3D.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "reride/Exception.h"

namespace {

// Longest picture name a lamp may give.
constexpr size_t kMaxNameLength = 259;

[[noreturn]] void Malformed()
{
    throw reride::Exception("CIndicatorFX::Init", "Configuration file couldn't be parsed", "IndicatorFX");
}

} // namespace

CIndicatorFX::~CIndicatorFX()
{
    Release();
}

int64_t CIndicatorFX::Now()
{
    return FrameTicks();
}

bool CIndicatorFX::Init(Device3D* device, const skinxml::IndicatorsSection& section)
{
    if (!section.present)
        Malformed();
    // The old pictures go only after the section is known to exist. Pictures loaded before a later
    // malformed entry stay in entries_ until the next Release.
    Release();
    device_ = device;
    state_ = kStopped;
    if (!section.complete || section.number < 0)
        Malformed();
    for (int i = 0; i < section.number; ++i) {
        const skinxml::IndicatorEntry* entry = skinxml::Whole(section.entries, i);
        if (!entry || entry->file.size() > kMaxNameLength)
            Malformed();
        Entry item{entry->posx, entry->posy, device_->LoadImage(entry->file.c_str(), 0)};
        device_->SetColorKey(item.image, section.colorkey);
        entries_.push_back(item);
    }
    return true;
}

void CIndicatorFX::SetState(int state)
{
    // A state without a loaded picture is refused and the old one stays.
    if (state < 0 || state >= static_cast<int>(entries_.size()))
        return;
    if (state == kForward || state == kBackward) {
        if (state_ == kStopped)
            return; // no jump indicator while stopped
        if (state == state_) {
            // phaseStart_ is left alone, so the blink in progress keeps its rhythm.
            blinkCount_ = 0; // the burst goes on, longer
            return;
        }
    }
    state_ = state;
    blinkCount_ = 0;
    phaseStart_ = Now() - CTimer::kTicksPerSecond / 10000;
}

void CIndicatorFX::Update()
{
    now_ = Now();
    // Three blinks of about 0.4 s each, so a burst lasts about 1.2 s after the last jump.
    if ((state_ == kForward || state_ == kBackward) && blinkCount_ > 2)
        SetState(kPlaying);
}

void CIndicatorFX::DrawEntry(int index)
{
    if (index >= 0 && index < static_cast<int>(entries_.size()))
        device_->DrawImage(kImageCopy, entries_[index].image, entries_[index].x, entries_[index].y);
}

void CIndicatorFX::Draw()
{
    const float d = CTimer::ToSeconds(now_ - phaseStart_);
    if (state_ == kPlaying) {
        if (d < 0.5f)
            DrawEntry(kPlaying);
        if (d > 1.0f)
            phaseStart_ = now_;
    } else if (state_ == kForward || state_ == kBackward) {
        if (d < 0.2f)
            DrawEntry(state_);
        if (d > 0.4f) {
            phaseStart_ = now_;
            ++blinkCount_;
        }
    } else {
        DrawEntry(state_);
    }
}

void CIndicatorFX::Release()
{
    for (Entry& entry : entries_)
        reride::SafeRelease(entry.image);
    entries_.clear();
}
