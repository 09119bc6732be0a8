// The outro: fifteen seconds of credits rolling up over the scene (every
// song of the play list with its author, as the jukebox settings give them),
// then the emblem, the name and a thank-you, and a fade into the night as
// the player ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoFonts.h"
#include "DiscScene.h"
#include "PlayList.h"

namespace introart {

// The outro lasts 15 s whatever the script says; the script runs a little
// longer so its last frame is never the scene's time 0.
constexpr uint32_t kOutroEnd = 15500;

DemoTexts OutroTexts(const std::vector<SongCredit>& songs);
std::string WriteOutroScript(const std::vector<SongCredit>& songs, const DemoFonts& fonts,
                             const std::string& packageDirectory);
SceneShot OutroShot(const std::string& packageDirectory);

} // namespace introart
