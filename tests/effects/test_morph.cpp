// The morphing background: the blend between key shapes over time, the
// vertices it writes and the sections it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BckgrndFX.h"
#include "Globals.h"
#include "Timer.h"
#include "model3ds/Writer3DS.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/RecordingDevice.h"
#include "support/SkinSection.h"
#include "support/TempDir.h"

namespace {

// A triangle pair whose vertices sit at x = k (and k + 1), so shape k is easy to recognise.
void WriteShape(const std::string& path, float k, int extraVertices = 0)
{
    using model3ds::FileVertex;
    Object3DS mesh;
    mesh.name = "shape";
    mesh.vertices = {FileVertex(k, 0, 0), FileVertex(k + 1, 0, 0), FileVertex(k, 1, 0), FileVertex(k + 1, 1, 0)};
    // No face uses the extra vertices. They only raise the count from 4 to 5, so that this shape
    // can't be blended with the others.
    for (int i = 0; i < extraVertices; ++i)
        mesh.vertices.push_back(FileVertex(k, 0, 1));
    // Two triangles share the edge between vertices 1 and 2, which makes six indices for four
    // vertices.
    mesh.faces = {model3ds::FileFace(0, 1, 2), model3ds::FileFace(1, 3, 2)};
    Scene3DS* scene = new Scene3DS();
    scene->objects.push_back(mesh);
    const std::vector<uint8_t> bytes = model3ds::WriteScene(*scene);
    scene->Release();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The key shapes are written as real model files into a directory named res.pak, which then serves
// as the package location. Besides three matching shapes at x = 0, 10 and 20 there is one with an
// extra vertex and one without any object, for the refusal tests.
class Morph : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir_.Path() + "/res.pak");
        for (int k = 0; k < 3; ++k)
            WriteShape(dir_.Path() + "/res.pak/s" + std::to_string(k) + ".3ds", static_cast<float>(k * 10));
        WriteShape(dir_.Path() + "/res.pak/odd.3ds", 0.0f, 1);
        // The length 6 is given because the bytes contain zeros, and a string built from the bare
        // literal would end at the first of them.
        std::ofstream(dir_.Path() + "/res.pak/empty.3ds", std::ios::binary) << std::string("\x4D\x4D\x06\x00\x00\x00", 6);
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        g_timer = &timer_;
        device_ = new qmtest::RecordingDevice();
    }
    void TearDown() override
    {
        // The morph goes first, while the device and the timer it was set up with still exist.
        morph_.Release();
        device_->Release();
        g_timer = nullptr;
        reride::Package::SetLocation("");
    }
    // The count is passed apart from the entries, so a test can make the two disagree on purpose.
    void Init(const std::string& entries, int count, float fps = 25.0f)
    {
        const std::string xml = "<morph><info number=\"" + std::to_string(count) + "\" fps=\"" + std::to_string(fps) +
                                "\" scale=\"2\" posx=\"1\" posy=\"2\" posz=\"3\"/>" + entries + "</morph>";
        morph_.Init(device_, qmtest::SkinSection(xml, skinxml::ReadMorph));
    }
    static std::string Entry(float frame, const char* file)
    {
        return "<entry frame=\"" + std::to_string(frame) + "\">res.pak/" + file + "</entry>";
    }

    qmtest::TempDir dir_;
    CTimer timer_;
    qmtest::RecordingDevice* device_ = nullptr;
    CBckgrndFX morph_;
};

TEST_F(Morph, BlendFollowsTheFramesAroundTheCycle)
{
    Init(Entry(0, "s0.3ds") + Entry(100, "s1.3ds") + Entry(200, "s2.3ds"), 3);
    EXPECT_EQ(300.0f, morph_.GetPeriod());
    // Seconds times 25 frames, folded into the period: 10 s is frame 250. The time a day later,
    // 86402.004 s, is 2160050.1 frames, which leaves 50.1 after 7200 whole periods.
    EXPECT_FLOAT_EQ(250.0f, morph_.FrameAt(10.0f));
    EXPECT_FLOAT_EQ(300.0f, morph_.FrameAt(12.0f)); // the period itself stays
    // A day on, the frame is as fine as at the start (in float seconds it
    // would be off by a fifth of a frame).
    EXPECT_NEAR(50.1f, morph_.FrameAt(3600.0 * 24 + 2.004), 0.001f);
    struct Case {
        float f;
        int from, to;
        float weight;
    };
    // The weight belongs to the shape blended to. A key frame ends its pair instead of starting
    // the next, so 100 is shape 1 at full weight. Past the last key the cycle returns to shape 0:
    // frame 250 lies at (250 - 200) / (300 - 200) = 0.5.
    const Case cases[] = {{0, 0, 1, 0.0f},   {50, 0, 1, 0.5f},    {100, 0, 1, 1.0f},
                          {150, 1, 2, 0.5f}, {250, 2, 0, 0.5f},  {300, 2, 0, 1.0f}};
    for (const Case& c : cases) {
        // No case expects -1, so an output that ChooseBlend leaves unset is noticed.
        int from = -1;
        int to = -1;
        float w = -1;
        morph_.ChooseBlend(c.f, from, to, w);
        EXPECT_EQ(c.from, from) << c.f;
        EXPECT_EQ(c.to, to) << c.f;
        EXPECT_FLOAT_EQ(c.weight, w) << c.f;
    }
}

TEST_F(Morph, TwoShapesBlendBackAndForth)
{
    Init(Entry(0, "s0.3ds") + Entry(50, "s1.3ds"), 2);
    EXPECT_EQ(100.0f, morph_.GetPeriod());
    int from = 0;
    int to = 0;
    float w = 0;
    // Frame 75 is past the last key at 50, so the blend is already on its way back: (75 - 50) /
    // (100 - 50) = 0.5.
    morph_.ChooseBlend(75.0f, from, to, w);
    EXPECT_EQ(1, from);
    EXPECT_EQ(0, to);
    EXPECT_FLOAT_EQ(0.5f, w);
}

