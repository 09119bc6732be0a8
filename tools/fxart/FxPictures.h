// The set of effect pictures the package carries - the rising bubbles in
// several sizes and the rippling background - drawn and written to files
// under the names the player's settings refer to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fxart {

// Bubble side lengths in pixels, smallest first; bubbleN.png has the N-th.
const std::vector<int>& BubbleSizes();
constexpr int kBackgroundWidth = 640;
constexpr int kBackgroundHeight = 480;

// Draws every picture into the (existing) directory and returns the file
// names written, the bubbles first. The bytes are the same on every run.
// Throws reride::Exception when a file cannot be written.
std::vector<std::string> WriteFxPictures(const std::filesystem::path& directory);

} // namespace fxart
