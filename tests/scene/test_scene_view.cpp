// Cameras, the camera track, lights and fog: the view matrix with roll and a
// degenerate look-at, the projection handed to the device, the box test
// against the view volume, the fog flags in the file and in memory, the
// camera switches of the camera track, and the light record per frame.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneSupport.h"
#include "reride/MemoryStream.h"

using namespace scenetest;
using plenor::BoxVisibility;
using plenor::SC_Camera;

namespace {

// Row vector times matrix with w taken as 1: the translation sits in m[12] to m[14], and there is
// no division by w, so this suits view matrices, not projections. An identity rotation with m[14]
// = 10 takes (1, 0, 0) to (1, 0, 10).
vantor::Vec3 ToView(const vantor::Matrix4& m, vantor::Vec3 p)
{
    return vantor::Vec3{p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                        p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                        p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Loads an element of the given kind from the bytes its Save wrote.
template <class T>
bool Reload(const T& written, T& read)
{
    auto* stream = new reride::MemoryStream();
    // EXPECT, not ASSERT: a fatal GoogleTest check returns without a value, which does not compile
    // in a function returning bool.
    EXPECT_TRUE(written.Save(*stream));
    stream->Seek(0, reride::kSeekSet);
    // The single chunks reread their header as the scene has read it first.
    plenor::ChunkHeader header;
    plenor::ReadHeader(*stream, header);
    const bool loaded = read.Load(*stream);
    stream->Release();
    return loaded;
}

} // namespace

// Roll is in degrees and turns the picture clockwise: at 90, world +x shows downwards at (0, -1)
// and world +y to the right at (1, 0). Depth stays 10, since the turn is about the viewing axis.
TEST(SceneView, RollTurnsThePictureAQuarter)
{
    auto camera = MakeCamera(0, "c", {0, 0, -10}, {0, 0, 0});
    camera->Update(0);
    // Roll 0 leaves the look-at: +x stays right, the eye sits 10 behind.
    const vantor::Vec3 right = ToView(camera->view, {1, 0, 0});
    EXPECT_NEAR(1.0f, right.x, 1e-6f);
    EXPECT_NEAR(0.0f, right.y, 1e-6f);
    EXPECT_NEAR(10.0f, right.z, 1e-6f);
    const vantor::Matrix4 plain = camera->view;

    SetScalar(camera->roll, 90.0f);
    camera->Update(0);
    const vantor::Vec3 turned = ToView(camera->view, {1, 0, 0});
    EXPECT_NEAR(0.0f, turned.x, 1e-6f);
    EXPECT_NEAR(-1.0f, turned.y, 1e-6f);
    EXPECT_NEAR(10.0f, turned.z, 1e-6f);
    const vantor::Vec3 up = ToView(camera->view, {0, 1, 0});
    EXPECT_NEAR(1.0f, up.x, 1e-6f);
    EXPECT_NEAR(0.0f, up.y, 1e-6f);
    // The third column is untouched by roll.
    for (int row = 0; row < 4; ++row)
        EXPECT_FLOAT_EQ(plain.m[row * 4 + 2], camera->view.m[row * 4 + 2]);
}

// With the eye on the target the look direction has length 0, and dividing by it would give 0/0, a
// NaN that spreads through the matrix.
TEST(SceneView, TargetOnTheEyeGivesZeroAxesNotNaN)
{
    auto camera = MakeCamera(0, "c", {3, 4, 5}, {3, 4, 5});
    camera->Update(0);
    for (float v : camera->view.m)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(0.0f, camera->view.m[0]);
    EXPECT_FLOAT_EQ(0.0f, camera->view.m[2]);
}

TEST(SceneView, ApplySetsViewAndPerspective)
{
    Device device;
    auto camera = MakeCamera(0, "c", {0, 0, -10}, {0, 0, 0}, 45.0f, 2.0f, 500.0f);
    ASSERT_TRUE(camera->Initialize(device));
    camera->Update(0);
    camera->Apply();
    // The eye at z = -10 becomes a translation of +10. The -0 entries are negated zeros whose sign
    // the recorder prints, so the expected text needs them.
    EXPECT_EQ(1u, device->Count("SetTransform(2, [1 0 0 0 0 1 0 0 0 0 1 0 -0 -0 10 1])"));
    EXPECT_EQ((std::vector<std::string>{"SetPerspective(0.785398, 1.33333, 2, 500)"}),
              device->Matching("SetPerspective("));
    // The near plane's half-height is near * tan(fov / 2): 2 * tan(22.5 degrees) = 0.828. Times
    // the aspect 640 / 480 that makes a half-width of about 1.105.
    EXPECT_FLOAT_EQ(2.0f * std::tan(0.7853982f / 2.0f), camera->top);
    EXPECT_FLOAT_EQ(-camera->top, camera->bottom);
    EXPECT_FLOAT_EQ(camera->top * (640.0f / 480.0f), camera->right);
    camera->Release();
}

TEST(SceneView, BoxTest)
{
    // At the origin looking along +z, 90 degrees, near 1, far 100, square.
    Device device;
    // A square viewport gives aspect 1, and at 90 degrees the half-width at depth z is then z
    // itself: at z = 12 the view reaches from x = -12 to 12.
    device->SetViewport(Viewport{0, 0, 480, 480, 0.0f, 1.0f});
    auto camera = MakeCamera(0, "c", {0, 0, 0}, {0, 0, 1}, 90.0f, 1.0f, 100.0f);
    ASSERT_TRUE(camera->Initialize(device));
    camera->Update(0);
    camera->Apply();
    // One corner in the volume is enough for kInside: the box across the left side has corners far
    // out at x = -30, but those at x = 0 count. kPartly is for boxes with no corner inside that
    // still surround part of the volume: around the camera, the corners at z = 4 have |x| = 5,
    // past the limit of 4, and those at z = -5 lie behind.
    const struct {
        const char* name;
        vantor::Vec3 min, max;
        BoxVisibility expected;
    } cases[] = {
        {"in front", {-1, -1, 10}, {1, 1, 12}, BoxVisibility::kInside},
        {"around the camera", {-5, -5, -5}, {5, 5, 4}, BoxVisibility::kPartly},
        {"beyond the far plane", {-1, -1, 150}, {1, 1, 160}, BoxVisibility::kOutside},
        {"behind the camera", {-1, -1, -20}, {1, 1, -10}, BoxVisibility::kOutside},
        {"across the left side", {-30, -1, 10}, {0, 1, 12}, BoxVisibility::kInside},
        {"wholly left", {-30, -1, 10}, {-20, 1, 12}, BoxVisibility::kOutside},
        {"straddling the near plane", {-0.1f, -0.1f, 0.5f}, {0.1f, 0.1f, 2.0f}, BoxVisibility::kInside},
        {"big, every corner outside", {-500, -500, -500}, {500, 500, 500}, BoxVisibility::kPartly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, camera->TestBox(c.min, c.max, camera->view)) << c.name;
    // An object-view with no inverse hides nothing.
    vantor::Matrix4 flat;
    // All zeros cannot be inverted. The box is the one found beyond the far plane above, so only
    // the matrix can change the answer, and the object is kept rather than culled.
    for (float& v : flat.m)
        v = 0.0f;
    EXPECT_NE(BoxVisibility::kOutside, camera->TestBox({-1, -1, 150}, {1, 1, 160}, flat));
    camera->Release();
}

TEST(SceneView, FogFlags)
{
    // Bit 8 is inverted between file and memory, and bits 1, 2 and 4 pick the kind, 1 winning over
    // 2. File 2 becomes 2 | 8 = 10; file 12 is 4 with bit 8 set, so memory holds 4. File 8 names
    // no kind, falls back to 1 and is written back as 1 | 8 = 9.
    const struct {
        uint32_t flags;
        bool active;
        uint32_t mode;
        uint32_t writtenBack;
    } cases[] = {
        {0, false, 9, 0}, {1, true, 9, 1}, {9, true, 1, 9}, {3, true, 9, 1},
        {2, true, 10, 2}, {12, true, 4, 12}, {4, true, 12, 4}, {8, true, 1, 9},
    };
    for (const auto& c : cases) {
        plenor::SC_Fog written;
        plenor::SC_Fog fog;
        written.active = c.flags != 0;
        // Write the raw flags through a fog whose Save produces them.
        auto* stream = new reride::MemoryStream();
        ASSERT_TRUE(written.Save(*stream));
        Bytes bytes(stream->GetData(), stream->GetData() + stream->GetSize());
        stream->Release();
        // The flags word follows the 12-byte chunk header and 36 bytes of payload, so it starts at
        // offset 48.
        PutU32(bytes, 12 + 36, c.flags);
        auto* input = new reride::MemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Load of a single chunk expects its header to have been read, so the position starts
        // behind those 12 bytes.
        input->Seek(12, reride::kSeekSet);
        EXPECT_TRUE(fog.Load(*input)) << c.flags;
        input->Release();
        EXPECT_EQ(c.active, fog.active) << c.flags;
        EXPECT_EQ(c.mode, fog.fog.mode) << c.flags;
        EXPECT_EQ(c.writtenBack, fog.FileFlags()) << c.flags;

        Device device;
        ASSERT_TRUE(fog.Initialize(device));
        fog.Update(0);
        fog.Apply();
        if (c.active) {
            EXPECT_EQ(1u, device->Count("SetFog(" + std::to_string(c.mode) + ", ")) << c.flags;
            EXPECT_EQ(1u, device->Count("Enable(11)")) << c.flags;
        } else {
            // The whole call list is compared: inactive fog must still switch fog off, or an
            // earlier setting would stay on, and it must send no record.
            EXPECT_EQ((std::vector<std::string>{"Disable(11)"}), device->Calls());
        }
        fog.Release();
    }
}

TEST(SceneView, FogTracksFeedTheRecord)
{
    plenor::SC_Fog fog;
    fog.active = true;
    fog.fog.mode = 1;
    SetKeys(fog.params, {{0, 10, 100, 0.25f}, {1000, 20, 200, 0.5f}});
    SetVector(fog.color, 1, 0.5f, 0, 1);
    Device device;
    ASSERT_TRUE(fog.Initialize(device));
    fog.Update(1000);
    fog.Apply();
    // 0.5 * 255 = 127.5 is cut to 127, hence the 7F. Comparing the list also fixes the order,
    // SetFog before Enable.
    EXPECT_EQ((std::vector<std::string>{"SetFog(1, 0xFFFF7F00, 20, 200, 0.5)", "Enable(11)"}), device->Calls());
    fog.Release();
}

TEST(SceneView, CameraTrackSwitches)
{
    // A record holds from its frame until the next one, with no blending between camera numbers.
    // Before the first record camera 0 shows, unless a record at 0 says otherwise.
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> records;
        std::vector<std::pair<uint32_t, int32_t>> expected; // frame, camera
    } cases[] = {
        {"cut at 2000", {{0, 0}, {2000, 1}}, {{0, 0}, {1999, 0}, {2000, 1}, {9000, 1}}},
        {"only a later key keeps camera 0 before it", {{1000, 2}}, {{0, 0}, {999, 0}, {1000, 2}, {5000, 2}}},
        {"a record at 0 replaces the default", {{0, 1}, {500, 0}}, {{0, 1}, {499, 1}, {500, 0}}},
        {"records out of order, the later of equal ones wins", {{3000, 2}, {1000, 1}, {1000, 3}},
         {{0, 0}, {1000, 3}, {3000, 2}}},
    };
    for (const auto& c : cases) {
        plenor::SC_CameraTrack written;
        written.track.Clear();
        auto* stream = new reride::MemoryStream();
        ASSERT_TRUE(written.Save(*stream));
        // Only the header and the 36 bytes before the record count are kept from Save; count and
        // records are built by hand, so unsorted and doubled frames can be tried.
        Bytes bytes(stream->GetData(), stream->GetData() + 12 + 36);
        stream->Release();
        const uint32_t count = static_cast<uint32_t>(c.records.size());
        // The header's third word is the payload length. Two records give 36 + 4 + 2 * 8 = 56,
        // which makes 68 bytes with the header.
        PutU32(bytes, 8, 36 + 4 + 8 * count);
        bytes.resize(bytes.size() + 4);
        PutU32(bytes, 48, count);
        for (const auto& r : c.records) {
            bytes.resize(bytes.size() + 8);
            PutU32(bytes, bytes.size() - 8, static_cast<uint32_t>(r.first));
            PutU32(bytes, bytes.size() - 4, static_cast<uint32_t>(r.second));
        }
        plenor::SC_CameraTrack track;
        auto* input = new reride::MemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        input->Seek(12, reride::kSeekSet);
        ASSERT_TRUE(track.Load(*input)) << c.name;
        input->Release();
        for (const auto& e : c.expected) {
            track.Evaluate(e.first);
            EXPECT_EQ(e.second, track.Value()) << c.name << " at " << e.first;
        }
    }
}

TEST(SceneView, SceneFollowsTheCameraTrack)
{
    plenor::SC_Scene scene;
    FillQuadScene(scene);
    scene.cameras.push_back(MakeCamera(1, "second", {0, 0, 10}, {0, 0, 0}));
    vantor::AnimationKey cut;
    cut.position = 2000;
    cut.intValue = 1;
    scene.cameraTrack.track.AddKey(cut);
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    scene.Update(1999);
    EXPECT_EQ(scene.cameras[0].get(), scene.currentCamera);
    scene.Update(2000);
    EXPECT_EQ(scene.cameras[1].get(), scene.currentCamera);
    scene.Release();
}

// The direction is target minus position, not normalised: position (0, 10, 0) gives y = -10, and
// (10, 10, 0) at frame 1000 gives x = -10. Update must work it out anew whenever the position
// moves.
TEST(SceneView, LightDirectionFollowsItsMovingPosition)
{
    auto light = MakeLight(3, "l", {0, 0, 0}, {0, 0, 0});
    SetKeys(light->position, {{0, 0, 10, 0}, {1000, 10, 10, 0}});
    SetKeys(light->diffuse, {{0, 2.0f, 0.5f, -1.0f, 1.0f}});
    Device device;
    ASSERT_TRUE(light->Initialize(device));
    light->Update(0);
    EXPECT_FLOAT_EQ(-10.0f, light->light.direction[1]);
    EXPECT_FLOAT_EQ(0.0f, light->light.direction[0]);
    light->Update(1000);
    EXPECT_FLOAT_EQ(-10.0f, light->light.direction[0]);
    EXPECT_FLOAT_EQ(10.0f, light->light.position[0]);
    // Clamped and truncated: red 1, green 0.5, blue 0.
    EXPECT_EQ(0xFFFF7F00u, light->light.diffuse);
    light->Apply(-1); // the id as slot
    EXPECT_EQ(1u, device->Count("EnableLight(3, 1)"));
    light->Release();
}

TEST(SceneView, ElementsReadBackWhatTheyWrote)
{
    auto camera = MakeCamera(4, "cam", {1, 2, 3}, {4, 5, 6}, 30.0f, 0.25f, 80.0f);
    // Cameras are list elements: their Load reads the header itself.
    auto* stream = new reride::MemoryStream();
    ASSERT_TRUE(camera->Save(*stream));
    stream->Seek(0, reride::kSeekSet);
    SC_Camera read;
    EXPECT_TRUE(read.Load(*stream));
    stream->Release();
    EXPECT_EQ(4, read.id);
    EXPECT_FLOAT_EQ(0.25f, read.nearPlane);
    EXPECT_FLOAT_EQ(80.0f, read.farPlane);
    // A scalar track keeps its value in w. It is still in degrees here; SetPerspective gets
    // radians.
    EXPECT_FLOAT_EQ(30.0f, read.fov.keys[0].value.w);
    EXPECT_FLOAT_EQ(5.0f, read.target.keys[0].value.y);

    plenor::SC_Fog fog;
    fog.active = true;
    // Mode 4 | 8 goes to the file as flags 4, because bit 8 is inverted there, and has to come
    // back as 12.
    fog.fog.mode = 4 | 8;
    plenor::SC_Fog fogRead;
    ASSERT_TRUE(Reload(fog, fogRead));
    EXPECT_EQ(12u, fogRead.fog.mode);
}