TEST_F(Morph, DrawWritesTheBlendedCentredShape)
{
    Init(Entry(0, "s0.3ds") + Entry(50, "s1.3ds"), 2, 25.0f);
    timer_.Set(1.0f); // frame 25: halfway from shape 0 to shape 1
    morph_.Draw();
    const std::vector<std::string> buffers = device_->Matching("CreateVertexBuffer(4, 4)");
    // Exactly one buffer may have been created, since the vertices are read back below under the
    // name vb#1.
    ASSERT_EQ(1u, buffers.size());
    EXPECT_EQ(1u, device_->Count("DrawIndexedPrimitive(4, data, 6)"));
    EXPECT_EQ(1u, device_->Count("SetLight(0, 0, 0x80808080, 0x80808080, 0xFFFFFFFF, 1, 0, 0, 3, 3, -10, -3, -3, 10)"));
    EXPECT_EQ(1u, device_->Count("SetMaterial(0xFF191919, 0xFFF7F10D, 0xFF808080, 0x00000000, 10)"));
    EXPECT_EQ(1u, device_->Count("SetPerspective(0.785, 1.33333, 1, 100)"));

    // Every shape is centred on its mean: the blend of two centred shapes is centred,
    // and scaled by 2. The shapes are unit squares, so corners sit at +-1 after scaling.
    const std::vector<uint8_t>* data = device_->VertexData("vb#1");
    ASSERT_NE(nullptr, data);
    // Each vertex takes 24 bytes, six floats: the position and then the normal.
    ASSERT_EQ(4u * 24u, data->size());
    for (size_t v = 0; v < 4; ++v) {
        float vertex[6];
        std::memcpy(vertex, data->data() + v * 24, sizeof vertex);
        // Vertex 0 blends to x = 5 while the mean of the blend is 5.5, and -0.5 times the scale of
        // 2 has size 1. The absolute value leaves open which corner it is.
        EXPECT_NEAR(1.0f, std::fabs(vertex[0]), 1e-5) << v; // file x, negated
        EXPECT_NEAR(0.0f, vertex[1], 1e-5) << v;            // file z
        EXPECT_NEAR(1.0f, std::fabs(vertex[2]), 1e-5) << v; // file y, negated
        EXPECT_NEAR(1.0f, std::fabs(vertex[4]), 1e-5) << v; // the normal: along the converted z axis
    }
    const float* world = device_->Transform(1);
    ASSERT_NE(nullptr, world);
    // After one second the model has turned by one radian.
    EXPECT_FLOAT_EQ(std::cos(1.0f), world[0]);
    EXPECT_FLOAT_EQ(-std::sin(1.0f), world[2]);
    EXPECT_NEAR(-1.0f, world[9], 1e-6);
    // The translation sits in elements 12 to 14 and holds the configured position, posx = 1 here
    // and posz = 3 below.
    EXPECT_FLOAT_EQ(1.0f, world[12]);
    EXPECT_FLOAT_EQ(3.0f, world[14]);

    // The view puts the eye at the origin.
    const float* view = morph_.GetViewMatrix();
    const float eye[4] = {0, 0, -12, 1};
    for (int column = 0; column < 3; ++column) {
        float sum = 0;
        // The eye is multiplied as a row vector, so each sum walks down one column of the matrix,
        // and its w of 1 brings in the translation row.
        for (int k = 0; k < 4; ++k)
            sum += eye[k] * view[k * 4 + column];
        EXPECT_NEAR(0.0f, sum, 1e-5);
    }
}

TEST_F(Morph, BrokenSectionsSayWhatIsWrong)
{
    struct Case {
        std::string entries;
        int count;
        const char* message;
    };
    // Frames must rise strictly and begin at 0: both the repeated 0 and the start at 5 are refused
    // as not ascending. The last case announces two entries but has one, and fails as a parse
    // error.
    const std::vector<Case> cases = {
        {Entry(0, "s0.3ds"), 1, "at least two"},
        {Entry(0, "s0.3ds") + Entry(0, "s1.3ds"), 2, "ascend"},
        {Entry(5, "s0.3ds") + Entry(10, "s1.3ds"), 2, "ascend"},
        {Entry(0, "s0.3ds") + Entry(50, "odd.3ds"), 2, "different number of vertices"},
        {Entry(0, "s0.3ds") + Entry(50, "empty.3ds"), 2, "holds no object"},
        {Entry(0, "s0.3ds") + Entry(50, "missing.3ds"), 2, "missing.3ds"},
        {Entry(0, "s0.3ds"), 2, "couldn't be parsed"},
    };
    for (const Case& c : cases) {
        try {
            Init(c.entries, c.count);
            ADD_FAILURE() << c.message;
        } catch (const reride::Exception& error) {
            EXPECT_NE(std::string(error.GetMessage()).find(c.message), std::string::npos)
                << c.message << " / " << error.GetMessage();
        }
        // Init can stop at different depths, and the same object is used for the next case, so
        // whatever a failed attempt left is dropped first.
        morph_.Release();
    }
    // The section that follows is valid, so only the refused creation on the device can make Init
    // throw.
    device_->FailNextCreation();
    try {
        Init(Entry(0, "s0.3ds") + Entry(50, "s1.3ds"), 2);
        ADD_FAILURE();
    } catch (const reride::Exception& error) {
        EXPECT_STREQ("CBckgrndFX::Init", error.GetWhere());
        EXPECT_STREQ("Could not create vertex buffer", error.GetMessage());
    }
}

} // namespace
