// An animated light: its colour, position and target as tracks, the rest
// fixed, handed to one of the device's eight light slots every frame. A
// "lght" element of the "lits" chunk.
#pragma once

#include "AnimationTrack.h"
#include "SC_Element.h"

namespace plenor {

class SC_Light : public SC_Element {
public:
    bool Load(reride::Stream& stream) override;
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    // Evaluates the tracks; the direction follows position and target.
    void Update(uint32_t frame);
    // Sets the light on the slot and switches it on; a negative slot means
    // the light's id.
    void Apply(int slot);

    vantor::AnimationTrack diffuse{vantor::Vector4, "diffuse"};
    vantor::AnimationTrack position{vantor::Vector3, "position"};
    vantor::AnimationTrack target{vantor::Vector3, "target"};
    // The record for the device; type, ambient, specular, attenuation and
    // the cone angles are the file's fields.
    Light light{0, 0xFF333333u, 0xFFCCCCCCu, 0xFFCCCCCCu, {1.0f, 0.0f, 0.0f}, {10.0f, 10.0f, -10.0f},
                {10.0f, 10.0f, -10.0f}, 0.7853982f, 1.0995574f};
};

} // namespace plenor
