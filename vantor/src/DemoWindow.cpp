#include "DemoWindow.h"

namespace vantor {

void DemoWindow::OnKey(int code, bool released)
{
    if (code == reride::kKeyEscape && !released)
        stopRequested_ = true;
}

void DemoWindow::OnClose()
{
    stopRequested_ = true;
}

} // namespace vantor
