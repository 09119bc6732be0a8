/*
 * Provides C-linkage versions of the BASS functions that play no sound. Calls that change
 * something are mostly written as text lines into one shared FakeBass, while plain queries answer
 * from its fields without a line. A test sets those fields, runs the player code and then searches
 * the lines. The object lives as long as the process, so a test that needs a clean start calls
 * Reset() first.
 */
#include "support/FakeBass.h"

#include <cstdarg>
#include <cstdio>

namespace qmtest {

FakeBass& Bass()
{
    static FakeBass bass;
    return bass;
}

// Counts lines that start with the prefix. "BASS_MusicPlay" also matches BASS_MusicPlayEx lines,
// so add the bracket, "BASS_MusicPlay(", to count one function.
size_t FakeBass::Count(const std::string& prefix) const
{
    size_t n = 0;
    for (const std::string& call : calls)
        n += call.compare(0, prefix.size(), prefix) == 0;
    return n;
}

} // namespace qmtest

using qmtest::Bass;

namespace {

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...)
{
    // vsnprintf() cuts a longer line at 255 characters instead of overrunning the buffer.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Bass().calls.emplace_back(line);
}

} // namespace

extern "C" {

BOOL32 BASS_Init(int device, uint32_t rate, uint32_t flags, void*)
{
    Say("BASS_Init(%d, %u, %u)", device, rate, flags);
    return Bass().initResult;
}
BOOL32 BASS_Start()
{
    Say("BASS_Start()");
    return true;
}
BOOL32 BASS_Stop()
{
    Say("BASS_Stop()");
    return true;
}
void BASS_Free()
{
    Say("BASS_Free()");
}
BOOL32 BASS_SetVolume(uint32_t volume)
{
    Say("BASS_SetVolume(%u)", volume);
    Bass().volume = static_cast<int>(volume);
    return true;
}
int BASS_GetVolume()
{
    return Bass().volume;
}
const char* BASS_GetDeviceDescription(int device)
{
    // Only device 0 exists, so a caller that counts up until null finds one output.
    return device == 0 ? "Fake output" : nullptr;
}
int BASS_ErrorGetCode()
{
    return 0;
}
HMUSIC BASS_MusicLoad(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length, uint32_t flags)
{
    Say("BASS_MusicLoad(%d, %u, %u, %u)", fromMemory, offset, length, flags);
    const auto* bytes = static_cast<const uint8_t*>(file);
    // Copied before the refusal check, so lastLoaded also shows data that was turned down.
    Bass().lastLoaded.assign(bytes + offset, bytes + offset + length);
    const std::string& refuse = Bass().refusePrefix;
    // The length test comes first so that a short block is not read past its end. Data starting
    // with "BAD" gets 0, and handles start at 1, so 0 stays free to mean failure.
    if (length >= refuse.size() && std::string(bytes + offset, bytes + offset + refuse.size()) == refuse)
        return 0;
    return Bass().nextHandle++;
}
void BASS_MusicFree(HMUSIC handle)
{
    Say("BASS_MusicFree(%u)", handle);
}
BOOL32 BASS_MusicPlay(HMUSIC handle)
{
    Say("BASS_MusicPlay(%u)", handle);
    return true;
}
BOOL32 BASS_MusicPlayEx(HMUSIC handle, uint32_t position, int flags, BOOL32 reset)
{
    Say("BASS_MusicPlayEx(%u, %u, %d, %d)", handle, position, flags, reset);
    Bass().position = position;
    return true;
}
HSTREAM BASS_StreamCreateFile(BOOL32, const void*, uint32_t, uint32_t, uint32_t)
{
    Say("BASS_StreamCreateFile()");
    return 0;
}
BOOL32 BASS_StreamPlay(HSTREAM handle, BOOL32, uint32_t)
{
    Say("BASS_StreamPlay(%u)", handle);
    return false;
}
void BASS_StreamFree(HSTREAM) {}
BOOL32 BASS_ChannelStop(HCHANNEL handle)
{
    Say("BASS_ChannelStop(%u)", handle);
    return true;
}
BOOL32 BASS_ChannelPause(HCHANNEL handle)
{
    Say("BASS_ChannelPause(%u)", handle);
    return true;
}
BOOL32 BASS_ChannelResume(HCHANNEL handle)
{
    Say("BASS_ChannelResume(%u)", handle);
    return true;
}
uint32_t BASS_ChannelIsActive(HCHANNEL)
{
    return Bass().active;
}
uint32_t BASS_ChannelGetPosition(HCHANNEL)
{
    return Bass().position;
}
double BASS_ChannelGetPlayed(HCHANNEL)
{
    return Bass().played;
}
BOOL32 BASS_ChannelSetPosition(HCHANNEL handle, uint32_t position)
{
    Say("BASS_ChannelSetPosition(%u, 0x%X)", handle, position);
    // The upper 16 bits are the row. With lastRow 63, position 0x00400002 asks for row 64 of order
    // 2 and is refused; the call is logged but the old position stays.
    if ((position >> 16) > Bass().lastRow)
        return false;
    Bass().position = position;
    return true;
}

} // extern "C"
