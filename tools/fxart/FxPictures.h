// The set of effect pictures the package carries - the rising bubbles in
// several sizes and the rippling background - drawn and written to files
// under the names the player's settings refer to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fxart {

// Bubble side lengths in pixels, smallest first; bubbleN.png has the N-th.
// Beside each, bubbleN@2x.png and bubbleN@3x.png are the same bubble at two
// and three times the size, drawn finer, for denser screens.
const std::vector<int>& BubbleSizes();
std::string FinerBubbleFile(size_t n, int zoom);
constexpr int kBackgroundWidth = 640;
constexpr int kBackgroundHeight = 480;

// Draws every picture into the (existing) directory and returns the file
// names written: the bubbles first, then their finer variants, then the
// background. The bytes are the same on every run.
// Throws reride::Exception when a file cannot be written.
std::vector<std::string> WriteFxPictures(const std::filesystem::path& directory);

} // namespace fxart
