/*
 * Runs a demo state by dispatching on state_ to the derived class's Load, Frame or End. Step does
 * not change state_ itself, so those overrides must move it on.
 */
#include "DemoState.h"

#include "BuiltinObjects.h"
#include "DemoScript.h"

DemoState::DemoState(Device3D* device, const char* script)
    : CReceiver(device), demo_(new vantor::DemoBase()), script_(script)
{
    RegisterBuiltinObjects(demo_->GetRegistry());
}

DemoState::~DemoState()
{
    FreeDemo();
}

bool DemoState::Step(bool visible)
{
    switch (state_) {
    case kLoading:
        return Load();
    case kRunning:
        return Frame(visible);
    case kEnding:
        return End();
    default:
        return false;
    }
}

bool DemoState::LoadScript(vantor::MusicPlayer* music)
{
    return demo_ && LoadDemoScript(*demo_, device_, music, script_);
}

void DemoState::FreeDemo()
{
    delete demo_;
    // Nulled so that the destructor deletes nothing after an End that already freed the demo.
    demo_ = nullptr;
}
