// The outro: the state after the jukebox. It plays res.pak/outro/demo.xml for
// fifteen seconds over the song still playing, fades the music out within
// the first two, then frees the sound output and ends the program.
#pragma once

#include <cstdint>

#include "DemoState.h"
#include "MusicPlayer.h"

class CCleanup : public DemoState {
public:
    explicit CCleanup(Device3D* device);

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

    bool Load() override;
    bool Frame(bool visible) override;
    bool End() override;

    DummyMusicPlayer music_;
    int64_t fadeStart_ = 0;    // frame clock ticks when the outro started
    float startVolume_ = 0.0f; // the output volume then
};
