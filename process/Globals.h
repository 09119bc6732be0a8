// The player's process-wide objects, created by Window::DoInitialization and
// reachable from every state.
#pragma once

#include "reride/Config.h"

class CReceiver;
class CTimer;
class CDirectInput;
class CMusic;
class CJukebox;
struct SDL_Window;

constexpr int kStateIntro = 0;
constexpr int kStateJukebox = 1;
constexpr int kStateOutro = 2;
constexpr int kStateCount = 3;

constexpr int kRendererNameSize = 60; // 59 characters and the terminating zero

extern CReceiver* g_states[kStateCount];
extern int g_stateIndex;
extern bool g_skipIntro;
extern reride::Config* g_settings;
extern SDL_Window* g_window;
extern int g_screenWidth;
extern int g_screenHeight;
extern char g_rendererName[kRendererNameSize];
extern CTimer* g_timer;
extern CDirectInput* g_input;
extern CMusic* g_music;
extern CJukebox* g_jukebox;
