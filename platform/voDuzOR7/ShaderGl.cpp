#include "ShaderGl.h"

namespace vodu {

namespace {

bool ValidStage(int stage)
{
    return stage >= 0 && stage < kMaxTextureStages;
}

bool ValidOp(int op)
{
    return op >= 0 && op <= 10;
}

bool ValidArg(int arg)
{
    return arg >= 0 && arg <= 3;
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

StageCodes DefaultStage(int stage)
{
    const int op = stage == 0 ? 3 : 0;
    return StageCodes{nullptr, op, 2, 1, op, 2, 1, 0, 0, 2, 2, 0};
}

ShaderGl::ShaderGl()
{
    for (int s = 0; s < kMaxTextureStages; ++s)
        stages_[s] = DefaultStage(s);
}

ShaderGl::~ShaderGl()
{
    for (StageCodes& stage : stages_)
        reride::SafeRelease(stage.texture);
}

void ShaderGl::SetTexture(int stage, Texture* texture)
{
    if (!ValidStage(stage))
        return;
    if (texture)
        texture->AddRef();
    reride::SafeRelease(stages_[stage].texture);
    stages_[stage].texture = texture;
    ++version_;
}

void ShaderGl::SetColorOp(int stage, int op)
{
    if (ValidStage(stage) && ValidOp(op)) {
        stages_[stage].colorOp = op;
        ++version_;
    }
}

void ShaderGl::SetAlphaOp(int stage, int op)
{
    if (ValidStage(stage) && ValidOp(op)) {
        stages_[stage].alphaOp = op;
        ++version_;
    }
}

void ShaderGl::SetColorArgs(int stage, int arg1, int arg2)
{
    if (ValidStage(stage) && ValidArg(arg1) && ValidArg(arg2)) {
        stages_[stage].colorArg1 = arg1;
        stages_[stage].colorArg2 = arg2;
        ++version_;
    }
}

void ShaderGl::SetAlphaArgs(int stage, int arg1, int arg2)
{
    if (ValidStage(stage) && ValidArg(arg1) && ValidArg(arg2)) {
        stages_[stage].alphaArg1 = arg1;
        stages_[stage].alphaArg2 = arg2;
        ++version_;
    }
}

void ShaderGl::SetAddressing(int stage, int u, int v)
{
    if (ValidStage(stage) && InRange(u, 0, 2) && InRange(v, 0, 2)) {
        stages_[stage].addressU = u;
        stages_[stage].addressV = v;
        ++version_;
    }
}

void ShaderGl::SetFilters(int stage, int minFilter, int magFilter, int mipFilter)
{
    if (ValidStage(stage) && InRange(minFilter, 0, 2) && InRange(magFilter, 0, 2) && InRange(mipFilter, 0, 2)) {
        stages_[stage].minFilter = minFilter;
        stages_[stage].magFilter = magFilter;
        stages_[stage].mipFilter = mipFilter;
        ++version_;
    }
}

void ShaderGl::SetBlendFactors(int source, int dest)
{
    if (InRange(source, 0, 9) && InRange(dest, 0, 9)) {
        hasBlend_ = true;
        blendSource_ = source;
        blendDest_ = dest;
        ++version_;
    }
}

} // namespace vodu
