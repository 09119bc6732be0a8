// A stage's operation and arguments as an OpenGL texture-combiner set-up.
//
// Arguments: diffuse is the primary colour (lit or vertex colour), current
// the previous unit's result (the primary colour at the first unit), texture
// the unit's texture. Vertices carry no specular colour and the combiners
// cannot read the separate specular sum, so the specular argument reads as
// black; with capability 7 the highlight is still added after the stages.
#pragma once

#include "GlState.h"

namespace vodu {

// Operations 1..10 of the table; 0 (disable) is handled by the caller for
// colour, and for alpha keeps the texture's alpha at the first stage and the
// current alpha after it. Codes have been checked before (ShaderGl keeps
// only valid ones).
TexEnv CombineFor(int colorOp, int colorArg1, int colorArg2, int alphaOp, int alphaArg1, int alphaArg2,
                  bool firstStage);

} // namespace vodu
