// The music of a demo: one piece loaded and played through a sound library
// that the player opens at run time, so a program carries only the library it
// uses. The demo player starts it together with its clock.
#pragma once

#include "reride/MemoryStream.h"
#include "reride/String.h"

namespace vantor {

class MusicPlayer {
public:
    MusicPlayer() = default;
    virtual ~MusicPlayer() = default;
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Opens the sound output, after the user's choice of device and rate
    // when showDialog is set. True when the output is ready.
    virtual bool Init(bool showDialog) = 0;
    // Loads a module or a sample stream by file name; fromPackage reads the
    // whole file first and hands the library its bytes.
    virtual bool Load(const reride::String& name, bool fromPackage) = 0;
    virtual bool Play() = 0;
    virtual void Stop() = 0;
};

// Music that loads nothing and plays nothing, for the programs that show a
// demo without sound: the scene viewer, qmdemo's modes without a clock, the
// benchmarks.
class SilentMusicPlayer : public MusicPlayer {
public:
    bool Init(bool) override { return true; }
    bool Load(const reride::String&, bool) override { return true; }
    bool Play() override { return true; }
    void Stop() override {}
};

// Whether a file is a sample stream (mp3, mp2, wav, ogg) rather than a tracker
// module: the extension may appear anywhere in the first 255 characters, in
// any case.
bool IsStreamFile(const char* name);

// Kinds 0 and -1: a player on the BASS library; 1: on the FMOD library;
// other kinds give null. The
// caller owns the player. Throws a reride::Exception when the sound library
// cannot be loaded.
MusicPlayer* CreateMusicPlayer(int kind);

// For the players: the whole named file (package member or plain file) in
// memory, or null when it cannot be read. The caller owns the stream.
reride::MemoryStream* ReadMusicFile(const char* name);

} // namespace vantor
