// The scene on the recording device: what Initialize makes, the calls of a
// frame, the shader switches, the drawing order, primitives and culling, the
// object hierarchy (including ids that would loop), lights, scenes without a
// usable camera or material, the evaluation time, and the clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "SceneSupport.h"
#include "reride/Bitmap.h"
#include "reride/FileStream.h"

using namespace scenetest;
using plenor::SC_Object;
using plenor::SC_Scene;

namespace {

// The calls with the matrices and light records left out.
std::vector<std::string> Simplified(const std::vector<std::string>& calls)
{
    // rfind with position 0 matches only at the start of the call, so it serves as a prefix test.
    // The lengths kept are the prefix plus one character: 14 for "SetTransform(2" and 10 for
    // "SetLight(0". That is enough for one-digit transform kinds and slots; a two-digit number
    // would be cut to its first digit.
    std::vector<std::string> result;
    for (const std::string& call : calls) {
        if (call.rfind("SetTransform(", 0) == 0)
            result.push_back(call.substr(0, 14) + ")");
        else if (call.rfind("SetLight(", 0) == 0)
            result.push_back(call.substr(0, 10) + ")");
        else
            result.push_back(call);
    }
    return result;
}

// Each entry keeps the primitive number and the index buffer's label, in call order, so callers
// can check how many draws there were, which buffers they used and in what order.
std::vector<std::string> Draws(const qmtest::RecordingDevice& device)
{
    return device.Matching("DrawIndexedBuffer(");
}

// The translation sits in elements 12 to 14 of the matrix, so axis is 0 for x, 1 for y and 2 for
// z. The world matrix is only meaningful after an Update.
float Translation(const SC_Object& object, int axis)
{
    return object.world.m[12 + axis];
}

// Update reorders scene.objects, so after it an object has to be found by id and not by its
// earlier index. With duplicate ids the first in the current order is returned. The scene keeps
// ownership of the result; null means that no object has the id.
SC_Object* ById(SC_Scene& scene, int32_t id)
{
    for (auto& object : scene.objects)
        if (object->id == id)
            return object.get();
    return nullptr;
}

// A scene of the quad pool, the one material and shader, the camera at z -10.
void QuadBase(SC_Scene& scene)
{
    FillQuadScene(scene);
    // Clearing has to follow the fill, which adds a quad object of its own. Objects pushed
    // afterwards therefore start at index 0, and their index buffers are labelled from ib#1.
    scene.objects.clear();
}

} // namespace

// The whole call list is compared, so an extra, missing or reordered call fails the test. Index
// buffers come first, then shaders, then the vertex pool; the failure test at the end of the file
// relies on this order.
TEST(SceneDraw, InitializeMakesTheDeviceObjectsInOrder)
{
    SC_Scene scene;
    FillQuadScene(scene);
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    const std::vector<std::string> expected = {
        "CreateIndexBuffer(0, 6) -> ib#1",
        "ib#1.Lock(0, 6)",
        "ib#1.Unlock()",
        "CreateTextureShader() -> shader#1",
        "shader#1.SetBlendFactors(1, 0)",
        "shader#1.SetTexture(0, null)",
        "shader#1.SetColorOp(0, 3)",
        "shader#1.SetAlphaOp(0, 0)",
        "shader#1.SetColorArgs(0, 2, 0)",
        "shader#1.SetAlphaArgs(0, 2, 0)",
        "shader#1.SetAddressing(0, 0, 0)",
        "shader#1.SetFilters(0, 2, 2, 2)",
        "CreateVertexBuffer(260, 4) -> vb#1",
        "vb#1.Lock(0, 4)",
        "vb#1.Unlock()",
        "vb#1.Commit()",
    };
    EXPECT_EQ(expected, device->Calls());
    // The pool's vertices arrived whole.
    const std::vector<uint8_t>* uploaded = device->VertexData("vb#1");
    // An assertion that ends the test, since the next line dereferences the pointer.
    ASSERT_NE(nullptr, uploaded);
    EXPECT_EQ(scene.vertexPool.data, *uploaded);
    // Bounds of the quad.
    const SC_Object& quad = *scene.objects[0];
    EXPECT_FLOAT_EQ(-1.0f, quad.boxMin.x);
    EXPECT_FLOAT_EQ(1.0f, quad.boxMax.y);
    EXPECT_FLOAT_EQ(0.0f, quad.sphereCenter.x);
    // The quad's corners lie at x and y of plus or minus 1 around the origin, so the radius is the
    // distance to a corner: sqrt(1 + 1).
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), quad.sphereRadius);
    // Release has to run before the scene goes out of scope; a scene destroyed without it logs a
    // complaint for each part that still holds a device object.
    scene.Release();
}

