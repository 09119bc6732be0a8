// The volume knob's cap: a knurled gold skirt round a machined dark top with
// a luminous pointer. The player picks one picture per volume step, so the
// cap is drawn at each angle with its lighting held still and only the
// knurling and pointer turning.
#pragma once

#include "art/Canvas.h"
#include "skin/DistanceField.h"
#include "skin/Zoom.h"

namespace skin {

// The cap over kKnobPicture, at a zoom. What does not turn with it - its
// outlines and the shadow it throws - is worked out once for every angle.
class KnobCap {
public:
    explicit KnobCap(const Zoom& z);

    // Degrees as the player counts them: 0 points straight down and the
    // angle grows clockwise on screen (90 points left).
    art::Canvas Draw(float degrees) const;

private:
    Zoom z_;
    DistanceField skirtField_;
    DistanceField topField_;
    art::Mask skirtMask_;
    art::Mask topMask_;
    art::Canvas under_; // the shadow and the bare skirt, drawn before anything turns
};

// The angle of picture `index` of kKnobImages, from the least to the most.
float KnobAngle(int index);

} // namespace skin
