#include "OverlayState.h"

#include "Overlay2D.h"

namespace plenor {

void BeginOverlay(Device3D& device)
{
    const Viewport view = device.GetViewport();
    const float k = static_cast<float>(view.height) / static_cast<float>(view.width);
    device.SetOrthoProjection(-1.0f, 1.0f, k, -k, -1.0f, 1.0f);
    device.ResetTransform(kViewTransform);
    SetOverlay2DState(device);
    // Solid for both objects: the text's glyph quads are filled like the
    // image's, whatever an earlier object left the fill mode at.
    device.SetRenderState(kStateFillMode, kFillSolid);
    device.SetRenderState(kStateDepthCompare, kCompareAlways);
    device.SetRenderState(kStateCullMode, kCullCounterClockwise);
}

void EndOverlay(Device3D& device)
{
    device.SetRenderState(kStateDepthWrite, kDepthWriteOn);
    device.SetRenderState(kStateDepthCompare, kCompareLessEqual);
    device.Disable(kCapBlending);
}

} // namespace plenor
