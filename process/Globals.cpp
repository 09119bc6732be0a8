/*
 * Defines the process-wide objects with their start values: the pointers are null at first, which
 * FrameTicks and FrameSeconds test for.
 */
#include "Globals.h"

CReceiver* g_states[kStateCount] = {};
int g_stateIndex = kStateIntro;
bool g_skipIntro = false;
reride::Config* g_settings = nullptr;
SDL_Window* g_window = nullptr;
int g_screenWidth = 640;
int g_screenHeight = 480;
char g_rendererName[kRendererNameSize] = "voDuzOR7";
CTimer* g_timer = nullptr;
CDirectInput* g_input = nullptr;
CMusic* g_music = nullptr;
CJukebox* g_jukebox = nullptr;
