// The play list's state on the panel: stopped (steady), playing (a slow
// blink), a forward or backward jump (a burst of fast blinks, then playing).
#pragma once

#include <cstdint>
#include <vector>

class Device3D;
class DeviceImage;
namespace skinxml {
struct IndicatorsSection;
}

class CIndicatorFX {
public:
    enum State { kStopped = 0, kPlaying = 1, kForward = 2, kBackward = 3 };

    CIndicatorFX() = default;
    ~CIndicatorFX();
    CIndicatorFX(const CIndicatorFX&) = delete;
    CIndicatorFX& operator=(const CIndicatorFX&) = delete;

    // Loads the pictures; throws a reride::Exception when the section is
    // missing or malformed.
    bool Init(Device3D* device, const skinxml::IndicatorsSection& section);
    void SetState(int state);
    void Update();
    void Draw();
    void Release();

    int GetState() const { return state_; }
    int GetBlinkCount() const { return blinkCount_; }
    int64_t GetPhaseStart() const { return phaseStart_; }

private:
    struct Entry {
        int x;
        int y;
        DeviceImage* image;
    };
    void DrawEntry(int index);
    static int64_t Now();

    Device3D* device_ = nullptr;
    std::vector<Entry> entries_;
    int state_ = kStopped;
    int blinkCount_ = 0;
    int64_t phaseStart_ = 0; // frame clock ticks
    int64_t now_ = 0;
};
