// Which camera shows the scene at each scene time: an integer track whose
// keys name camera indices. The "camt" chunk, whose chunk header is its
// element header.
#pragma once

#include "AnimationTrack.h"
#include "SC_Element.h"

namespace plenor {

class SC_CameraTrack : public SC_Element {
public:
    // Adds the file's keys to the track as it stands: the default key
    // (position 0, camera 0) stays unless a record replaces it.
    bool Load(reride::Stream& stream) override;
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    void Evaluate(uint32_t frame) { track.Evaluate(frame); }
    int32_t Value() const { return track.current.intValue; }

    vantor::AnimationTrack track{vantor::Integer, "camera_ids"};
};

} // namespace plenor
