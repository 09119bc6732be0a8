// Codes outside the device's table: ignored as they always were, and each
// written to the log the first time it comes by, so that a wrong number is
// seen once rather than drawn wrong without a word every frame.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "reride/Debug.h"

using namespace devtest;

namespace {

std::vector<std::string> LogLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using CodeTableTest = DeviceTest;

TEST_F(CodeTableTest, EachUnknownCodeIsLoggedOnce)
{
    const std::string log = ::testing::TempDir() + "device_unknown_codes.log";
    ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false));
    TextureShader* shader = device_->CreateTextureShader();
    ASSERT_NE(nullptr, shader);
    const ColorVertex triangle[3] = {};

    // Known codes leave no trace.
    device_->Enable(kCapBlending);
    device_->Disable(kCapBlending);
    device_->SetRenderState(kStateDepthWrite, kDepthWriteOn);
    device_->ResetTransform(kWorldTransform);
    shader->SetColorOp(0, kStageModulate);
    shader->SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha);

    for (int pass = 0; pass < 2; ++pass) {
        device_->Enable(5);
        device_->Disable(5);
        device_->Enable(12);
        device_->SetRenderState(18, 0);
        device_->SetRenderState(kStateDepthWrite, 2);
        device_->ResetTransform(3);
        device_->DrawPrimitive(7, kVertexColor, 3, triangle);
        device_->DrawImage(2, nullptr, 0, 0);
        shader->SetColorOp(0, 11);
        shader->SetBlendFactors(kBlendOne, 10);
    }
    shader->Release();
    reride::SetDebugFile(nullptr, false);

    const char* tail = " is not in the device's code table; ignored";
    const std::vector<std::string> expected = {
        std::string("voDuzOR7: capability 5") + tail,
        std::string("voDuzOR7: capability 12") + tail,
        std::string("voDuzOR7: render state 18") + tail,
        std::string("voDuzOR7: render state 17 value 2") + tail,
        std::string("voDuzOR7: transform 3") + tail,
        std::string("voDuzOR7: primitive type 7") + tail,
        std::string("voDuzOR7: image drawing mode 2") + tail,
        std::string("voDuzOR7: texture stage operation 11") + tail,
        std::string("voDuzOR7: blend factor 10") + tail,
    };
    EXPECT_EQ(expected, LogLines(log));
}

} // namespace
