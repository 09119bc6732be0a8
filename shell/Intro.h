// The intro: the state before the jukebox. It plays res.pak/intro/demo.xml in
// step with the first song of the play list and hands over to the jukebox
// when the script ends, the song reaches its sixth pattern order near the
// end of the pattern, or the skip key is pressed.
#pragma once

#include "DemoState.h"
#include "MusicPlayer.h"

class CIntro : public DemoState {
public:
    explicit CIntro(Device3D* device);

    // The song order and row past which the intro hands over.
    static constexpr uint32_t kLastOrder = 6;
    static constexpr uint32_t kLastRow = 126;

private:
    // Leaves the music to the jukebox's player, except that starting the
    // demo restarts the song the intro began, so that both start together.
    class DummyMusicPlayer : public vantor::MusicPlayer {
    public:
        bool Init(bool) override { return true; }
        bool Load(const reride::String&, bool) override { return true; }
        bool Play() override;
        void Stop() override {}
    };

    bool Load() override;
    bool Frame(bool visible) override;
    bool End() override;

    DummyMusicPlayer music_;
};