TEST(SceneDraw, FrameCallSequence)
{
    SC_Scene scene;
    FillQuadScene(scene);
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    // Drops the calls made by Initialize so that the list below covers the frame alone. The labels
    // such as ib#1 stay as they were given.
    device->ClearCalls();
    // Update comes before Render in every frame: it evaluates the tracks, picks the camera and
    // sorts the objects that Render then draws.
    EXPECT_TRUE(scene.Update(0));
    scene.Render();
    // With one light in the scene, the seven unused slots are switched off before slot 0 is
    // filled. The view and projection are set once per frame, ahead of the objects. The two
    // Disable calls after the draw put the object's switches back, so they do not carry over to
    // whatever is drawn next.
    const std::vector<std::string> expected = {
        "SetRenderState(19, 370546198)",
        "EnableLight(1, 0)", "EnableLight(2, 0)", "EnableLight(3, 0)", "EnableLight(4, 0)",
        "EnableLight(5, 0)", "EnableLight(6, 0)", "EnableLight(7, 0)",
        "SetLight(0)", "EnableLight(0, 1)",
        "Enable(9)",
        "Disable(11)",
        "SetVertexBuffer(vb#1)",
        "SetTransform(2)",
        "SetPerspective(0.785398, 1.33333, 1, 1000)",
        // The object's shader, material and draw.
        "SetRenderState(20, 1)", "Enable(4)", "SetRenderState(3, 3)", "SetRenderState(17, 1)", "Enable(0)",
        "SetRenderState(0, 1)", "Enable(9)", "Enable(7)", "Enable(10)", "SetTextureShader(shader#1)",
        "SetTexCoordMode(0, 33, 0)",
        "SetMaterial(0xFF333333, 0xFFCCCCCC, 0xFFCCCCCC, 0x00000000, 10)",
        "SetTransform(1)",
        "Disable(8)", "Disable(2)",
        "DrawIndexedBuffer(4, ib#1)",
        "Disable(8)", "Disable(2)",
    };
    EXPECT_EQ(expected, Simplified(device->Calls()));
    // The light record: white from the camera's place towards the origin.
    EXPECT_EQ(device->Matching("SetLight(")[0],
              "SetLight(0, 0, 0xFF333333, 0xFFFFFFFF, 0xFFCCCCCC, 1, 0, 0, 0, 0, -10, 0, 0, 10)");
    scene.Release();
}

TEST(SceneDraw, ShaderSwitches)
{
    // The cases separate the flag bits. Bit 8 turns Enable(4) into a Disable and drops state 3;
    // bit 16 sets state 17 to 0; bit 32 turns Enable(0) into a Disable and drops state 0. State 20
    // is 0 for bit 1 alone, 2 for bit 4 alone, and 1 for bit 2, for bits 1 and 4 together, and
    // when none of the three is set.
    const struct {
        uint32_t flags;
        std::vector<std::string> calls;
    } cases[] = {
        {2, {"SetRenderState(20, 1)", "Enable(4)", "SetRenderState(3, 3)", "SetRenderState(17, 1)", "Enable(0)",
             "SetRenderState(0, 1)"}},
        {0x38, {"SetRenderState(20, 1)", "Disable(4)", "SetRenderState(17, 0)", "Disable(0)"}},
        {1, {"SetRenderState(20, 0)", "Enable(4)", "SetRenderState(3, 3)", "SetRenderState(17, 1)", "Enable(0)",
             "SetRenderState(0, 1)"}},
        {4 | 16, {"SetRenderState(20, 2)", "Enable(4)", "SetRenderState(3, 3)", "SetRenderState(17, 0)", "Enable(0)",
                  "SetRenderState(0, 1)"}},
        {5 | 32, {"SetRenderState(20, 1)", "Enable(4)", "SetRenderState(3, 3)", "SetRenderState(17, 1)",
                  "Disable(0)"}},
    };
    for (const auto& c : cases) {
        auto shader = MakeShader(0, "s", c.flags);
        // A second stage shows that Apply walks all the stages in use: 0x40 comes back as 64 in
        // the call for stage 1, while stage 0 keeps the 33 it was made with.
        shader->stageCount = 2;
        shader->stages[1].texCoordMode = 0x40;
        Device device;
        ASSERT_TRUE(shader->Initialize(device));
        device->ClearCalls();
        shader->Apply();
        // Only the leading calls depend on the flags; the tail added below is the same in every
        // case.
        std::vector<std::string> expected = c.calls;
        for (const char* tail : {"Enable(9)", "Enable(7)", "Enable(10)", "SetTextureShader(shader#1)",
                                 "SetTexCoordMode(0, 33, 0)", "SetTexCoordMode(1, 64, 0)"})
            expected.push_back(tail);
        EXPECT_EQ(expected, device->Calls()) << "flags " << c.flags;
        shader->Release();
    }
}

