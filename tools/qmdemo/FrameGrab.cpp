#include "FrameGrab.h"

#include "reride/Exception.h"

namespace qmdemo {

void ShowFullSize(Device3D* device)
{
    device->SetViewport(Viewport{0, 0, kFrameWidth, kFrameHeight, 0.0f, 1.0f});
    device->Resize(0, 0);
}

void GrabFrame(vantor::DemoBase& demo, uint32_t clock, reride::Bitmap& frame)
{
    Device3D* device = demo.GetDevice();
    device->SetClearColor(0xFF000000);
    device->Clear(kClearColorBuffer | kClearDepthBuffer);
    device->BeginScene();
    demo.Render(clock + static_cast<uint32_t>(demo.GetOffset()));
    device->EndScene();
    if (!device->CopyToBitmap(kCopyFrame, &frame, 0, 0))
        throw reride::Exception("qmdemo", "the renderer gave no picture of the frame", "FrameGrab");
}

} // namespace qmdemo
