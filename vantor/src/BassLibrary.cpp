/*
 * Fills a table of function pointers by looking up each BASS call by name while the table is
 * constructed. Bass() builds the one shared table on its first call, and Complete() tells whether
 * all the pointers were filled.
 */
#include "BassLibrary.h"

#include "reride/Plugin.h"

namespace vantor {

BassLibrary::BassLibrary() : plugin(new reride::Plugin("bass.dll", true))
{
    // The string must name the same function as the member: the compiler cannot notice a mismatch.
    plugin->GetAddress(Free, "BASS_Free");
    plugin->GetAddress(GetDeviceDescription, "BASS_GetDeviceDescription");
    plugin->GetAddress(Init, "BASS_Init");
    plugin->GetAddress(Start, "BASS_Start");
    plugin->GetAddress(Stop, "BASS_Stop");
    plugin->GetAddress(MusicLoad, "BASS_MusicLoad");
    plugin->GetAddress(MusicFree, "BASS_MusicFree");
    plugin->GetAddress(MusicPlay, "BASS_MusicPlay");
    plugin->GetAddress(MusicPlayEx, "BASS_MusicPlayEx");
    plugin->GetAddress(StreamCreateFile, "BASS_StreamCreateFile");
    plugin->GetAddress(StreamFree, "BASS_StreamFree");
    plugin->GetAddress(StreamPlay, "BASS_StreamPlay");
    plugin->GetAddress(ChannelStop, "BASS_ChannelStop");
    plugin->GetAddress(ChannelPause, "BASS_ChannelPause");
    plugin->GetAddress(ChannelResume, "BASS_ChannelResume");
    plugin->GetAddress(ChannelGetPosition, "BASS_ChannelGetPosition");
    plugin->GetAddress(ChannelSetPosition, "BASS_ChannelSetPosition");
}

bool BassLibrary::Complete() const
{
    return Free && GetDeviceDescription && Init && Start && Stop && MusicLoad && MusicFree && MusicPlay &&
           MusicPlayEx && StreamCreateFile && StreamFree && StreamPlay && ChannelStop && ChannelPause &&
           ChannelResume && ChannelGetPosition && ChannelSetPosition;
}

BassLibrary& Bass()
{
    // A local static is built once, on the first call, even when several threads arrive together.
    static BassLibrary library;
    return library;
}

} // namespace vantor
