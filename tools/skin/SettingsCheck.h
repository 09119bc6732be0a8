// Checks a skin description against the pictures drawn for it, with the
// player's own rules: every picture it names exists, each font scans to its
// charset, texts fit their areas and lie on dark glass, keys stay on screen
// and on the panel, no pixel is drawn pink. The finer pictures beside those
// it names (name@2x.png, name@3x.png) must be exactly that many times the
// size and keep their key; finer font strips that many times as high, with
// the same glyphs, each that many times as wide give or take a pixel. Catches a hand edit of the file that no longer
// matches the pictures, or pictures that no longer match it.
#pragma once

#include <string>
#include <vector>

#include "skin/DescriptionFile.h"

namespace skin {

// What is wrong, one line each; empty when nothing is.
std::vector<std::string> CheckDescription(const SkinDescription& skin, const std::string& directory);
// Reads the file first; its faults are reported the same way.
std::vector<std::string> CheckSettingsFile(const std::string& settingsPath, const std::string& directory);

} // namespace skin
