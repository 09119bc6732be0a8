// A demo's music on the FMOD sound library, which is opened by name
// ("fmod.dll") the first time a player is made and stays loaded for the rest
// of the process, shared by every later player. Its calls are found by their
// decorated export names ("_FSOUND_Init@12").
#pragma once

#include <cstdint>

#include "MusicPlayer.h"
#include "reride/MemoryStream.h"

struct FMUSIC_MODULE;
struct FSOUND_STREAM;

namespace vantor {

class MusicPlayer_FMOD : public MusicPlayer {
public:
    // Throws a reride::Exception when the sound library or one of its calls
    // cannot be found.
    MusicPlayer_FMOD();
    // Frees the song and closes the whole sound output.
    ~MusicPlayer_FMOD() override;

    // 44100 Hz on the default output, mixer and driver; with showDialog, on
    // whatever the user picks in the FMOD dialog.
    bool Init(bool showDialog) override;
    // fromPackage is not needed: package members are read as bytes anyway.
    bool Load(const reride::String& name, bool fromPackage) override;
    bool Play() override;
    void Stop() override;

private:
    reride::MemoryStream* memory_ = nullptr; // the file's bytes, kept while it plays
    FMUSIC_MODULE* song_ = nullptr;
    FSOUND_STREAM* stream_ = nullptr;
    bool isModule_ = true;
};

} // namespace vantor
