#include "OverlayState.h"

#include "DeviceCodes.h"

namespace plenor {

void BeginOverlay(Device3D& device)
{
    const Viewport view = device.GetViewport();
    const float k = static_cast<float>(view.height) / static_cast<float>(view.width);
    device.SetOrthoProjection(-1.0f, 1.0f, k, -k, -1.0f, 1.0f);
    device.ResetTransform(kViewTransform);
    device.Disable(kDepthTest);
    device.Disable(kLighting);
    device.SetRenderState(kDepthWriteState, 0);
    // Solid for both objects: the text's glyph quads are filled like the
    // image's, whatever an earlier object left the fill mode at.
    device.SetRenderState(kFillModeState, kFillSolid);
    device.SetRenderState(kDepthCompareState, kDepthAlways);
    device.SetRenderState(kCullModeState, kCullCounterClockwise);
}

void EndOverlay(Device3D& device)
{
    device.SetRenderState(kDepthWriteState, 1);
    device.SetRenderState(kDepthCompareState, kDepthLessEqual);
    device.Disable(kBlending);
}

} // namespace plenor
