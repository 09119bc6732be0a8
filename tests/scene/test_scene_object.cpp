// The 3D scene object: made through Plenor.so's table like any demo object,
// with or without a scene file, a file that cannot be loaded, the clock
// shifted by "timeoffset" (wrapping below zero), "active" off, the render
// states it sets, and the CONFIG it writes back.
#include <gtest/gtest.h>

#include <memory>

#include "ObjectTable.h"
#include "PlenorSupport.h"
#include "SO_3DScene.h"
#include "SceneSupport.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/Plugin.h"

using namespace scenetest;
using plenor::SO_3DScene;
using plenortest::Element;
using plenortest::SceneObject;
using plenortest::Track;

namespace {

// Scene files are named relative to the data directory, as scripts name them.
class SceneObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The base path is shared by the whole process. It is saved here and put back in TearDown,
        // or later tests would look for their files in this test's directory.
        oldBase_ = reride::FileStream::GetBasePath();
        reride::FileStream::SetBasePath(dir_.Path().c_str());
    }
    void TearDown() override { reride::FileStream::SetBasePath(oldBase_.c_str()); }

    // Writes the quad scene with the time scale and length given.
    std::string WriteScene(const std::string& name, float timeScale = 1.0f, uint32_t length = 10000)
    {
        plenor::SC_Scene scene;
        FillQuadScene(scene);
        scene.timeScale = timeScale;
        scene.length = length;
        // The x position rises from 0 to 100000 over the same span of time, so x equals the
        // scene's time: at 3000 the object stands at x = 3000. Tests can therefore read the
        // evaluated time from world.m[12].
        SetKeys(scene.objects[0]->position, {{0, 0, 0, 0}, {100000, 100000, 0, 0}});
        dir_.Write(name, SaveScene(scene));
        return name;
    }

    // Builds the object's XML with one key at time 0 for each of the two tracks. An empty config
    // leaves the CONFIG element out altogether.
    static std::string Xml(const std::string& config, int active = 1, int offset = 0)
    {
        return SceneObject("3DScene", Track("active", "i", {"P=\"0\" val=\"" + std::to_string(active) + "\""}) +
                                          Track("timeoffset", "i", {"P=\"0\" val=\"" + std::to_string(offset) + "\""}) +
                                          config);
    }

    qmtest::TempDir dir_;
    std::string oldBase_;
};

const vantor::ObjectTable* Table()
{
    // Kept loaded: objects of the process must never outlive their code.
    static reride::Plugin* plenor = new reride::Plugin("Plenor", true);
    vantor::ObjectTableFn info = nullptr;
    // Null when the plug-in does not export the function, so callers must check the table before
    // using it.
    return plenor->GetAddress(info, "GetSceneObjectsInfo") ? info(vantor::kDemoLibraryVersion) : nullptr;
}

} // namespace

TEST_F(SceneObjectTest, PlugInMakesItAsType3)
{
    const vantor::ObjectTable* table = Table();
    ASSERT_NE(nullptr, table);
    WriteScene("quad.sc");
    const Element element(Xml("<CONFIG scene=\"quad.sc\"/>"));
    Device device;
    std::unique_ptr<vantor::SceneObject> object(table->create(3, element, device));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("3DScene", object->GetType());
    // Tracks are numbered 0 to 4, so index 5 is the first one out of range and must give null.
    EXPECT_EQ(5, object->GetTrackCount());
    EXPECT_EQ(vantor::Integer, object->GetTrack(4)->kind);
    EXPECT_EQ(vantor::Rotation, object->GetTrack(3)->kind);
    EXPECT_EQ(nullptr, object->GetTrack(5));
    object->Load(element);
    object->Update(0);
    EXPECT_EQ(1u, device->Count("DrawIndexedBuffer(4, ib#1)"));
    object->Release();
    object.reset();
    // Counted after both Release and the destructor have run. The one reference left is the test's
    // own, so the object has returned all it took.
    EXPECT_EQ(1, device->GetRefCount());
}

TEST_F(SceneObjectTest, WithoutConfigItDrawsOnlyItsStates)
{
    LogCapture log;
    Device device;
    const Element element(Xml(""));
    SO_3DScene object(device, element);
    object.Load(element);
    // Without a scene file the empty vertex pool cannot be initialised, but that costs a log line
    // and not an exception: Load returns and the object can still be updated.
    EXPECT_TRUE(log.Contains("SC_VertexPool::Initialize { } failed: Empty vertex buffer")) << log.Text();
    // Drops the calls made while loading, so the list below holds those of a single Update. It is
    // compared whole, which fixes the order as well and shows that nothing is drawn.
    device->ClearCalls();
    object.Update(0);
    const std::vector<std::string> expected = {
        "Enable(9)", "Enable(7)", "Enable(10)", "SetRenderState(17, 1)", "SetRenderState(3, 3)",
        "SetRenderState(19, 370546198)", "EnableLight(0, 0)", "EnableLight(1, 0)", "EnableLight(2, 0)",
        "EnableLight(3, 0)", "EnableLight(4, 0)", "EnableLight(5, 0)", "EnableLight(6, 0)", "EnableLight(7, 0)",
        "Enable(9)", "Disable(11)",
    };
    EXPECT_EQ(expected, device->Calls());
    object.Release();
}

