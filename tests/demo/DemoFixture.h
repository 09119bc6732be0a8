// A demo played on the recording device with a fake music player: the log
// goes to a temporary directory, the script is given as text, and the test
// plug-ins sit beside the test program.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DemoBase.h"
#include "MusicPlayer.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"

namespace qmtest {

// Records what the demo asks of its music; a test sets what it answers.
class FakeMusicPlayer : public vantor::MusicPlayer {
public:
    bool Init(bool showDialog) override
    {
        calls.push_back(std::string("Init(") + (showDialog ? "true" : "false") + ")");
        return initResult;
    }
    bool Load(const reride::String& name, bool fromPackage) override
    {
        calls.push_back("Load(" + name.str() + ", " + (fromPackage ? "true" : "false") + ")");
        return loadResult;
    }
    bool Play() override
    {
        calls.push_back("Play()");
        return true;
    }
    void Stop() override { calls.push_back("Stop()"); }

    std::vector<std::string> calls;
    bool initResult = true;
    bool loadResult = true;
};

class DemoFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Parses the script and loads it into a new demo with the built-in types
    // registered, the recording device (unless withDevice is false) and the
    // fake music player. Returns DemoBase::Load's result.
    bool LoadScript(const std::string& xml, bool withDevice = true);
    // The log's lines so far; those beginning with prefix when one is given.
    std::vector<std::string> LogLines(const std::string& prefix = "") const;
    // The log lines of the probes' updates, in order ("probe a update 5").
    std::vector<std::string> Updates() const;

    TempDir dir_;
    RecordingDevice* device_ = nullptr; // the test's reference
    FakeMusicPlayer music_;
    reride::TiXmlDocument script_;
    std::unique_ptr<vantor::DemoBase> demo_;
    std::vector<std::pair<int, int>> progress_;
};

} // namespace qmtest