TEST(SceneDraw, StageTextures)
{
    qmtest::TempDir dir;
    // The base path is shared by the whole process, so it is kept here and put back at the end.
    // The checks in between are all EXPECTs, which do not leave the function, so a failed one does
    // not skip the restoring.
    const std::string old = reride::FileStream::GetBasePath();
    reride::FileStream::SetBasePath(dir.Path().c_str());
    {
        reride::Bitmap picture(2, 2, reride::PixelFormat::ARGB8888());
        picture.SaveImage((dir.Path() + "/wood.png").c_str());
    }
    // Three outcomes are told apart: no name, where nothing is loaded or logged; a name inside the
    // package, where LoadTexture is called and may find nothing; and a name that climbs out of the
    // package or is absolute, which is turned down before LoadTexture is reached.
    const struct {
        const char* name;
        std::string textureCall; // the stage's SetTexture
        bool loads;              // LoadTexture is asked
        const char* logLine;
    } cases[] = {
        {"", "shader#1.SetTexture(0, null)", false, ""},
        {"wood.png", "shader#1.SetTexture(0, tex#1)", true, ""},
        {"missing.png", "shader#1.SetTexture(0, null)", true, "SC_Shader::Initialize {s}"},
        {"../wood.png", "shader#1.SetTexture(0, null)", false, "lies outside the package"},
        {"/etc/passwd", "shader#1.SetTexture(0, null)", false, "lies outside the package"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a line logged by an earlier case cannot satisfy a
        // later one.
        LogCapture log;
        auto shader = MakeShader(0, "s", 2, c.name);
        Device device;
        // A stage without a texture still passes every code.
        EXPECT_TRUE(shader->Initialize(device)) << c.name;
        EXPECT_EQ(1u, device->Count(c.textureCall)) << c.name;
        EXPECT_EQ(c.loads, device->Count("LoadTexture(") == 1) << c.name;
        EXPECT_EQ(1u, device->Count("shader#1.SetFilters(0, 2, 2, 2)")) << c.name;
        // An empty logLine means that the log is not looked at, not that it has to be empty.
        if (*c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine)) << c.name << ": " << log.Text();
        }
        shader->Release();
    }
    reride::FileStream::SetBasePath(old.c_str());
}

TEST(SceneDraw, ObjectsSharingAMaterialApplyItBeforeEach)
{
    SC_Scene scene;
    QuadBase(scene);
    scene.objects.push_back(MakeObject(1, "a", {0, 1, 2}));
    scene.objects.push_back(MakeObject(2, "b", {0, 2, 3}));
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    EXPECT_EQ(1u, device->Count("CreateTextureShader()"));
    device->ClearCalls();
    scene.Update(0);
    scene.Render();
    // One texture shader was created, yet it is set twice: shader and material are applied for
    // each object even when the object before used the same ones.
    EXPECT_EQ(2u, device->Count("SetTextureShader(shader#1)"));
    EXPECT_EQ(2u, device->Count("SetMaterial("));
    EXPECT_EQ(2u, Draws(*device.device).size());
    scene.Release();
}

