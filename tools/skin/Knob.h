// The volume knob's cap: a knurled gold skirt round a machined dark top with
// a luminous pointer. The player picks one picture per volume step, so the
// cap is drawn at each angle with its lighting held still and only the
// knurling and pointer turning.
#pragma once

#include "art/Canvas.h"

namespace skin {

// The cap over kKnobPicture. Degrees as the player counts them: 0 points
// straight down and the angle grows clockwise on screen (90 points left).
art::Canvas DrawKnob(float degrees);

// The angle of picture `index` of kKnobImages, from the least to the most.
float KnobAngle(int index);

} // namespace skin
