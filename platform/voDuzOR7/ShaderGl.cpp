/*
 * Records the settings of the texture stages and the blend factors without making any OpenGL call.
 * Each setter tests the stage and codes it takes before writing, so a call takes effect as a whole
 * or not at all. An accepted call raises version_, which tells a reader comparing Version() that
 * what it derived is stale. A stage number out of range is dropped without a log entry, while
 * unknown codes go through the shared UnknownCodes log.
 */
#include "ShaderGl.h"

namespace vodu {

namespace {

bool ValidStage(int stage)
{
    return stage >= 0 && stage < kMaxTextureStages;
}

bool ValidOp(int op)
{
    return op >= kStageDisable && op <= kStageBlendDiffuseAlpha;
}

bool ValidArg(int arg)
{
    return arg >= kArgDiffuse && arg <= kArgSpecular;
}

bool ValidFilter(int filter)
{
    return filter >= kFilterNone && filter <= kFilterLinear;
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

StageCodes DefaultStage(int stage)
{
    // MakeStagePlan stops at the first stage whose colour operation is disable, so by default only
    // stage 0 draws; the other values of later stages wait until an operation is set.
    const int op = stage == 0 ? kStageModulate : kStageDisable;
    return StageCodes{nullptr, op, kArgTexture, kArgCurrent, op, kArgTexture, kArgCurrent,
                      kAddressRepeat, kAddressRepeat, kFilterLinear, kFilterLinear, kFilterNone};
}

ShaderGl::ShaderGl(std::shared_ptr<UnknownCodes> unknown) : unknown_(std::move(unknown))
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
    // The new reference is taken before the old one is dropped; otherwise setting the texture a
    // stage already holds could destroy it when the stage had the last reference.
    if (texture)
        texture->AddRef();
    reride::SafeRelease(stages_[stage].texture);
    stages_[stage].texture = texture;
    ++version_;
}

void ShaderGl::SetColorOp(int stage, int op)
{
    if (ValidStage(stage) && unknown_->Check(ValidOp(op), "texture stage operation", op)) {
        stages_[stage].colorOp = op;
        ++version_;
    }
}

void ShaderGl::SetAlphaOp(int stage, int op)
{
    if (ValidStage(stage) && unknown_->Check(ValidOp(op), "texture stage operation", op)) {
        stages_[stage].alphaOp = op;
        ++version_;
    }
}

void ShaderGl::SetColorArgs(int stage, int arg1, int arg2)
{
    // The checks short-circuit: when arg1 is unknown, arg2 is not examined and so not logged, and
    // neither is stored.
    if (ValidStage(stage) && unknown_->Check(ValidArg(arg1), "texture stage argument", arg1) &&
        unknown_->Check(ValidArg(arg2), "texture stage argument", arg2)) {
        stages_[stage].colorArg1 = arg1;
        stages_[stage].colorArg2 = arg2;
        ++version_;
    }
}

void ShaderGl::SetAlphaArgs(int stage, int arg1, int arg2)
{
    if (ValidStage(stage) && unknown_->Check(ValidArg(arg1), "texture stage argument", arg1) &&
        unknown_->Check(ValidArg(arg2), "texture stage argument", arg2)) {
        stages_[stage].alphaArg1 = arg1;
        stages_[stage].alphaArg2 = arg2;
        ++version_;
    }
}

void ShaderGl::SetAddressing(int stage, int u, int v)
{
    if (ValidStage(stage) && unknown_->Check(InRange(u, kAddressRepeat, kAddressMirror), "texture addressing", u) &&
        unknown_->Check(InRange(v, kAddressRepeat, kAddressMirror), "texture addressing", v)) {
        stages_[stage].addressU = u;
        stages_[stage].addressV = v;
        ++version_;
    }
}

void ShaderGl::SetFilters(int stage, int minFilter, int magFilter, int mipFilter)
{
    if (ValidStage(stage) && unknown_->Check(ValidFilter(minFilter), "texture filter", minFilter) &&
        unknown_->Check(ValidFilter(magFilter), "texture filter", magFilter) &&
        unknown_->Check(ValidFilter(mipFilter), "texture filter", mipFilter)) {
        stages_[stage].minFilter = minFilter;
        stages_[stage].magFilter = magFilter;
        stages_[stage].mipFilter = mipFilter;
        ++version_;
    }
}

void ShaderGl::SetBlendFactors(int source, int dest)
{
    if (unknown_->Check(InRange(source, kBlendZero, kBlendInverseDestColor), "blend factor", source) &&
        unknown_->Check(InRange(dest, kBlendZero, kBlendInverseDestColor), "blend factor", dest)) {
        // No method sets this back, so once a pair has been accepted MakeStagePlan uses the
        // shader's factors, even if they equal the initial ones.
        hasBlend_ = true;
        blendSource_ = source;
        blendDest_ = dest;
        ++version_;
    }
}

} // namespace vodu