TEST(SceneDraw, DrawingOrderDummiesOpaqueFarFirstThenBlendedFarFirst)
{
    SC_Scene scene;
    QuadBase(scene);
    // The camera looks along +z from z -10: larger z is farther.
    const struct {
        // Flag 32 marks an object as blended, so 33 is a blended object with the same primitive as
        // flag 1. From the camera at -10 the opaque objects 3, 6 and 1 are 40, 20 and 10 away and
        // the blended 2 and 4 are 30 and 15 away. The object without indices, 5, goes in front of
        // them all.
        int32_t id;
        uint32_t flags;
        float z;
        bool dummy;
    } objects[] = {
        {1, 1, 0, false}, {2, 33, 20, false}, {3, 1, 30, false}, {4, 33, 5, false}, {5, 1, 0, true}, {6, 1, 10, false},
    };
    for (const auto& o : objects) {
        auto object = MakeObject(o.id, "o", o.dummy ? std::vector<uint16_t>{} : std::vector<uint16_t>{0, 1, 2}, -1,
                                 o.flags);
        Place(*object, 0, 0, o.z);
        scene.objects.push_back(std::move(object));
    }
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    // Update sorts scene.objects itself, so the order can be read straight from the vector without
    // rendering.
    scene.Update(0);
    std::vector<int32_t> order;
    for (const auto& object : scene.objects)
        order.push_back(object->id);
    EXPECT_EQ((std::vector<int32_t>{5, 3, 6, 1, 2, 4}), order);

    // Blending is on for exactly the blended draws.
    device->ClearCalls();
    scene.Render();
    // For each draw this records the last switch of state 2 seen before it, which is the value in
    // force when the draw happens.
    std::vector<std::string> blendOfDraws;
    std::string blend;
    for (const std::string& call : device->Calls()) {
        if (call == "Enable(2)" || call == "Disable(2)")
            blend = call;
        if (call.rfind("DrawIndexedBuffer(", 0) == 0)
            blendOfDraws.push_back(blend);
    }
    // Six objects give five entries, because the one without indices makes no draw.
    EXPECT_EQ((std::vector<std::string>{"Disable(2)", "Disable(2)", "Disable(2)", "Enable(2)", "Enable(2)"}),
              blendOfDraws);

    // Moving the nearest opaque object behind the others reorders it.
    Place(*ById(scene, 1), 0, 0, 50);
    // Object 1 is now 60 from the camera, more than the 40 of object 3, so it moves to the front
    // of the opaque group. The blended group still follows, although both its members are nearer
    // than object 1.
    scene.Update(0);
    order.clear();
    for (const auto& object : scene.objects)
        order.push_back(object->id);
    EXPECT_EQ((std::vector<int32_t>{5, 1, 3, 6, 2, 4}), order);
    scene.Release();
}

TEST(SceneDraw, PrimitivesAndSwitchesByFlags)
{
    // Bit 2 selects primitive 1 and wins over bit 1, as flags 3 show; bit 1 alone gives primitive
    // 4. Bit 4 switches state 8 on and bit 32 switches state 2 on, and both are switched off again
    // after the draw.
    const struct {
        uint32_t flags;
        std::vector<std::string> calls; // between SetTransform(1) and the end
    } cases[] = {
        {1, {"Disable(8)", "Disable(2)", "DrawIndexedBuffer(4, ib#1)", "Disable(8)", "Disable(2)"}},
        {3, {"Disable(8)", "Disable(2)", "DrawIndexedBuffer(1, ib#1)", "Disable(8)", "Disable(2)"}},
        {2 | 4 | 32, {"Enable(8)", "Enable(2)", "DrawIndexedBuffer(1, ib#1)", "Disable(8)", "Disable(2)"}},
        {0, {}}, // names no primitive
    };
    for (const auto& c : cases) {
        SC_Scene scene;
        QuadBase(scene);
        scene.objects.push_back(MakeObject(1, "o", {0, 1, 2}, -1, c.flags));
        Device device;
        ASSERT_TRUE(scene.Initialize(device));
        scene.Update(0);
        device->ClearCalls();
        scene.Render();
        const std::vector<std::string> calls = Simplified(device->Calls());
        // Takes the object's world transform as the starting point, since the calls before it
        // belong to the frame, the shader and the material. An object whose flags name no
        // primitive still gets its transform, but nothing after it, not even the Disable calls.
        const auto at = std::find(calls.begin(), calls.end(), "SetTransform(1)");
        // Has to stop the test if the transform is missing, because at + 1 below would then lie
        // past the end.
        ASSERT_NE(calls.end(), at) << c.flags;
        EXPECT_EQ(c.calls, std::vector<std::string>(at + 1, calls.end())) << "flags " << c.flags;
        scene.Release();
    }
}

TEST(SceneDraw, BoxBehindTheCameraIsNotDrawn)
{
    SC_Scene scene;
    QuadBase(scene);
    scene.objects.push_back(MakeObject(1, "front", {0, 1, 2}));
    scene.objects.push_back(MakeObject(2, "behind", {0, 1, 2}));
    // The camera is at z -10 looking along +z, so -20 is 10 behind it. The third object, at 2000,
    // is in front but past the 1000 given as the far distance of the projection.
    Place(*scene.objects[1], 0, 0, -20);
    scene.objects.push_back(MakeObject(3, "far", {0, 1, 2}));
    Place(*scene.objects[2], 0, 0, 2000);
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    scene.Update(0);
    device->ClearCalls();
    scene.Render();
    EXPECT_EQ(1u, Draws(*device.device).size());
    // Looked up by id because the sort in Update may have changed the positions in the vector.
    EXPECT_TRUE(ById(scene, 1)->visible);
    EXPECT_FALSE(ById(scene, 2)->visible);
    EXPECT_FALSE(ById(scene, 3)->visible);
    scene.Release();
}

