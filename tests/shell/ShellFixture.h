// A player environment in a temporary directory: a package with a loading
// picture and the defaults, a settings directory, quill.log landing there,
// and the recording renderer selected.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "plugins/RecordingRenderer.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"

class Window;

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteIni(const std::string& text) const;
    std::string ReadLog() const;
    // What the recording renderer's CreateDevice3D last received.
    const CreateArgs& LastCreateArgs() const;
    static qmtest::RecordingDevice& Recorder(const Window& window);
    // Forgets what a failed start left in the process-wide objects.
    static void ResetGlobals();

    qmtest::TempDir dir_;

private:
    std::string oldCwd_;
    std::string oldConfigHome_;
    std::string oldDisplay_;
    std::string oldBus_;
    std::string oldRuntime_;
};
