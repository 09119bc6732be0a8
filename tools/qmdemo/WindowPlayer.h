// qmdemo's window: the demo played with its music under the timeline's keys,
// an overlay line on F1, and with --watch the demo loaded again whenever its
// script or a file it names changes, continuing at the same demo time.
//
// The window and its device come from a demo made of the script's CONFIG
// alone and live for the whole run, so a reload keeps them (and the window's
// place on the screen); the scene objects live in the LiveDemo.
#pragma once

#include "LogEcho.h"
#include "Options.h"
#include "reride/Xml.h"

namespace qmdemo {

// Plays until the end time (with --watch: until the window is closed) or
// Escape. `config` is the script's CONFIG element as the tool completed it.
// Returns the exit status.
int PlayInWindow(const Options& options, const reride::TiXmlElement& config, LogEcho& echo);

} // namespace qmdemo