TEST(SceneDraw, Hierarchy)
{
    SC_Scene scene;
    QuadBase(scene);
    // 1 at x 5; 2 under 1 at x 1; 3 under 2 at x 1; 10 a group node at y 3
    // with 11 under it; 20 names no object; 30, 31, 32 all under 33.
    const struct {
        int32_t id, parent;
        float x, y;
        bool dummy;
    } objects[] = {
        {3, 2, 1, 0, false},  {1, -1, 5, 0, false}, {2, 1, 1, 0, false},  {10, -1, 0, 3, true},
        {11, 10, 0, 1, false}, {20, 99, 7, 0, false}, {30, 33, 0, 0, false}, {31, 33, 0, 0, false},
        {32, 33, 0, 0, false}, {33, -1, 0, 0, true},
    };
    for (const auto& o : objects) {
        auto object = MakeObject(o.id, "o", o.dummy ? std::vector<uint16_t>{} : std::vector<uint16_t>{0, 1, 2}, o.parent);
        Place(*object, o.x, o.y, 0);
        scene.objects.push_back(std::move(object));
    }
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    scene.Update(0);
    EXPECT_FLOAT_EQ(5.0f, Translation(*ById(scene, 1), 0));
    EXPECT_FLOAT_EQ(6.0f, Translation(*ById(scene, 2), 0));
    // The offsets add up along the chain: 1 of its own, 1 from object 2 and 5 from object 1.
    EXPECT_FLOAT_EQ(7.0f, Translation(*ById(scene, 3), 0));
    EXPECT_FLOAT_EQ(4.0f, Translation(*ById(scene, 11), 1));
    // An unknown parent id leaves the object a root, so its own x of 7 is its place in the world.
    EXPECT_FLOAT_EQ(7.0f, Translation(*ById(scene, 20), 0));
    EXPECT_EQ(nullptr, ById(scene, 20)->parent);
    EXPECT_EQ(nullptr, ById(scene, 1)->parent);
    // Children in reverse file order.
    SC_Object* group = ById(scene, 33);
    // Each step down the sibling list is asserted before it is followed. The order 32, 31, 30
    // comes from every new child being put at the head of its parent's list.
    ASSERT_NE(nullptr, group->firstChild);
    EXPECT_EQ(32, group->firstChild->id);
    ASSERT_NE(nullptr, group->firstChild->nextSibling);
    EXPECT_EQ(31, group->firstChild->nextSibling->id);
    ASSERT_NE(nullptr, group->firstChild->nextSibling->nextSibling);
    EXPECT_EQ(30, group->firstChild->nextSibling->nextSibling->id);
    EXPECT_EQ(nullptr, group->firstChild->nextSibling->nextSibling->nextSibling);
    scene.Release();
}

TEST(SceneDraw, ParentIdsThatWouldLoopAreNotLinked)
{
    // In the last case each id occurs twice, so a check that compares ids alone is not enough: the
    // ring has to be found through the objects themselves.
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> objects; // id, parent id
    } cases[] = {
        {"itself", {{5, 5}}},
        {"two in a ring", {{1, 2}, {2, 1}}},
        {"three in a ring", {{1, 3}, {2, 1}, {3, 2}}},
        {"duplicate ids", {{5, 7}, {7, 5}, {5, 7}, {7, 5}}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        SC_Scene scene;
        QuadBase(scene);
        for (const auto& o : c.objects) {
            scene.objects.push_back(MakeObject(o.first, "o", {0, 1, 2}, o.second));
            Place(*scene.objects.back(), 1, 0, 0);
        }
        Device device;
        ASSERT_TRUE(scene.Initialize(device)) << c.name;
        // Every chain up ends at a root within the number of objects.
        for (const auto& object : scene.objects) {
            // Counts the object itself and all its ancestors. The bound on steps ends the walk
            // even in a ring: with 2 objects a ring would stop at 3 steps, which fails the check
            // below instead of hanging the test.
            size_t steps = 0;
            for (const SC_Object* a = object.get(); a && steps <= scene.objects.size(); a = a->parent)
                ++steps;
            EXPECT_LE(steps, scene.objects.size()) << c.name;
        }
        EXPECT_TRUE(log.Contains("would make the object its own ancestor: not linked")) << c.name;
        scene.Update(0);
        scene.Render();
        // Refusing a link does not remove the object; every one is still drawn, and exactly once.
        EXPECT_EQ(c.objects.size(), Draws(*device.device).size()) << c.name;
        scene.Release();
    }
}

