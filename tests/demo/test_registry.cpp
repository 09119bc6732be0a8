// The plug-in registry: tables and libraries, which type wins, and which
// library names a script may use.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "BuiltinObjects.h"
#include "ObjectRegistry.h"
#include "SO_Hum.h"
#include "reride/Paths.h"
#include "support/RecordingDevice.h"

namespace {

std::string Beside(const std::string& library)
{
    return reride::GetProgramDirectory() + "/" + library + ".so";
}

// Whether the library is in the process now (without loading it).
bool IsResident(const std::string& library)
{
    void* handle = dlopen(Beside(library).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// Two tables offering the type "x": each creation function says which it is
// through the object's type index (stored in its name).
class Marked : public vantor::SceneObject {
public:
    Marked(const char* mark) : SceneObject(nullptr, nullptr) { SetName(mark); }
    const char* GetType() const override { return "x"; }
    void Update(uint32_t) override {}
    int GetTrackCount() const override { return 0; }
    vantor::AnimationTrack* GetTrack(int) override { return nullptr; }
    void Render() override {}
};

vantor::SceneObject* CreateFirst(uint32_t index, const reride::TiXmlElement*, Device3D*)
{
    return new Marked(("first#" + std::to_string(index)).c_str());
}
vantor::SceneObject* CreateSecond(uint32_t index, const reride::TiXmlElement*, Device3D*)
{
    return new Marked(("second#" + std::to_string(index)).c_str());
}
const reride::String kFirstNames[] = {"a", "x"};
const reride::String kSecondNames[] = {"x", "y"};
const vantor::ObjectTable kFirst{vantor::kDemoLibraryVersion, 2, kFirstNames, CreateFirst};
const vantor::ObjectTable kSecond{vantor::kDemoLibraryVersion, 2, kSecondNames, CreateSecond};
const vantor::ObjectTable* FirstTable(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kFirst : nullptr;
}
const vantor::ObjectTable* SecondTable(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kSecond : nullptr;
}

std::string MadeBy(const vantor::ObjectRegistry& registry, const char* type)
{
    vantor::SceneObject* object = registry.Create(type, nullptr, nullptr);
    const std::string name = object ? object->GetName() : "null";
    delete object;
    return name;
}

TEST(ObjectRegistry, FirstRegistrationOfANameWinsAndTypeIndexesFollowTheTable)
{
    vantor::ObjectRegistry registry;
    ASSERT_TRUE(registry.AddTable(FirstTable));
    ASSERT_TRUE(registry.AddTable(SecondTable));
    EXPECT_EQ(4u, registry.GetTypeCount());
    EXPECT_EQ("first#0", MadeBy(registry, "a"));
    EXPECT_EQ("first#1", MadeBy(registry, "x"));
    EXPECT_EQ("second#1", MadeBy(registry, "y"));
    EXPECT_EQ("null", MadeBy(registry, "X"));       // names are case-sensitive
    EXPECT_EQ("null", MadeBy(registry, "unknown")); // never registered
    EXPECT_EQ("null", MadeBy(registry, nullptr));
}

TEST(ObjectRegistry, TableFunctionWithoutATableAddsNothing)
{
    vantor::ObjectRegistry registry;
    EXPECT_FALSE(registry.AddTable(nullptr));
    EXPECT_FALSE(registry.AddTable([](uint32_t) -> const vantor::ObjectTable* { return nullptr; }));
    EXPECT_EQ(0u, registry.GetTypeCount());
}

TEST(ObjectRegistry, BuiltInTypeComesBeforeAPluginsTypeOfTheSameName)
{
    qmtest::RecordingDevice* device = new qmtest::RecordingDevice();
    {
        vantor::ObjectRegistry registry;
        ASSERT_TRUE(RegisterBuiltinObjects(&registry));
        ASSERT_TRUE(registry.AddPlugin("qmtest_DemoProbe"));
        vantor::SceneObject* hum = registry.Create("hum", nullptr, device);
        EXPECT_NE(nullptr, dynamic_cast<SO_Hum*>(hum));
        vantor::SceneObject* probe = registry.Create("probe", nullptr, device);
        ASSERT_NE(nullptr, probe);
        EXPECT_STREQ("probe", probe->GetType());
        EXPECT_EQ(device, probe->device);
        delete hum;
        delete probe; // the plug-in's own destructor, through the base
    }
    device->Release();
}

struct PluginCase {
    const char* name;    // as a script gives it
    const char* library; // the file it would load, beside the program
    bool added;          // and so kept loaded while the registry lives
};

class PluginCases : public ::testing::TestWithParam<PluginCase> {};

TEST_P(PluginCases, KeepsOrUnloadsOrRefusesTheLibrary)
{
    const PluginCase& c = GetParam();
    {
        vantor::ObjectRegistry registry;
        EXPECT_EQ(c.added, registry.AddPlugin(c.name));
        EXPECT_EQ(c.added ? 1u : 0u, registry.GetLibraryCount());
        EXPECT_EQ(c.added, IsResident(c.library));
    }
    EXPECT_FALSE(IsResident(c.library)); // the registry's end unloads what it kept
}

INSTANTIATE_TEST_SUITE_P(
    ObjectRegistry, PluginCases,
    ::testing::Values(
        // A table of no types still counts; its library stays.
        PluginCase{"qmtest_DemoZeroTypes", "qmtest_DemoZeroTypes", true},
        PluginCase{"qmtest_DemoZeroTypes.dll", "qmtest_DemoZeroTypes", true},
        PluginCase{"qmtest_DemoProbe", "qmtest_DemoProbe", true},
        // Built for another version of the demo library: unloaded at once.
        PluginCase{"qmtest_DemoNullTable", "qmtest_DemoNullTable", false},
        // No GetSceneObjectsInfo.
        PluginCase{"qmtest_NoExport", "qmtest_NoExport", false},
        PluginCase{"qmtest_NoSuchLibrary", "qmtest_NoSuchLibrary", false},
        PluginCase{"", "qmtest_DemoZeroTypes", false},
        PluginCase{nullptr, "qmtest_DemoZeroTypes", false},
        // Names reaching outside the plug-in directories, even to a library
        // that would load: refused before anything is opened.
        PluginCase{"./qmtest_DemoZeroTypes", "qmtest_DemoZeroTypes", false},
        PluginCase{"../qmtest_DemoZeroTypes", "qmtest_DemoZeroTypes", false},
        PluginCase{"plugins/qmtest_DemoZeroTypes", "qmtest_DemoZeroTypes", false},
        PluginCase{"..", "qmtest_DemoZeroTypes", false},
        PluginCase{"..qmtest_DemoZeroTypes", "qmtest_DemoZeroTypes", false}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ObjectRegistry, AbsolutePathToALoadableLibraryIsRefused)
{
    vantor::ObjectRegistry registry;
    EXPECT_FALSE(registry.AddPlugin(Beside("qmtest_DemoZeroTypes").c_str()));
    EXPECT_FALSE(IsResident("qmtest_DemoZeroTypes"));
}

} // namespace
