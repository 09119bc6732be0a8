/*
 * Chooses the sound library behind a demo's music and gives the players two shared helpers, a name
 * test that tells streams from modules and a reader for whole files.
 */
#include "MusicPlayer.h"

#include <cctype>
#include <cstring>
#include <string>

#include "MusicPlayerBass.h"
#include "MusicPlayerFmod.h"
#include "reride/Exception.h"

namespace vantor {

bool IsStreamFile(const char* name)
{
    if (!name)
        return false;
    std::string lower(name, strnlen(name, 255));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* extension : {".mp3", ".mp2", ".wav", ".ogg"})
        if (lower.find(extension) != std::string::npos)
            return true;
    return false;
}

reride::MemoryStream* ReadMusicFile(const char* name)
{
    // An unreadable file becomes null here, so a player's Load can return false instead of passing
    // the exception on.
    try {
        return new reride::MemoryStream(name);
    } catch (const reride::Exception&) {
        return nullptr;
    }
}

MusicPlayer* CreateMusicPlayer(int kind)
{
    switch (kind) {
    case 0:
    case -1:
        return new MusicPlayer_BASS();
    case 1:
        return new MusicPlayer_FMOD();
    default:
        return nullptr;
    }
}

} // namespace vantor
