// Loading the demo an intro or outro state plays: the script read whole from
// the package and handed to the demo player, which draws on the player's own
// device with a music player that leaves the music to the jukebox.
#pragma once

#include "DemoBase.h"

class Device3D;

// Reads and loads the named script into demo. False when the script is
// missing, is not XML, has no DEMO element or the demo player refuses it;
// the state then skips its demo. Errors inside the demo (a picture or scene
// it cannot read) still throw.
bool LoadDemoScript(vantor::DemoBase& demo, Device3D* device, vantor::MusicPlayer* music, const char* name);
