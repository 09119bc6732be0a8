#include "Combiner.h"

namespace vodu {

namespace {

GLint Source(int arg)
{
    static const GLint kSources[] = {GL_PRIMARY_COLOR, GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT};
    return arg >= 0 && arg <= 3 ? kSources[arg] : GL_PREVIOUS;
}

// Fills one channel group (colour or alpha) of the set-up: the combine
// function, three sources and operands, and the scale.
void Channel(int op, int arg1, int arg2, GLint operand, GLint keep, GLint* combine, GLint* src, GLint* operands,
             GLint* scale)
{
    src[0] = GL_TEXTURE;
    src[1] = GL_PREVIOUS;
    src[2] = GL_CONSTANT;
    operands[0] = operands[1] = operands[2] = operand;
    *scale = 1;
    switch (op) {
    case 1:
        *combine = GL_REPLACE;
        src[0] = Source(arg1);
        return;
    case 2:
        *combine = GL_REPLACE;
        src[0] = Source(arg2);
        return;
    case 3:
    case 4:
    case 5:
        *combine = GL_MODULATE;
        *scale = op == 3 ? 1 : op == 4 ? 2 : 4;
        break;
    case 6:
        *combine = GL_ADD;
        break;
    case 7:
        *combine = GL_ADD_SIGNED;
        break;
    case 8:
        *combine = GL_SUBTRACT;
        break;
    case 9:
    case 10:
        // arg1 * a + arg2 * (1 - a), a the texture's or the diffuse alpha.
        *combine = GL_INTERPOLATE;
        src[2] = op == 9 ? GL_TEXTURE : GL_PRIMARY_COLOR;
        operands[2] = GL_SRC_ALPHA;
        break;
    default:
        // Nothing to combine: pass on what the stage keeps.
        *combine = GL_REPLACE;
        src[0] = keep;
        return;
    }
    src[0] = Source(arg1);
    src[1] = Source(arg2);
}

} // namespace

TexEnv CombineFor(int colorOp, int colorArg1, int colorArg2, int alphaOp, int alphaArg1, int alphaArg2, bool firstStage)
{
    TexEnv env{};
    GLint* v = env.value;
    Channel(colorOp, colorArg1, colorArg2, GL_SRC_COLOR, GL_PREVIOUS, &v[TexEnv::kCombineRgb], &v[TexEnv::kSrc0Rgb],
            &v[TexEnv::kOperand0Rgb], &v[TexEnv::kRgbScale]);
    // Alpha left alone at the first stage is the picture's own alpha, so a
    // textured quad blends by its texture without naming an alpha operation.
    Channel(alphaOp, alphaArg1, alphaArg2, GL_SRC_ALPHA, firstStage ? GL_TEXTURE : GL_PREVIOUS,
            &v[TexEnv::kCombineAlpha], &v[TexEnv::kSrc0Alpha], &v[TexEnv::kOperand0Alpha], &v[TexEnv::kAlphaScale]);
    return env;
}

} // namespace vodu
