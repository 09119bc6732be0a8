// A texture shader: eight stages of texture, combiner operations, addressing
// and filters, plus the blend factors used while it is set. It only records
// valid codes (anything else is ignored and logged once) and counts its changes, so the
// device rebuilds its OpenGL set-up only after a change.
#pragma once

#include <cstdint>
#include <memory>

#include "Device3D.h"
#include "UnknownCodes.h"

namespace vodu {

struct StageCodes {
    Texture* texture;
    int colorOp, colorArg1, colorArg2;
    int alphaOp, alphaArg1, alphaArg2;
    int addressU, addressV;
    int minFilter, magFilter, mipFilter;
};

// Stage 0 modulates texture and current (the diffuse colour at stage 0),
// colour and alpha alike; later stages are off. Repeat addressing, linear
// filtering without mipmaps.
StageCodes DefaultStage(int stage);

class ShaderGl : public TextureShader {
public:
    explicit ShaderGl(std::shared_ptr<UnknownCodes> unknown);

    void SetTexture(int stage, Texture* texture) override;
    void SetColorOp(int stage, int op) override;
    void SetAlphaOp(int stage, int op) override;
    void SetColorArgs(int stage, int arg1, int arg2) override;
    void SetAlphaArgs(int stage, int arg1, int arg2) override;
    void SetAddressing(int stage, int u, int v) override;
    void SetFilters(int stage, int minFilter, int magFilter, int mipFilter) override;
    void SetBlendFactors(int source, int dest) override;

    const StageCodes& Stage(int stage) const { return stages_[stage]; }
    bool HasBlendFactors() const { return hasBlend_; }
    int BlendSource() const { return blendSource_; }
    int BlendDest() const { return blendDest_; }
    uint32_t Version() const { return version_; }

private:
    ~ShaderGl() override;

    std::shared_ptr<UnknownCodes> unknown_;
    StageCodes stages_[kMaxTextureStages];
    bool hasBlend_ = false;
    int blendSource_ = 1;
    int blendDest_ = 0;
    uint32_t version_ = 0;
};

} // namespace vodu
