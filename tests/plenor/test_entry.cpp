// The plug-in as the player meets it: Plenor.so loaded by name, its one
// export, the object table, the create function, and the log lines written
// when the library is loaded and unloaded.
#include <gtest/gtest.h>

#include <memory>

#include "ObjectTable.h"
#include "PlenorSupport.h"
#include "SceneObject.h"
#include "reride/Debug.h"
#include "reride/Plugin.h"
#include "support/TempDir.h"

using namespace plenortest;

namespace {

// Plenor.so for the length of a test, loaded the way the registry loads it.
class PlenorLibrary : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown, which is why plugin_ starts as
    // null.
    void SetUp() override
    {
        plugin_ = new reride::Plugin("Plenor", true);
        ASSERT_TRUE(plugin_->IsLoaded()) << plugin_->GetError();
        ASSERT_TRUE(plugin_->GetAddress(info_, "GetSceneObjectsInfo"));
    }
    // Gives up the library, and with it the code behind info_ and the created objects. Tests keep
    // those objects as locals, so they are gone by now.
    void TearDown() override { reride::SafeRelease(plugin_); }

    reride::Plugin* plugin_ = nullptr;
    vantor::ObjectTableFn info_ = nullptr;
};

TEST_F(PlenorLibrary, TableOnlyForTheDemoLibraryVersion)
{
    // The accepted value 65565 is 0x0001001D: 1 in the high half, 29 in the low. Those refused
    // here include its two neighbours, 29 alone, another high half (0x0002001D) and the halves
    // swapped, so the match is exact and not a minimum.
    for (uint32_t version : {0u, 1u, 29u, 65564u, 65566u, 0x0001001Du + 0x10000u, 0x001D0001u, 0xFFFFFFFFu})
        EXPECT_EQ(nullptr, info_(version)) << version;
    const vantor::ObjectTable* table = info_(65565);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(table, info_(65565)) << "the same table on every call";
    EXPECT_EQ(0x0001001Du, table->version);
    ASSERT_EQ(4, table->count);
    const char* names[] = {"BackgroundCleaner", "3DImage", "3DText", "3DScene"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(names[i], table->names[i].c_str()) << i;
    EXPECT_NE(nullptr, table->create);
}

TEST_F(PlenorLibrary, CreateMakesEachTypeByIndex)
{
    const vantor::ObjectTable* table = info_(vantor::kDemoLibraryVersion);
    ASSERT_NE(nullptr, table);
    DeviceHolder d;
    const Element element("<SCENEOBJECT type=\"x\" name=\"named\" priority=\"2.5\"/>");
    // Index 4 is the first past the table, and 4294967295 is the largest uint32_t, which would
    // turn into -1 as an int. Both have to give null.
    const struct {
        uint32_t index;
        const char* type; // null: no object
        int tracks;
    } cases[] = {{0, "BackgroundCleaner", 3}, {1, "3DImage", 9}, {2, "3DText", 9},
                 {3, "3DScene", 5},         {4, nullptr, 0},   {4294967295u, nullptr, 0}};
    for (const auto& c : cases) {
        // The caller owns what create returns. The object is deleted at the end of each round,
        // while the device and the library are still there.
        std::unique_ptr<vantor::SceneObject> object(table->create(c.index, element, d.device));
        if (!c.type) {
            EXPECT_EQ(nullptr, object) << c.index;
            continue;
        }
        ASSERT_NE(nullptr, object) << c.index;
        EXPECT_STREQ(c.type, object->GetType());
        EXPECT_STREQ(table->names[c.index].c_str(), object->GetType()) << "the table names the object's type";
        // Load has not run, so the tracks must exist from construction on.
        EXPECT_EQ(c.tracks, object->GetTrackCount());
        EXPECT_EQ(d.device, object->device);
        EXPECT_FLOAT_EQ(2.5f, object->priority);
        EXPECT_STREQ("", object->GetName()) << "the name is read by Load, not by construction";
    }
    EXPECT_TRUE(d->Calls().empty()) << "construction makes no device resources";
    // Without an element there is no priority to read, and it stays 0.
    std::unique_ptr<vantor::SceneObject> bare(table->create(0, nullptr, d.device));
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0.0f, bare->priority);
}

TEST(PlenorLoadNotices, OneAttachAndOneDetachLinePerLoad)
{
    // The fixture is not used here: the log has to be open before the library loads and stay open
    // until it is unloaded.
    qmtest::TempDir dir;
    const std::string log = dir.Path() + "/quill.log";
    ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false));
    // The second round shows that Release really unloads the library; had it stayed in memory, it
    // would not attach again.
    for (int i = 0; i < 2; ++i) {
        reride::Plugin* plugin = new reride::Plugin("Plenor", true);
        ASSERT_TRUE(plugin->IsLoaded()) << plugin->GetError();
        vantor::ObjectTableFn info = nullptr;
        ASSERT_TRUE(plugin->GetAddress(info, "GetSceneObjectsInfo"));
        info(vantor::kDemoLibraryVersion);
        plugin->Release();
    }
    reride::SetDebugFile(nullptr, false);
    const std::string attach =
        "Plenor library attached to process. Version 1.22 (build Jan 18 2002 11:28:07). Build on Vantor 1.29\n";
    const std::string detach = "Plenor library detached.\n";
    // The whole text is compared, so asking for the table in between must log nothing.
    EXPECT_EQ(attach + detach + attach + detach, qmtest::ReadFileText(log));
}

} // namespace