TEST(SceneDraw, DuplicateParentIdsLinkUnderTheLaterObject)
{
    SC_Scene scene;
    QuadBase(scene);
    scene.objects.push_back(MakeObject(5, "first", {0, 1, 2}));
    scene.objects.push_back(MakeObject(5, "second", {0, 1, 2}));
    scene.objects.push_back(MakeObject(6, "child", {0, 1, 2}, 5));
    Place(*scene.objects[1], 0, 4, 0);
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    // The vector can be indexed here because nothing has sorted it yet.
    EXPECT_EQ(scene.objects[1].get(), scene.objects[2]->parent);
    scene.Update(0);
    // The 4 comes from "second"; under "first", which was not moved, the child would have y 0.
    EXPECT_FLOAT_EQ(4.0f, Translation(*ById(scene, 6), 1));
    scene.Release();
}

TEST(SceneDraw, KeylessTracksLeaveZeroValues)
{
    SC_Scene scene;
    QuadBase(scene);
    scene.objects.push_back(MakeObject(1, "o", {0, 1, 2}));
    SetVector(scene.objects[0]->position, 1, 2, 3);
    scene.objects[0]->rotation.Clear();
    scene.objects[0]->scale.Clear();
    // Through the file, as a scene maker's tool would leave them.
    SC_Scene loaded;
    ASSERT_TRUE(LoadScene(loaded, SaveScene(scene)));
    // A track without keys has to survive saving and loading as it is, without a default key being
    // filled in.
    EXPECT_EQ(0, loaded.objects[0]->scale.GetKeyCount());
    Device device;
    ASSERT_TRUE(loaded.Initialize(device));
    loaded.Update(100);
    // Scale without keys collapses the object; rotation without keys is the
    // identity; the position still moves it.
    const float* m = loaded.objects[0]->world.m;
    // Elements 0 to 11 hold the rotation and scale rows, which a scale of zero wipes out; the
    // translation row after them is not scaled.
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(0.0f, m[i]) << i;
    EXPECT_FLOAT_EQ(1.0f, m[12]);
    EXPECT_FLOAT_EQ(2.0f, m[13]);
    EXPECT_FLOAT_EQ(3.0f, m[14]);
    loaded.Release();
}

TEST(SceneDraw, LightSlots)
{
    // The device is driven with eight slots. Lights beyond the eighth are left out, so 10 lights
    // give the same calls as 8.
    const struct {
        int lights;
        size_t switchedOff, applied;
    } cases[] = {{0, 8, 0}, {3, 5, 3}, {8, 0, 8}, {10, 0, 8}};
    for (const auto& c : cases) {
        SC_Scene scene;
        QuadBase(scene);
        scene.lights.clear();
        for (int i = 0; i < c.lights; ++i)
            scene.lights.push_back(MakeLight(100 + i, "l", {0, 0, 0}, {0, 0, 1}));
        Device device;
        ASSERT_TRUE(scene.Initialize(device));
        scene.Update(0);
        device->ClearCalls();
        scene.Render();
        // Every applied light also makes one EnableLight call, so those are taken off the total: 3
        // lights make 8 calls, 3 on and 5 off.
        EXPECT_EQ(c.switchedOff, device->Matching("EnableLight(").size() - c.applied) << c.lights;
        const std::vector<std::string> set = device->Matching("SetLight(");
        ASSERT_EQ(c.applied, set.size()) << c.lights;
        // Lights fill the slots from 0 upwards without gaps. The comma after the number makes the
        // whole slot number match and not just its first digit.
        for (size_t i = 0; i < set.size(); ++i)
            EXPECT_EQ(0u, set[i].rfind("SetLight(" + std::to_string(i) + ",", 0)) << set[i];
        for (int slot = static_cast<int>(c.applied); slot < 8; ++slot)
            EXPECT_EQ(1u, device->Count("EnableLight(" + std::to_string(slot) + ", 0)")) << c.lights;
        scene.Release();
    }
}

