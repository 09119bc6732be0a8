// The sound library's calls, opened by name ("bass.dll", beside the program)
// on first use and kept for the life of the process, so that a program that
// plays through the FMOD library never opens it. The demos' music player and
// qmdemo's timeline share this one table.
#pragma once

#include "bass/bass.h"

namespace reride {
class Plugin;
}

namespace vantor {

struct BassLibrary {
    BassLibrary();

    // Every call below was found.
    bool Complete() const;

    reride::Plugin* plugin = nullptr; // never released
    decltype(&BASS_Free) Free = nullptr;
    decltype(&BASS_GetDeviceDescription) GetDeviceDescription = nullptr;
    decltype(&BASS_Init) Init = nullptr;
    decltype(&BASS_Start) Start = nullptr;
    decltype(&BASS_Stop) Stop = nullptr;
    decltype(&BASS_MusicLoad) MusicLoad = nullptr;
    decltype(&BASS_MusicFree) MusicFree = nullptr;
    decltype(&BASS_MusicPlay) MusicPlay = nullptr;
    decltype(&BASS_MusicPlayEx) MusicPlayEx = nullptr;
    decltype(&BASS_StreamCreateFile) StreamCreateFile = nullptr;
    decltype(&BASS_StreamFree) StreamFree = nullptr;
    decltype(&BASS_StreamPlay) StreamPlay = nullptr;
    decltype(&BASS_ChannelStop) ChannelStop = nullptr;
    decltype(&BASS_ChannelPause) ChannelPause = nullptr;
    decltype(&BASS_ChannelResume) ChannelResume = nullptr;
    decltype(&BASS_ChannelGetPosition) ChannelGetPosition = nullptr;
    decltype(&BASS_ChannelSetPosition) ChannelSetPosition = nullptr;
};

// The process's one table, opened on first use.
BassLibrary& Bass();

} // namespace vantor