TEST_F(SceneObjectTest, FilesThatCannotBeLoadedThrow)
{
    // These 22 bytes are fewer than the 24-byte header and start with the magic in upper case, so
    // the loader has to refuse them.
    dir_.Write("broken.sc", std::string("SC  nothing of a scene"));
    for (const char* name : {"missing.sc", "broken.sc", "../quad.sc"}) {
        Device device;
        const Element element(Xml(std::string("<CONFIG scene=\"") + name + "\"/>"));
        SO_3DScene object(device, element);
        try {
            object.Load(element);
            // Records the failure without leaving the function, so Release below still runs.
            ADD_FAILURE() << name << " loaded";
        } catch (const reride::Exception& e) {
            EXPECT_STREQ("SO_3DScene::Initialize - Could not load scene", e.GetWhere());
            EXPECT_STREQ(name, e.GetMessage());
            EXPECT_STREQ("SO_3DScene", e.GetFile());
        }
        // An object whose Load threw must still accept Release.
        object.Release();
    }
}

TEST_F(SceneObjectTest, TimeOffsetShiftsTheSceneClock)
{
    // The offset is added before the time scale is applied: (1000 + 5000) * 0.5 = 3000, where
    // scaling first would give 5500. In unsigned 32 bits 300 - 500 becomes 4294967096, far past
    // the length of 10000, while 800 - 500 is simply 300.
    const struct {
        float timeScale;
        int offset;
        uint32_t time;
        uint32_t frame;
    } cases[] = {
        {1.0f, 0, 1000, 1000},
        {1.0f, 5000, 1000, 6000},
        {0.5f, 5000, 1000, 3000},
        {1.0f, -500, 300, 0}, // wraps to a huge time past the length: time 0
        {1.0f, -500, 800, 300},
    };
    for (const auto& c : cases) {
        WriteScene("clock.sc", c.timeScale);
        Device device;
        const Element element(Xml("<CONFIG scene=\"clock.sc\"/>", 1, c.offset));
        SO_3DScene object(device, element);
        object.Load(element);
        object.Update(c.time);
        EXPECT_EQ(c.frame, object.scene.frame) << c.offset << " at " << c.time;
        // Checks that the objects were evaluated at the shifted time too, since x follows the time
        // in the scene WriteScene makes.
        EXPECT_FLOAT_EQ(static_cast<float>(c.frame), object.scene.objects[0]->world.m[12]);
        object.Release();
    }
}

TEST_F(SceneObjectTest, InactiveNeitherEvaluatesNorDraws)
{
    WriteScene("quad.sc");
    Device device;
    // On from time 0 and off from 1000, so the update at 500 runs the scene and the one at 2000
    // must leave it alone.
    const Element element(SceneObject("3DScene", Track("active", "i", {"P=\"0\" val=\"1\"", "P=\"1000\" val=\"0\""}) +
                                                     "<CONFIG scene=\"quad.sc\"/>"));
    SO_3DScene object(device, element);
    object.Load(element);
    object.Update(500);
    const float before = object.scene.objects[0]->world.m[12];
    device->ClearCalls();
    object.Update(2000);
    EXPECT_TRUE(device->Calls().empty());
    // The clock still shows the last active update. Had the scene been evaluated at 2000, both the
    // frame and the x position would have moved.
    EXPECT_EQ(500u, object.scene.frame);
    EXPECT_FLOAT_EQ(before, object.scene.objects[0]->world.m[12]);
    object.Release();
}

TEST_F(SceneObjectTest, SaveWritesTheSceneNameAndTheType)
{
    WriteScene("quad.sc");
    // The second round has no CONFIG. Saving must still write one, with "none" as the scene.
    for (const std::string& config : {std::string("<CONFIG scene=\"quad.sc\"/>"), std::string()}) {
        Device device;
        const Element element(Xml(config));
        SO_3DScene object(device, element);
        object.Load(element);
        reride::TiXmlDocument document;
        // The document starts out empty, so the root element read next is the one Save added.
        object.Save(&document);
        const reride::TiXmlElement* saved = document.RootElement();
        ASSERT_NE(nullptr, saved);
        EXPECT_STREQ("3DScene", saved->Attribute("type"));
        const reride::TiXmlElement* written = saved->FirstChildElement("CONFIG");
        ASSERT_NE(nullptr, written);
        EXPECT_STREQ(config.empty() ? "none" : "quad.sc", written->Attribute("scene"));
        object.Release();
    }
}