TEST(SceneDraw, WithoutAUsableCameraObjectsDrawUnsortedAndUnculled)
{
    const struct {
        const char* name;
        int cameras;
        int32_t cameraIndex;
    } cases[] = {{"no cameras", 0, 0}, {"track names a missing camera", 1, 3}, {"negative camera", 1, -1}};
    for (const auto& c : cases) {
        SC_Scene scene;
        QuadBase(scene);
        if (c.cameras == 0)
            scene.cameras.clear();
        // The key holds an index into scene.cameras, so with a single camera only 0 is valid. Both
        // 3 and -1 have to end in no camera, not in a read outside the vector.
        scene.cameraTrack.track.keys[0].intValue = c.cameraIndex;
        // The depths are 10, -50 and 30. A camera would hide object 2 and put object 3 ahead of 1,
        // so three draws in the order of the list show that neither culling nor sorting took
        // place.
        for (int32_t id : {1, 2, 3}) {
            scene.objects.push_back(MakeObject(id, "o", {0, 1, 2}));
            // Far apart, one behind where a camera would be.
            Place(*scene.objects.back(), 0, 0, id == 2 ? -50.0f : static_cast<float>(id * 10));
        }
        Device device;
        ASSERT_TRUE(scene.Initialize(device)) << c.name;
        scene.Update(0);
        EXPECT_EQ(nullptr, scene.currentCamera) << c.name;
        device->ClearCalls();
        scene.Render();
        // Without a camera there is no projection to set, so Render leaves that call out.
        EXPECT_EQ(0u, device->Count("SetPerspective(")) << c.name;
        EXPECT_EQ((std::vector<std::string>{"DrawIndexedBuffer(4, ib#1)", "DrawIndexedBuffer(4, ib#2)",
                                            "DrawIndexedBuffer(4, ib#3)"}),
                  Draws(*device.device))
            << c.name;
        scene.Release();
    }
}

TEST(SceneDraw, BadIndicesAndMaterialIndicesAreNeverUsed)
{
    LogCapture log;
    SC_Scene scene;
    QuadBase(scene);
    scene.objects.push_back(MakeObject(1, "good", {0, 1, 2}));
    // The pool has 4 vertices, so 3 is the largest valid index. One bad index costs the object its
    // whole index buffer, and with it its draw, but Initialize still succeeds for the rest of the
    // scene.
    scene.objects.push_back(MakeObject(2, "past the pool", {0, 1, 4}));
    // The scene has one material, at index 0, so 1 is just past the end, and -1 below tests the
    // other side.
    scene.objects.push_back(MakeObject(3, "no such material", {0, 1, 2}, -1, 1, 1));
    scene.objects.push_back(MakeObject(4, "negative material", {0, 1, 2}, -1, 1, -1));
    Device device;
    ASSERT_TRUE(scene.Initialize(device));
    EXPECT_TRUE(log.Contains("SC_Object::Initialize {past the pool}, Index 2 names vertex 4 beyond the 4 of the vertex pool"))
        << log.Text();
    EXPECT_EQ(nullptr, ById(scene, 2)->indexBuffer);
    scene.Update(0);
    device->ClearCalls();
    scene.Render();
    ASSERT_EQ(1u, Draws(*device.device).size());
    // The label ties the single draw to object 1, so a draw made from another object's buffer
    // would not pass.
    EXPECT_EQ("DrawIndexedBuffer(4, " + device->Label(ById(scene, 1)->indexBuffer) + ")", Draws(*device.device)[0]);
    scene.Release();
}

TEST(SceneDraw, SceneTime)
{
    // The frame is time times timeScale and is valid up to and including length; past it Update
    // returns false and the frame is 0. Products too large for 32 bits are held at 0xFFFFFFFF:
    // that is above a length of 0xFFFFFFFE, so the 1e30 case is invalid, but equal to the length
    // in the last case, which is valid.
    const struct {
        float timeScale;
        uint32_t length, time, frame;
        bool valid;
    } cases[] = {
        {1.0f, 10000, 1000, 1000, true},
        {0.5f, 10000, 1000, 500, true},
        {0.5f, 400, 1000, 0, false},
        {1.0f, 400, 400, 400, true},  // the length itself is still valid
        {1.0f, 400, 401, 0, false},
        {0.0f, 400, 5000, 0, true},
        {1e30f, 0xFFFFFFFE, 1000, 0, false}, // far past any frame: held, not overflowed
        {2.0f, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, true},
    };
    for (const auto& c : cases) {
        SC_Scene scene;
        FillQuadScene(scene);
        scene.timeScale = c.timeScale;
        scene.length = c.length;
        // x runs from 0 to 1000000 over the same number of frames, so the object's x is the frame
        // at which its tracks were evaluated.
        SetKeys(scene.objects[0]->position, {{0, 0, 0, 0}, {1000000, 1000000, 0, 0}});
        Device device;
        ASSERT_TRUE(scene.Initialize(device));
        EXPECT_EQ(c.valid, scene.Update(c.time)) << c.timeScale << " " << c.time;
        EXPECT_EQ(c.frame, scene.frame) << c.timeScale << " " << c.time;
        // The ramp ends at frame 1000000, so the last case, with its far larger frame, has no x to
        // compare.
        if (c.frame < 1000000) {
            EXPECT_FLOAT_EQ(static_cast<float>(c.frame), Translation(*scene.objects[0], 0));
        }
        scene.Release();
    }
}

