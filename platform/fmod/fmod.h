// The sound library with the FMOD calls: module music and sample streams
// played through the same sound engine as the library with the BASS calls
// (libopenmpt, libsndfile, SDL2 audio). Only what the demos call is here.
//
// Outputs (FSOUND_SetOutput, before FSOUND_Init):
//   0  FSOUND_OUTPUT_NOSOUND  no sound: everything plays in real time and
//                             nothing is heard
//   1  FSOUND_OUTPUT_DEFAULT  SDL's own choice of audio driver (honours
//                             SDL_AUDIODRIVER); the output used until one is set
//   2 + i                     SDL's audio driver i, as SDL lists them
//                             ("pulseaudio", "alsa", "dummy", ...)
//   FSOUND_GetOutputName names each; it is null past the last output.
//
// Drivers (FSOUND_SetDriver, before FSOUND_Init) are the chosen output's
// playback devices, numbered from 0 as FSOUND_GetDriverName lists them. The
// no-sound output has the one driver "No sound". An output whose audio
// driver cannot start on this machine lists none; driver 0 of an output
// that lists none is its default device.
//
// Mixers (FSOUND_SetMixer) choose how modules loaded afterwards are
// interpolated:
//   0  FSOUND_MIXER_AUTODETECT          the best: 8-tap windowed sinc
//   1  FSOUND_MIXER_BLENDMODE           no interpolation
//   2  FSOUND_MIXER_MMXP5               no interpolation
//   3  FSOUND_MIXER_MMXP6               no interpolation
//   4  FSOUND_MIXER_QUALITY_AUTODETECT  the best: 8-tap windowed sinc
//   5  FSOUND_MIXER_QUALITY_FPU         linear interpolation
//   6  FSOUND_MIXER_QUALITY_MMXP5       linear interpolation
//   7  FSOUND_MIXER_QUALITY_MMXP6       linear interpolation
// Modules always ramp volume changes, so notes do not click.
//
// FSOUND_Init (rate, channels, flags): 16-bit stereo at a rate from 8000 to
// 192000 Hz; at least one channel; no flags are defined. Songs never loop:
// one that has played to its end stops.
//
// FSOUND_Stream_OpenFile modes:
//   0x1000  FSOUND_DECODEALL   decode the whole stream when it is opened, so
//                              playback never waits on decoding
//   0x8000  FSOUND_LOADMEMORY  the name is a pointer to `size` bytes of the
//                              file (copied); otherwise it is a file name and
//                              `size` is ignored
//
// Handles are opaque pointers and never dereferenced by the caller. Every
// call is synchronised with the mixing thread.
#pragma once

#include <cstdint>

#ifdef QM_FMOD_BUILD
#define QM_FMOD_API extern "C" __attribute__((visibility("default")))
#else
#define QM_FMOD_API extern "C"
#endif

struct FMUSIC_MODULE;
struct FSOUND_STREAM;

using FSOUND_BOOL = signed char;

constexpr int FSOUND_OUTPUT_NOSOUND = 0;
constexpr int FSOUND_OUTPUT_DEFAULT = 1;

constexpr int FSOUND_MIXER_AUTODETECT = 0;
constexpr int FSOUND_MIXER_BLENDMODE = 1;
constexpr int FSOUND_MIXER_MMXP5 = 2;
constexpr int FSOUND_MIXER_MMXP6 = 3;
constexpr int FSOUND_MIXER_QUALITY_AUTODETECT = 4;
constexpr int FSOUND_MIXER_QUALITY_FPU = 5;
constexpr int FSOUND_MIXER_QUALITY_MMXP5 = 6;
constexpr int FSOUND_MIXER_QUALITY_MMXP6 = 7;

constexpr unsigned FSOUND_DECODEALL = 0x1000;
constexpr unsigned FSOUND_LOADMEMORY = 0x8000;

// Stream_Play's channel: any free one.
constexpr int FSOUND_FREE = -1;

// Set up before FSOUND_Init; false once it has run, or for an unknown code.
QM_FMOD_API FSOUND_BOOL FSOUND_SetOutput(int output);
QM_FMOD_API FSOUND_BOOL FSOUND_SetDriver(int driver);
// Any time; takes effect for modules loaded afterwards.
QM_FMOD_API FSOUND_BOOL FSOUND_SetMixer(int mixer);
QM_FMOD_API int FSOUND_GetOutput();
QM_FMOD_API int FSOUND_GetDriver();
QM_FMOD_API int FSOUND_GetMixer();
// This library's own: the name of output `output`, or null past the last.
QM_FMOD_API const char* FSOUND_GetOutputName(int output);
// The chosen output's drivers; names stay valid until the output changes.
QM_FMOD_API int FSOUND_GetNumDrivers();
QM_FMOD_API const char* FSOUND_GetDriverName(int driver);

QM_FMOD_API FSOUND_BOOL FSOUND_Init(int rate, int channels, unsigned flags);
// Stops and frees every song and stream and closes the output.
QM_FMOD_API void FSOUND_Close();
// The mixing rate; 0 before FSOUND_Init.
QM_FMOD_API int FSOUND_GetOutputRate();

// Songs (tracker modules), copied from `length` bytes at `data`.
QM_FMOD_API FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length);
QM_FMOD_API FSOUND_BOOL FMUSIC_FreeSong(FMUSIC_MODULE* song);
// Plays from the start, with the song's initial tempo and speed.
QM_FMOD_API FSOUND_BOOL FMUSIC_PlaySong(FMUSIC_MODULE* song);
QM_FMOD_API FSOUND_BOOL FMUSIC_StopSong(FMUSIC_MODULE* song);

// Sample streams (wav, ogg, flac, mp3).
QM_FMOD_API FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int size);
// The channel it plays on, or -1. A stream that has ended starts again.
QM_FMOD_API int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
// Stops and goes back to the start.
QM_FMOD_API FSOUND_BOOL FSOUND_Stream_Stop(FSOUND_STREAM* stream);
