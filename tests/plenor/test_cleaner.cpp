// The background cleaner: the clear mask from "mode", the clear colour and
// depth from "color", the "active" switch, and its tracks saved and read back.
#include <gtest/gtest.h>

#include "BackgroundCleaner.h"
#include "PlenorSupport.h"

using namespace plenortest;

namespace {

// `color` is raw attribute text for one key: X, Y and Z are the clear colour, while W is the clear
// depth and not an alpha.
std::string Cleaner(int active, int mode, const std::string& color)
{
    return SceneObject("BackgroundCleaner", Track("active", "i", {"P=\"0\" val=\"" + std::to_string(active) + "\""}) +
                                                Track("mode", "i", {"P=\"0\" val=\"" + std::to_string(mode) + "\""}) +
                                                Track("color", "v4", {"P=\"0\" " + color}));
}

// Loads a cleaner and returns the calls of a single Update; the log is emptied after Load so that
// nothing earlier gets in.
std::vector<std::string> CallsAt(const std::string& xml, uint32_t time = 0)
{
    DeviceHolder d;
    const Element element(xml);
    plenor::SO_BackgroundCleaner cleaner(d.device, element);
    cleaner.Load(element);
    d->ClearCalls();
    cleaner.Update(time);
    return d->Calls();
}

TEST(BackgroundCleaner, ModeLowTwoBitsPickTheBuffers)
{
    // Only mode & 3 counts: 4 gives 0, 5 gives 1, and -1, with all its bits set, gives 3. A mask
    // of 0 still sets depth and colour and calls Clear(0).
    const struct {
        int mode;
        const char* clear;
    } cases[] = {{1, "Clear(1)"}, {2, "Clear(2)"}, {3, "Clear(3)"}, {0, "Clear(0)"}, {4, "Clear(0)"},
                 {5, "Clear(1)"}, {7, "Clear(3)"}, {-1, "Clear(3)"}};
    for (const auto& c : cases) {
        const std::vector<std::string> calls = CallsAt(Cleaner(1, c.mode, "X=\"0.25\" Y=\"0.5\" Z=\"1\" W=\"0.5\""));
        // Channels are scaled by 255 and cut, not rounded: 0.25 gives 63.75 and so 0x3F, 0.5 gives
        // 127.5 and so 0x7F.
        const std::vector<std::string> expected = {"SetClearDepth(0.5)", "SetClearColor(0xFF3F7FFF)", c.clear};
        EXPECT_EQ(expected, calls) << "mode " << c.mode;
    }
}

TEST(BackgroundCleaner, ColourIsClampedAndAlwaysOpaque)
{
    // The first row leaves the range at both ends: 1.5 becomes FF, -0.2 becomes 00 and W 2.0
    // becomes depth 1. In the last, 0.999 x 255 = 254.7 gives FE and 0.003 x 255 = 0.77 gives 00.
    const struct {
        const char* color;
        const char* depth;
        const char* argb;
    } cases[] = {
        {"X=\"1.5\" Y=\"-0.2\" Z=\"0.5\" W=\"2.0\"", "SetClearDepth(1)", "SetClearColor(0xFFFF007F)"},
        {"X=\"0\" Y=\"0\" Z=\"0\" W=\"-3\"", "SetClearDepth(0)", "SetClearColor(0xFF000000)"},
        {"X=\"0.999\" Y=\"0.003\" Z=\"1\" W=\"0.25\"", "SetClearDepth(0.25)", "SetClearColor(0xFFFE00FF)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> expected = {c.depth, c.argb, "Clear(3)"};
        EXPECT_EQ(expected, CallsAt(Cleaner(1, 3, c.color))) << c.color;
    }
}

TEST(BackgroundCleaner, InactiveStillEvaluatesEveryTrackButClearsNothing)
{
    DeviceHolder d;
    // Mode and colour change at 50 but the switch turns on at 100, so new values seen at 50 were
    // evaluated while the object was inactive.
    const Element element(SceneObject(
        "BackgroundCleaner", Track("active", "i", {"P=\"0\" val=\"0\"", "P=\"100\" val=\"1\""}) +
                                 Track("mode", "i", {"P=\"0\" val=\"1\"", "P=\"50\" val=\"2\""}) +
                                 Track("color", "v4", {"P=\"0\" X=\"0\" Y=\"0\" Z=\"0\" W=\"0\"",
                                                       "P=\"50\" X=\"1\" Y=\"1\" Z=\"1\" W=\"1\""})));
    plenor::SO_BackgroundCleaner cleaner(d.device, element);
    cleaner.Load(element);
    d->ClearCalls();
    cleaner.Update(50);
    EXPECT_TRUE(d->Calls().empty());
    EXPECT_EQ(2, cleaner.GetTrack(1)->current.intValue);
    EXPECT_FLOAT_EQ(1.0f, cleaner.GetTrack(2)->current.value.x);
    // Mode and colour are now past their last keys and hold them: mask 2, white, depth 1.
    cleaner.Update(100);
    EXPECT_EQ((std::vector<std::string>{"SetClearDepth(1)", "SetClearColor(0xFFFFFFFF)", "Clear(2)"}), d->Calls());
}

TEST(BackgroundCleaner, WithoutAnActiveTrackNeverClears)
{
    // Mode 3 would clear both buffers, so the empty log shows that a missing switch counts as off,
    // at the start and much later.
    const std::string xml = SceneObject("BackgroundCleaner", Track("mode", "i", {"P=\"0\" val=\"3\""}));
    EXPECT_TRUE(CallsAt(xml, 0).empty());
    EXPECT_TRUE(CallsAt(xml, 100000).empty());
}

TEST(BackgroundCleaner, TracksInIndexOrderAndSavedWithTheType)
{
    DeviceHolder d;
    const Element element(Cleaner(1, 2, "X=\"0.5\" Y=\"0\" Z=\"0\" W=\"1\""));
    plenor::SO_BackgroundCleaner cleaner(d.device, element);
    cleaner.Load(element);
    ASSERT_EQ(3, cleaner.GetTrackCount());
    EXPECT_STREQ("active", cleaner.GetTrack(0)->name.c_str());
    EXPECT_STREQ("mode", cleaner.GetTrack(1)->name.c_str());
    EXPECT_STREQ("color", cleaner.GetTrack(2)->name.c_str());
    EXPECT_EQ(nullptr, cleaner.GetTrack(3));
    EXPECT_EQ(nullptr, cleaner.GetTrack(-1));

    // Save adds its element below this parent, which owns it, so the parent has to live until the
    // copy has been loaded.
    reride::TiXmlElement parent("DEMO");
    cleaner.Save(&parent);
    const reride::TiXmlElement* saved = parent.FirstChildElement("SCENEOBJECT");
    ASSERT_NE(nullptr, saved);
    EXPECT_STREQ("BackgroundCleaner", saved->Attribute("type"));
    EXPECT_EQ(nullptr, saved->FirstChildElement("CONFIG"));
    plenor::SO_BackgroundCleaner copy(d.device, saved);
    copy.Load(saved);
    d->ClearCalls();
    copy.Update(0);
    // The copy clears with the values written at the top: X 0.5 becomes 7F, W 1 the depth and mode
    // 2 the mask.
    EXPECT_EQ((std::vector<std::string>{"SetClearDepth(1)", "SetClearColor(0xFF7F0000)", "Clear(2)"}), d->Calls());
}

} // namespace
