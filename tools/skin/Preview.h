// The screen a skin description and its pictures make, put together the way
// the player does it - background, keyed panel and parts, texts over black,
// glass blended on top - with a song playing and the pointer on a key. For
// judging the skin by eye without running the player.
#pragma once

#include <string>

#include "skin/GlyphStrip.h"
#include "skin/DescriptionFile.h"

namespace skin {

// The pictures are read from `directory`. Throws a reride::Exception when
// one cannot be read.
RgbaPicture ComposePreview(const SkinDescription& skin, const std::string& directory);

} // namespace skin
