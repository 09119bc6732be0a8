// The intro: written from song 1's timing, so every cut falls on a pattern
// boundary and the end meets the hand-over to the jukebox.
//
//   order 0  the lattice and the emblem fade in out of the night
//   order 1  cut to the scene; the emblem sinks into it
//   order 2  the name, "Quillomere", in the loading picture's gold
//   order 3  "MUSIC DISK" beneath it
//   order 4  the name leaves; a line about the songs
//   order 5  a line about how the disk was made
//   order 6  the theme: a flash and a cut to the low camera, the emblem in
//            the corner, the name at the top, the song's title below; its
//            last bar fades to night, and at row 127 the jukebox takes over
#pragma once

#include <cstdint>
#include <string>

#include "DemoFonts.h"
#include "DiscScene.h"
#include "SongClock.h"

namespace introart {

struct IntroPlan {
    uint32_t sceneStart = 0; // order 1
    uint32_t handOver = 0;   // order 6, row 127
    uint32_t endFrame = 0;   // a little after the hand-over
};

IntroPlan PlanIntro(const SongClock& clock);
DemoTexts IntroTexts(const std::string& songTitle);
std::string WriteIntroScript(const SongClock& clock, const std::string& songTitle, const DemoFonts& fonts,
                             const std::string& packageDirectory);
// The scene's camera moves, cut to the same orders.
SceneShot IntroShot(const SongClock& clock, const std::string& packageDirectory);

} // namespace introart
