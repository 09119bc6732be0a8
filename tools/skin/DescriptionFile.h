// The skin description (settings.xml) as the skin tools see it: the player's
// own reading of the file, with picture names relative to the package, and
// the parts the tools need besides (every section the skin draws, both
// pictures of each key, each font's character set) checked. Used to check
// the file against the pictures and to preview the screen it describes.
#pragma once

#include <string>
#include <vector>

#include "SkinDescription.h"

namespace skin {

using skinxml::ButtonEntry;
using skinxml::FontEntry;
using skinxml::IndicatorEntry;
using skinxml::KnobSection;
using skinxml::SkinDescription;
using skinxml::TextLine;
using skinxml::TextPage;
using skinxml::TextSection;

// "res.pak/knob_00.png" -> "knob_00.png"; other names unchanged.
std::string PackageMember(const std::string& name);

// Reads the file; false with the reasons added to `problems` when it cannot
// be read or a section is missing or malformed. The reasons give the place
// in the file, not the file's name.
bool ReadSkinDescription(const std::string& path, SkinDescription& out, std::vector<std::string>& problems);

} // namespace skin