TEST(SceneDraw, WithoutPreserveTheDataIsGoneAfterUpload)
{
    SC_Scene original;
    FillQuadScene(original);
    const Bytes bytes = SaveScene(original);
    for (bool preserve : {true, false}) {
        SC_Scene scene;
        ASSERT_TRUE(LoadScene(scene, bytes, preserve));
        Device device;
        ASSERT_TRUE(scene.Initialize(device));
        // Without preserve, the scene's own copies of the vertices and indices are dropped once
        // the device has them.
        EXPECT_EQ(preserve, scene.vertexPool.HasData());
        EXPECT_EQ(preserve, !scene.objects[0]->indices.empty());
        // The upload happened either way.
        ASSERT_NE(nullptr, device->VertexData("vb#1"));
        // Compared with the original scene, because the loaded one may have no vertices left by
        // now.
        EXPECT_EQ(original.vertexPool.data, *device->VertexData("vb#1"));
        const Bytes saved = SaveScene(scene);
        // What is missing from the second file is exactly the dropped data: 4 vertices of 32 bytes
        // and 6 indices of 2 bytes, 140 bytes in all. Everything else is still written.
        EXPECT_EQ(preserve ? bytes.size() : bytes.size() - 4 * 32 - 6 * 2, saved.size());
        scene.Release();
    }
}

TEST(SceneDraw, ReleaseGivesEverythingBackAndForgettingItIsLogged)
{
    // The device outlives both scenes, so its reference count can be read after each is gone. A
    // count of 1 is this variable's own reference.
    Device device;
    {
        SC_Scene scene;
        FillQuadScene(scene);
        ASSERT_TRUE(scene.Initialize(device));
        EXPECT_GT(device->GetRefCount(), 1);
        scene.Release();
        EXPECT_EQ(1, device->GetRefCount());
    }
    // Opened before the inner block and outside it, so that it is still capturing when the scene's
    // destructors run at the closing brace.
    LogCapture log;
    {
        SC_Scene scene;
        FillQuadScene(scene);
        ASSERT_TRUE(scene.Initialize(device));
    }
    // The destructors do return their references even without Release; the missing call shows only
    // in the log.
    EXPECT_EQ(1, device->GetRefCount());
    const std::string text = log.Text();
    for (const char* line : {"SC_Scene destructor: No clean-up's been done.",
                             "SC_VertexPool destructor: VertexBuffer still exists! No clean-up's been done.",
                             "SC_Object{quad} destructor: IndexBuffer still exists! No clean-up's been done.",
                             "SC_Shader{plain} destructor: TextureShader still exists! No clean-up's been done."})
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
}

TEST(SceneDraw, FailedDeviceObjectsFailInitialize)
{
    // The first, second and third creation: index buffer, shader, vertex buffer.
    for (int failing = 0; failing < 3; ++failing) {
        // The device refuses just the next creation, so a later one is reached by removing what
        // would be created before it.
        SC_Scene scene;
        FillQuadScene(scene);
        Device device;
        if (failing == 0)
            device->FailNextCreation();
        bool result = true;
        if (failing == 0) {
            result = scene.Initialize(device);
        } else {
            // Objects without indices skip the index buffer, so the next
            // creation is the shader's; without shaders, the pool's.
            scene.objects[0]->indexCount = 0;
            // The stored count and the list are emptied together so that they agree.
            scene.objects[0]->indices.clear();
            if (failing == 2)
                scene.shaders.clear();
            device->FailNextCreation();
            result = scene.Initialize(device);
        }
        EXPECT_FALSE(result) << failing;
        // Release also has to work after a failed Initialize and hand back whatever was created
        // before the failure, which the reference count of 1 confirms.
        scene.Release();
        EXPECT_EQ(1, device->GetRefCount());
    }
}
