// The outro: the state after the jukebox. It plays res.pak/outro/demo.xml for
// fifteen seconds over the song still playing, fades the music out within
// the first two, then frees the sound output and ends the program.
#pragma once

#include "DemoBase.h"
#include "MusicPlayer.h"
#include "Receiver.h"

class CCleanup : public CReceiver {
public:
    explicit CCleanup(Device3D* device);
    // A demo still playing (the window closed during the outro) goes with it.
    ~CCleanup() override;

    bool Step() override;

    static constexpr float kLength = 15.0f;      // seconds
    static constexpr float kFadePerSecond = 0.5f; // share of the start volume

private:
    // Leaves the music alone: the jukebox's song plays on under the outro.
    class DummyMusicPlayer : public vantor::MusicPlayer {
    public:
        bool Init(bool) override { return true; }
        bool Load(const reride::String&, bool) override { return true; }
        bool Play() override { return true; }
        void Stop() override {}
    };

    bool Load();
    bool Frame();
    bool End();

    vantor::DemoBase* demo_ = nullptr; // owned until the outro ends
    DummyMusicPlayer music_;
    float fadeStart_ = 0.0f;  // timer seconds when the outro started
    float startVolume_ = 0.0f; // the output volume then
};
