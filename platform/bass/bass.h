// The sound library: module music and sample streams mixed to the sound
// output, called the way the player and the demos call it. Built on
// libopenmpt (modules), libsndfile (streams) and SDL2 audio; mixing runs on
// SDL's audio thread and every call here is synchronised with it.
//
// Flags have names below (the numbers are the interface). Modules never
// loop: one that has played to its end stops and is reported inactive.
//   Devices: -1 the system's default output, n >= 0 the n-th entry of
//   BASS_GetDeviceDescription: 0 "No sound" (everything plays, in real
//   time, and nothing is heard), then SDL's playback devices from 1 on;
//   -2 no sound as well.
//
// Positions of modules are the pattern order in the low 16 bits and the row
// in the high 16 bits; of streams, sample frames. Volume is in percent
// (0 to 100) for the whole output.
#pragma once

#include <cstdint>

#ifdef QM_BASS_BUILD
#define QM_BASS_API extern "C" __attribute__((visibility("default")))
#else
#define QM_BASS_API extern "C"
#endif

using HMUSIC = uint32_t;
using HSTREAM = uint32_t;
using HCHANNEL = uint32_t;
using BOOL32 = int;

// Channel activity.
constexpr uint32_t BASS_ACTIVE_STOPPED = 0;
constexpr uint32_t BASS_ACTIVE_PLAYING = 1;
constexpr uint32_t BASS_ACTIVE_STALLED = 2;
constexpr uint32_t BASS_ACTIVE_PAUSED = 3;

// Devices.
// BASS_Init flags. The player asks for both (80 = 0x50), the demos for
// 16-bit output only.
constexpr uint32_t BASS_INIT_INT16 = 0x10; // 16-bit stereo output at the requested rate
// Short output buffer (about 23 ms) for prompt reaction to play/stop/seek;
// otherwise about 93 ms.
constexpr uint32_t BASS_INIT_SHORT_BUFFER = 0x40;

// BASS_MusicLoad flags. The player asks for both (257 = 0x101), the demos
// for volume ramping only.
// High-quality interpolation (windowed sinc) instead of the format's default.
constexpr uint32_t BASS_MUSIC_SINC_INTERPOLATION = 0x001;
// Volume ramping, so volume and note changes do not click.
constexpr uint32_t BASS_MUSIC_VOLUME_RAMPING = 0x100;
// Nearest sample, no interpolation at all; wins over the sinc.
constexpr uint32_t BASS_MUSIC_NO_INTERPOLATION = 0x10000;
// BASS_MusicPlayEx: keep the module's flags.
constexpr int BASS_MUSIC_KEEP_FLAGS = -1;

// BASS_StreamCreateFile flag: decode the whole stream into memory when it is
// created, so playback never waits on decoding.
constexpr uint32_t BASS_STREAM_DECODE_ALL = 0x20000;

constexpr int BASS_DEVICE_DEFAULT = -1;
constexpr int BASS_DEVICE_NOSOUND = -2;

// Error codes (BASS_ErrorGetCode).
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;      // not enough memory for the data
constexpr int BASS_ERROR_INIT = 8;     // not initialised
constexpr int BASS_ERROR_ALREADY = 14; // already initialised
constexpr int BASS_ERROR_HANDLE = 5;   // no such handle
constexpr int BASS_ERROR_FORMAT = 6;   // data not understood
constexpr int BASS_ERROR_POSITION = 7; // position outside the music
constexpr int BASS_ERROR_DEVICE = 23;  // no such device
constexpr int BASS_ERROR_FILEOPEN = 2; // file cannot be opened
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_NOPLAY = 24;   // channel is not playing (pause) or paused (resume)

// Output.
QM_BASS_API BOOL32 BASS_Init(int device, uint32_t rate, uint32_t flags, void* window);
QM_BASS_API BOOL32 BASS_Start();
QM_BASS_API BOOL32 BASS_Stop();
QM_BASS_API void BASS_Free();
QM_BASS_API BOOL32 BASS_SetVolume(uint32_t volume);
// -1 before BASS_Init.
QM_BASS_API int BASS_GetVolume();
// The name of output device n ("No sound" for 0), or null past the last one.
QM_BASS_API const char* BASS_GetDeviceDescription(int device);
QM_BASS_API int BASS_ErrorGetCode();

// Modules. With fromMemory the library copies `length` bytes of `file` (a
// pointer to the data) from `offset`; else `file` is a file name (length 0:
// to its end). Loading works before BASS_Init too; playing needs the output.
QM_BASS_API HMUSIC BASS_MusicLoad(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length,
                                  uint32_t flags);
QM_BASS_API void BASS_MusicFree(HMUSIC handle);
// Continues from the module's position; one that has played to its end
// starts again from order 0 in its initial state.
QM_BASS_API BOOL32 BASS_MusicPlay(HMUSIC handle);
// Plays from a position (order | row << 16); flags BASS_MUSIC_KEEP_FLAGS
// keeps the module's flags; reset restores the module's initial tempo, speed and channel state
// (without it, the tempo and speed in effect are kept).
QM_BASS_API BOOL32 BASS_MusicPlayEx(HMUSIC handle, uint32_t position, int flags, BOOL32 reset);

// Streams (wav, ogg, mp3, flac through libsndfile).
QM_BASS_API HSTREAM BASS_StreamCreateFile(BOOL32 fromMemory, const void* file, uint32_t offset, uint32_t length,
                                          uint32_t flags);
// flush starts from the beginning, as does playing a stream that has ended;
// no play flags are defined.
QM_BASS_API BOOL32 BASS_StreamPlay(HSTREAM handle, BOOL32 flush, uint32_t flags);
QM_BASS_API void BASS_StreamFree(HSTREAM handle);

// Channels: music and streams alike.
// Stop keeps the position, like a pause that is reported stopped.
QM_BASS_API BOOL32 BASS_ChannelStop(HCHANNEL handle);
QM_BASS_API BOOL32 BASS_ChannelPause(HCHANNEL handle);
QM_BASS_API BOOL32 BASS_ChannelResume(HCHANNEL handle);
QM_BASS_API uint32_t BASS_ChannelIsActive(HCHANNEL handle);
// 0xFFFFFFFF for a handle that does not exist.
QM_BASS_API uint32_t BASS_ChannelGetPosition(HCHANNEL handle);
// Seconds of sound the output has taken from the channel since it was made
// (jumps do not change it); -1 for a handle that does not exist.
QM_BASS_API double BASS_ChannelGetPlayed(HCHANNEL handle);
QM_BASS_API BOOL32 BASS_ChannelSetPosition(HCHANNEL handle, uint32_t position);
