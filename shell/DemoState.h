// What the intro and the outro have in common: an application state that
// plays one demo script from the package on the player's device, in three
// steps — loading, running, ending — and owns the demo until it ends.
#pragma once

#include "DemoBase.h"
#include "MusicPlayer.h"
#include "Receiver.h"

class DemoState : public CReceiver {
public:
    enum Step { kLoading = 0, kRunning = 1, kEnding = 2 };

    // Makes the demo and registers the player's own object types with it.
    DemoState(Device3D* device, const char* script);
    // A demo still playing (the window closed meanwhile) goes with the state:
    // its objects, then its plug-ins, while the device is still there.
    ~DemoState() override;

    // One step of the current state; false for a state number that is none
    // of the three, or when the ending step ends the program.
    using CReceiver::Step;
    bool Step(bool visible) final;

protected:
    // Loads the script with the state's music player; false skips the demo.
    bool LoadScript(vantor::MusicPlayer* music);
    void FreeDemo();

    virtual bool Load() = 0;
    // The running step's work, then its frame when `visible`.
    virtual bool Frame(bool visible) = 0;
    virtual bool End() = 0;

    vantor::DemoBase* demo_ = nullptr; // owned until the state ends

private:
    const char* script_;
};
