// An application state: the intro, the jukebox or the outro. The main loop
// runs one Step of the current state per turn; false ends the program.
#pragma once

class Device3D;

class CReceiver {
public:
    explicit CReceiver(Device3D* device) : device_(device) {}
    virtual ~CReceiver() = default;
    CReceiver(const CReceiver&) = delete;
    CReceiver& operator=(const CReceiver&) = delete;

    virtual bool Step() = 0;

    // The state's own step counter (Loading, Setup, ... for the jukebox).
    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }

protected:
    Device3D* device_; // not owned: the window holds the device
    int state_ = 0;
};
