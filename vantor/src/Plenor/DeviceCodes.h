// The device codes the plug-in's objects pass, by name. The numbers are the
// device's code table (Device3D.h); the names only say which role each plays
// here.
#pragma once

#include <cstdint>

namespace plenor {

// Primitives and vertex formats.
constexpr int kTriangleFan = 6;
constexpr uint32_t kColorTexturedFormat = 0x101; // position, ARGB colour, (u, v)

// Transforms.
constexpr int kWorldTransform = 1;
constexpr int kViewTransform = 2;

// Capabilities.
constexpr int kBlending = 2;
constexpr int kDepthTest = 4;
constexpr int kLighting = 9;

// Render states and their values.
constexpr int kCullModeState = 0;
constexpr uint32_t kCullCounterClockwise = 1;
constexpr int kDepthCompareState = 3;
constexpr uint32_t kDepthLessEqual = 3;
constexpr uint32_t kDepthAlways = 7;
constexpr int kDepthWriteState = 17;
constexpr int kFillModeState = 20;
constexpr uint32_t kFillSolid = 1;

// Blend factors.
constexpr int kBlendOne = 1;
constexpr int kBlendSourceAlpha = 4;
constexpr int kBlendInverseSourceAlpha = 5;
constexpr int kBlendDestAlpha = 6;

// Texture stages: texture times diffuse, in colour and alpha.
constexpr int kStageModulate = 3;
constexpr int kArgDiffuse = 0;
constexpr int kArgTexture = 2;

// Filters.
constexpr int kFilterNearest = 1;
constexpr int kFilterLinear = 2;
constexpr int kNoMipFilter = 0;

} // namespace plenor
