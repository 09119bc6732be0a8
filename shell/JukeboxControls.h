// The media controls on the jukebox: its keys are pressed on the panel (the
// jukebox state carries them out in its next step, exactly as clicks), and
// what it plays is read from the play list. Outside the jukebox state the
// controls answer but do nothing.
#pragma once

#include <vector>

#include "ExportSongList.h"
#include "MediaControls.h"

class CEngine;

class JukeboxControls : public MediaControls {
public:
    explicit JukeboxControls(CEngine& engine) : engine_(engine) {}

    bool IsActive() const override;
    bool CanPause() const override { return false; } // the panel has no pause
    Status GetStatus() const override;
    Song GetSong() const override;
    int GetSongNumber() const override;
    int64_t GetPosition() const override;
    int64_t GetClock() const override; // the frame clock
    int64_t GetJumpLength() const override;

    void Play() override;
    void Pause() override {}
    void Stop() override;
    void Next() override;
    void Previous() override;
    void Jump(int steps) override;

private:
    CEngine* Jukebox() const; // null outside the jukebox state
    // The songs' titles and authors, taken once from the skin description the
    // jukebox read when it loaded; empty when its play list cannot be used.
    const std::vector<ExportSong>& Songs() const;

    CEngine& engine_;
    mutable std::vector<ExportSong> songs_;
    mutable bool songsTaken_ = false;
};
