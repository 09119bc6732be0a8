// A demo's music on the BASS sound library, which is opened by name
// ("bass.dll") the first time a player is made and stays loaded for the rest
// of the process, shared by every later player.
#pragma once

#include <cstdint>

#include "MusicPlayer.h"
#include "reride/MemoryStream.h"

namespace vantor {

class MusicPlayer_BASS : public MusicPlayer {
public:
    // Throws a reride::Exception when the sound library or its BASS_Init
    // cannot be found.
    MusicPlayer_BASS();
    // Stops and frees the whole sound output.
    ~MusicPlayer_BASS() override;

    // Default device at 44100 Hz, or the user's choice in the BASS dialog
    // when showDialog is set, falling back to no sound at 44100 Hz when that
    // device cannot be opened.
    bool Init(bool showDialog) override;
    bool Load(const reride::String& name, bool fromPackage) override;
    bool Play() override;
    // Stops the whole output.
    void Stop() override;

private:
    bool LoadStream(const reride::String& name, bool fromPackage);
    bool LoadModule(const reride::String& name);

    reride::MemoryStream* memory_ = nullptr; // a stream's bytes, kept while it plays
    uint32_t module_ = 0;
    uint32_t stream_ = 0;
    bool isModule_ = true;
};

} // namespace vantor
