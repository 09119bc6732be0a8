// The player's one window: reads the settings, opens itself, loads the
// renderer plug-in and its device, shows the loading picture, creates the
// process-wide objects and runs one step of the current state per turn,
// paced to the display's refresh rate (or `maxfps`). While nobody can see the
// window the states go on without drawing, at the display's rate.
#pragma once

#include "reride/FramePacer.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"

class CEngine;
class Device3D;

class Window : public reride::WindowBase {
public:
    // Does everything up to the first state step; throws a reride::Exception
    // on failure.
    Window();
    ~Window() override;

    bool OnFrame() override;
    void OnRefresh() override;
    void OnSize(int width, int height) override;
    void OnKey(int code, bool released) override;
    void OnActivate(bool active) override;
    void OnClose() override;

    // Gives the screen back after a fatal error: releases the device.
    void ReleaseDevice();
    Device3D* GetDevice() const { return device_; }
    // The jukebox state, owned by the state table like the others.
    CEngine& GetJukebox() const { return *jukebox_; }

private:
    void DoInitialization();
    void ShowLoadingPicture();
    void Shutdown();

    Device3D* device_ = nullptr;
    CEngine* jukebox_ = nullptr; // g_states[kStateJukebox]
    reride::Plugin* renderer_ = nullptr;
    bool quit_ = false;
    reride::FramePacer pacer_;
    int drawRate_ = 0;   // frames a second while drawn; 0 unlimited
    int restRate_ = 0;   // steps a second while hidden
};
