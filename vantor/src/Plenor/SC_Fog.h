// The scene's fog: off, or a mode with animated parameters and colour. The
// "fog " chunk, whose chunk header is its element header. In the file bit 3
// of the flags says "per vertex"; in memory the mode's bit 8 says "per pixel",
// so the bit is turned over on the way in and out.
#pragma once

#include "AnimationTrack.h"
#include "SC_Element.h"

namespace plenor {

class SC_Fog : public SC_Element {
public:
    bool Load(reride::Stream& stream) override;
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    // The flags word the file stores for the fog as it stands.
    uint32_t FileFlags() const;

    void Update(uint32_t frame);
    // Sets and enables the fog, or switches it off.
    void Apply();

    bool active = false;
    vantor::AnimationTrack params{vantor::Vector3, "params"};
    vantor::AnimationTrack color{vantor::Vector4, "color"};
    Fog fog{1, 0, {0.0f, 0.0f, 0.0f}};
};

} // namespace plenor
