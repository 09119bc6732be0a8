// Fuzz target: modules loaded from memory by the sound library. Loading
// needs no output (the library accepts loads before BASS_Init), so nothing
// plays here; whatever loads must take only the positions it can reach,
// report back the one it took, and be gone once freed.
#include <cstdint>
#include <cstdlib>

#include "bass/bass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const HMUSIC music = BASS_MusicLoad(1, data, 0, static_cast<uint32_t>(size), 0x101);
    if (!music) {
        if (BASS_ErrorGetCode() != (size == 0 ? BASS_ERROR_ILLPARAM : BASS_ERROR_FORMAT))
            std::abort();
        return 0;
    }
    if (BASS_ChannelGetPosition(music) != 0)
        std::abort();
    // Positions near the start, and some taken from the input itself.
    uint32_t targets[] = {0, 1, 1u << 16, 63u << 16, 0xFFFFFFFFu, 0, 0};
    for (size_t i = 0; i < 8 && i < size; ++i)
        targets[5 + i / 4] = targets[5 + i / 4] << 8 | data[i];
    for (uint32_t target : targets) {
        const BOOL32 moved = BASS_ChannelSetPosition(music, target);
        if (moved && BASS_ChannelGetPosition(music) != target)
            std::abort();
        if (!moved && BASS_ErrorGetCode() != BASS_ERROR_POSITION)
            std::abort();
    }
    BASS_MusicFree(music);
    if (BASS_ChannelGetPosition(music) != 0xFFFFFFFFu)
        std::abort();
    return 0;
}
