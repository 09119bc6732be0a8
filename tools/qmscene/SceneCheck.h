// The checks of `qmscene check`: walks a scene file chunk by chunk with the
// elements' own readers and reports every item the player would refuse,
// skip or draw wrongly, each with the element's name and its file offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reride/Stream.h"

namespace qmscene {

struct Finding {
    uint32_t offset;     // of the element's (or chunk's) header
    std::string element; // kind and name, for example "object \"wheel\""
    std::string message;
};

// What the elements report while they are read becomes the messages of the
// items that failed.
std::vector<Finding> CheckScene(reride::Stream& stream);

} // namespace qmscene
