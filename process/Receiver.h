// An application state: the intro, the jukebox or the outro. The main loop
// runs one Step of the current state per turn; false ends the program. A step
// always does the state's work (music, play list, hand-overs) and draws and
// presents a frame only when the window can be seen.
#pragma once

class Device3D;

class CReceiver {
public:
    explicit CReceiver(Device3D* device) : device_(device) {}
    virtual ~CReceiver() = default;
    CReceiver(const CReceiver&) = delete;
    CReceiver& operator=(const CReceiver&) = delete;

    virtual bool Step(bool visible) = 0;
    bool Step() { return Step(true); }

    // The state's own step counter (Loading, Setup, ... for the jukebox).
    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }

protected:
    Device3D* device_; // not owned: the window holds the device
    int state_ = 0;
};
