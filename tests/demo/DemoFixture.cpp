/*
 * Sets up and tears down a demo around each test and reads back what it logged. SetUp opens the
 * log in the temporary directory and makes the device, LoadScript builds a fresh demo on them, and
 * LogLines and Updates filter the log file.
 */
#include "DemoFixture.h"

#include <fstream>

#include "BuiltinObjects.h"
#include "reride/Debug.h"
#include "reride/FileStream.h"

namespace qmtest {

void DemoFixture::SetUp()
{
    ASSERT_TRUE(reride::SetDebugFile((dir_.Path() + "/quill.log").c_str(), false));
    device_ = new RecordingDevice();
}

void DemoFixture::TearDown()
{
    demo_.reset(); // while the device is still there
    reride::SafeRelease(device_);
    // The log closes after the demo and device are gone, so lines written during their teardown
    // still reach it.
    reride::SetDebugFile(nullptr, false);
    reride::FileStream::SetBasePath("");
}

bool DemoFixture::LoadScript(const std::string& xml, bool withDevice)
{
    script_.Clear();
    script_.Parse(xml.c_str());
    EXPECT_FALSE(script_.Error()) << script_.ErrorDesc();
    demo_ = std::make_unique<vantor::DemoBase>();
    RegisterBuiltinObjects(demo_->GetRegistry());
    if (withDevice)
        demo_->SetDevice(device_);
    demo_->SetMusicPlayer(&music_);
    demo_->SetProgressCallback(
        [](int done, int total, void* user) {
            static_cast<DemoFixture*>(user)->progress_.emplace_back(done, total);
        },
        this);
    return demo_->Load(script_.FirstChildElement("DEMO"));
}

std::vector<std::string> DemoFixture::LogLines(const std::string& prefix) const
{
    std::vector<std::string> lines;
    std::ifstream in(dir_.Path() + "/quill.log");
    // An empty prefix compares equal to the start of any line, so every line is kept.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> DemoFixture::Updates() const
{
    std::vector<std::string> updates;
    for (const std::string& line : LogLines("probe "))
        if (line.find(" update ") != std::string::npos)
            updates.push_back(line);
    return updates;
}

} // namespace qmtest
