// The demo player on the recording device: loading and its log lines, the
// progress steps, the clock with end time and offset, the drawing order, the
// teardown order across the plug-in boundary, and saving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoFixture.h"
#include "reride/Exception.h"

namespace {

using qmtest::DemoFixture;

// Probes a (priority 1), b (2) and c (3) from the probe plug-in.
std::string ProbeScript(const std::string& config, const std::string& extraImports = "")
{
    // The objects are written in the order b, c, a, so a result in the order a, b, c can only come
    // from sorting by priority, never from the script's own order. config is pasted into the
    // CONFIG tag as raw attributes, and extraImports must be whole elements, since they land
    // inside IMPORT ahead of the probe library.
    return "<DEMO><CONFIG " + config + "><IMPORT>" + extraImports +
           "<DLL name=\"qmtest_DemoProbe\"/></IMPORT></CONFIG>"
           "<SCENEOBJECT type=\"probe\" name=\"b\" priority=\"2\"/>"
           "<SCENEOBJECT type=\"probe\" name=\"c\" priority=\"3\"/>"
           "<SCENEOBJECT type=\"probe\" name=\"a\" priority=\"1\"/>"
           "</DEMO>";
}

TEST_F(DemoFixture, ProgressCountsTwoStepsOneDllAndThreeObjects)
{
    ASSERT_TRUE(LoadScript(ProbeScript("endframe=\"100\"")));
    // The total of 6 is two fixed steps, one DLL and three objects, and it is already right in the
    // first report. That report, with 0 steps done, comes before any work, so six steps give seven
    // pairs.
    const std::vector<std::pair<int, int>> expected{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}};
    EXPECT_EQ(expected, progress_);
    // The script names no music, so the player is set up but never asked to load anything, and
    // loading alone does not start it.
    EXPECT_EQ((std::vector<std::string>{"Init(false)"}), music_.calls);
    EXPECT_EQ(3u, demo_->GetObjectCount());
}

struct LoadFailure {
    const char* what;
    const char* script;
    // The two music flags become the results of the recording player's Init and Load, so a music
    // failure needs no broken sound file.
    bool musicInits;
    bool musicLoads;
    // False makes the demo open the renderer that the script names, which the renderer cases need
    // in order to fail there.
    bool withDevice;
    const char* logLine; // empty: nothing logged
};

class LoadFailures : public DemoFixture, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadFailures, ReturnFalseWithTheirLogLine)
{
    const LoadFailure& c = GetParam();
    // The results have to be set before LoadScript, because the music player is called during the
    // load.
    music_.initResult = c.musicInits;
    music_.loadResult = c.musicLoads;
    EXPECT_FALSE(LoadScript(c.script, c.withDevice)) << c.what;
    // The whole list is compared below, so a second matching line fails the case just as a missing
    // one does.
    const std::vector<std::string> lines = LogLines("DemoBase::Load");
    if (*c.logLine)
        EXPECT_EQ(std::vector<std::string>{c.logLine}, lines) << c.what;
    else
        EXPECT_TRUE(lines.empty()) << c.what;
    // The first three scripts do contain a "hum" object, so the zero shows that a failed load
    // leaves no objects behind.
    EXPECT_EQ(0u, demo_->GetObjectCount());
}

// In "CONFIG is text" the word stands as a text node, so a lookup that matched any node by its
// value would wrongly find it. The cases are named by index, since the descriptions contain
// spaces, which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    DemoBase, LoadFailures,
    ::testing::Values(
        LoadFailure{"no CONFIG", "<DEMO><SCENEOBJECT type=\"hum\"/></DEMO>", true, true, true, ""},
        LoadFailure{"CONFIG is text", "<DEMO>CONFIG<SCENEOBJECT type=\"hum\"/></DEMO>", true, true, true, ""},
        LoadFailure{"no endframe", "<DEMO><CONFIG offset=\"5\"/><SCENEOBJECT type=\"hum\"/></DEMO>", true, true,
                    true, "DemoBase::Load: Fatal error- no \"endframe\" tag found"},
        LoadFailure{"music output", "<DEMO><CONFIG endframe=\"10\"/></DEMO>", false, true, true,
                    "DemoBase::Load: Failed to initialize music player"},
        LoadFailure{"music file", "<DEMO><CONFIG endframe=\"10\" music=\"song.xm\"/></DEMO>", true, false, true,
                    "DemoBase::Load: Failed to load music \"song.xm\""},
        LoadFailure{"renderer missing", "<DEMO><CONFIG endframe=\"10\" renderer=\"qmtest_NoSuchRenderer\"/></DEMO>",
                    true, true, false, "DemoBase::Load: Failed to initialize renderer\"qmtest_NoSuchRenderer\""},
        LoadFailure{"renderer path", "<DEMO><CONFIG endframe=\"10\" renderer=\"../voDuzOR7\"/></DEMO>", true, true,
                    false, "DemoBase::Load: Failed to initialize renderer\"../voDuzOR7\""}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return "Case" + std::to_string(info.index); });

TEST_F(DemoFixture, RendererOutsideTheSaneSizesIsRefusedBeforeAnythingOpens)
{
    // Each entry spoils one dimension only: too wide, zero, negative and too high. The dimension
    // left out of the script cannot be the reason for the refusal.
    for (const char* size : {"width=\"2000000000\"", "height=\"0\"", "width=\"-640\"", "height=\"9000\""}) {
        EXPECT_FALSE(LoadScript(std::string("<DEMO><CONFIG endframe=\"10\" renderer=\"voDuzOR7\"><RENDERER ") + size +
                                    "/></CONFIG></DEMO>",
                                false))
            << size;
        // Both pointers must still be null, which shows that the size is checked before a window
        // or a device is made.
        EXPECT_EQ(nullptr, demo_->GetWindow());
        EXPECT_EQ(nullptr, demo_->GetDevice());
    }
    // The log gathers over all four loads, one refusal line for each size.
    EXPECT_EQ(4u, LogLines("DemoBase::CreateRenderer: Window size").size());
}

TEST_F(DemoFixture, MissingDllLosesOnlyItsObjects)
{
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"10\"><IMPORT><DLL name=\"qmtest_NoSuchLibrary\"/></IMPORT>"
                           "</CONFIG><SCENEOBJECT type=\"probe\" name=\"p\"/><SCENEOBJECT type=\"hum\"/>"
                           "<SCENEOBJECT name=\"untyped\"/></DEMO>"));
    // Only "hum" is left: "probe" has no library to provide it, and the third element has no type
    // at all. Neither makes the load fail.
    ASSERT_EQ(1u, demo_->GetObjectCount());
    EXPECT_STREQ("hum", demo_->GetObject(0)->GetType());
    // The total is again 2 + 1 + 3. The missing library and the two objects that were not made
    // still count as steps, so a progress display reaches its end.
    EXPECT_EQ(std::make_pair(6, 6), progress_.back());
}

TEST_F(DemoFixture, EndframeZeroStepsTheObjectsOnceAndEnds)
{
    ASSERT_TRUE(LoadScript(ProbeScript("endframe=\"0\"")));
    demo_->Start();
    // Tick already returns false on the first call, yet the objects have been updated in that same
    // call, as the three lines counted next show.
    EXPECT_FALSE(demo_->Tick());
    EXPECT_EQ(3u, LogLines("probe a update").size() + LogLines("probe b update").size() +
                      LogLines("probe c update").size());
    // Play comes from Start, after the Init that the load made.
    EXPECT_EQ((std::vector<std::string>{"Init(false)", "Play()"}), music_.calls);
}

TEST_F(DemoFixture, OffsetMovesTheObjectsTimeButNotTheEnd)
{
    ASSERT_TRUE(LoadScript(ProbeScript("endframe=\"1000\" offset=\"5000\"")));
    EXPECT_EQ(5000, demo_->GetOffset());
    demo_->Start();
    EXPECT_TRUE(demo_->Tick()); // the raw clock is still far below 1000
    EXPECT_LT(demo_->GetTime(), 1000u);
    const std::vector<std::string> updates = LogLines("probe a update ");
    ASSERT_EQ(1u, updates.size());
    // The rest of the line after the prefix is the time the object was given, in decimal.
    const unsigned seen = static_cast<unsigned>(std::stoul(updates[0].substr(std::string("probe a update ").size())));
    EXPECT_GE(seen, 5000u);
    // Exact equality works only because GetTime still gives the time used by that Tick. A fresh
    // reading of the clock could be some milliseconds later and would make the test fail at
    // random.
    EXPECT_EQ(seen, 5000u + demo_->GetTime());
}

TEST_F(DemoFixture, NegativeOffsetWrapsTheObjectsTime)
{
    ASSERT_TRUE(LoadScript(ProbeScript("endframe=\"1000\" offset=\"-100000\"")));
    demo_->Start();
    EXPECT_TRUE(demo_->Tick());
    const std::vector<std::string> updates = LogLines("probe a update ");
    ASSERT_EQ(1u, updates.size());
    // The sum is unsigned and wraps modulo 2^32 instead of being clamped at 0. With a clock of 3
    // ms the object sees 3 - 100000, which is 4294867299.
    EXPECT_EQ("probe a update " + std::to_string(demo_->GetTime() - 100000u), updates[0]);
}

// The parameter is the value of the script's sortsos attribute.
class SortEveryFrame : public DemoFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SortEveryFrame, DecidesWhetherAChangedPriorityReordersTheObjects)
{
    ASSERT_TRUE(LoadScript(ProbeScript("endframe=\"100\" sortsos=\"" + std::to_string(GetParam()) + "\"")));
    // Render takes the time directly, so the test does not depend on the clock. The first frame is
    // in priority order for both parameters, because the objects are sorted at load in any case.
    demo_->Render(7);
    EXPECT_EQ((std::vector<std::string>{"probe a update 7", "probe b update 7", "probe c update 7"}), Updates());

    // The object is looked up by name rather than by index, and its new priority 2.5 falls between
    // b (2) and c (3). Sorting again must therefore give b, a, c.
    for (size_t i = 0; i < demo_->GetObjectCount(); ++i)
        if (std::string(demo_->GetObject(i)->GetName()) == "a")
            demo_->GetObject(i)->priority = 2.5f;
    demo_->Render(8);
    const std::vector<std::string> all = Updates();
    // Updates also returns the first frame's three lines, which are skipped here.
    const std::vector<std::string> second(all.begin() + 3, all.end());
    if (GetParam() == 0)
        EXPECT_EQ((std::vector<std::string>{"probe a update 8", "probe b update 8", "probe c update 8"}), second);
    else
        EXPECT_EQ((std::vector<std::string>{"probe b update 8", "probe a update 8", "probe c update 8"}), second);
}

INSTANTIATE_TEST_SUITE_P(DemoBase, SortEveryFrame, ::testing::Values(0, 1));

TEST_F(DemoFixture, FlatLayerBeginsAfterTheLastObjectThatDraws3DNow)
{
    // Objects a, b, c in that order; "probe3d" draws 3D before 100 ms.
    const struct {
        // Object i is named 'a' + i and gets priority i, so the types are listed in drawing order.
        // In the expected order, "flat" marks the place of the BeginOverlay call among the
        // updates.
        const char* what;
        const char* types[3];
        uint32_t time;
        std::vector<std::string> order;
    } cases[] = {
        {"after the 3D object", {"probe", "probe3d", "probe"}, 7, {"a", "b", "flat", "c"}},
        {"after the last of two", {"probe3d", "probe3d", "probe"}, 7, {"a", "b", "flat", "c"}},
        {"not at all when the 3D is last", {"probe", "probe", "probe3d"}, 7, {"a", "b", "c"}},
        {"at once when the 3D is off", {"probe", "probe3d", "probe"}, 200, {"flat", "a", "b", "c"}},
        {"at once without 3D", {"probe", "probe", "probe"}, 7, {"flat", "a", "b", "c"}},
    };
    // At 7 ms a "probe3d" still draws 3D, so the flat layer waits for the last of them, and never
    // begins if that one is the last object. At 200 ms it no longer does, so the layer begins
    // ahead of all three.
    for (const auto& c : cases) {
        std::string script = "<DEMO><CONFIG endframe=\"1000\"><IMPORT><DLL name=\"qmtest_DemoProbe\"/></IMPORT></CONFIG>";
        for (int i = 0; i < 3; ++i)
            script += std::string("<SCENEOBJECT type=\"") + c.types[i] + "\" name=\"" + char('a' + i) +
                      "\" priority=\"" + std::to_string(i) + "\"/>";
        ASSERT_TRUE(LoadScript(script + "</DEMO>")) << c.what;
        // The log still holds the lines of the load and of earlier cases, so only what is added
        // from here on belongs to this frame.
        const size_t before = LogLines().size();
        demo_->Render(c.time);
        std::vector<std::string> order;
        const std::vector<std::string> lines = LogLines();
        for (size_t i = before; i < lines.size(); ++i) {
            // Device calls and probe lines share one log, which is what makes their order relative
            // to each other visible.
            if (lines[i] == "device BeginOverlay()")
                order.push_back("flat");
            else if (lines[i].rfind("probe ", 0) == 0 && lines[i].find(" update ") != std::string::npos)
                order.push_back(lines[i].substr(6, 1));
        }
        EXPECT_EQ(c.order, order) << c.what;
    }
}

TEST_F(DemoFixture, PriorityThatIsNoNumberSortsLastWithoutHarm)
{
    // NaN compares false with everything, so a plain "less than" on priorities is not a valid
    // ordering for std::sort, whose behaviour is then undefined. -inf is an ordinary value that
    // sorts before every finite one.
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"10\" sortsos=\"1\"><IMPORT><DLL name=\"qmtest_DemoProbe\"/>"
                           "</IMPORT></CONFIG>"
                           "<SCENEOBJECT type=\"probe\" name=\"n\" priority=\"nan\"/>"
                           "<SCENEOBJECT type=\"probe\" name=\"z\" priority=\"9\"/>"
                           "<SCENEOBJECT type=\"probe\" name=\"m\" priority=\"nan\"/>"
                           "<SCENEOBJECT type=\"probe\" name=\"y\" priority=\"-inf\"/></DEMO>"));
    demo_->Render(1);
    const std::vector<std::string> updates = Updates();
    ASSERT_EQ(4u, updates.size());
    // Only the two real numbers have a fixed place. The order of the two NaN objects behind them
    // is left open.
    EXPECT_EQ("probe y update 1", updates[0]);
    EXPECT_EQ("probe z update 1", updates[1]);
}

TEST_F(DemoFixture, TeardownReleasesAndDeletesObjectsBeforeUnloadingTheirLibrary)
{
    ASSERT_TRUE(LoadScript(ProbeScript("endframe=\"100\"")));
    demo_.reset();
    // Each object is released and then deleted before the next one's turn, and the library goes
    // last, because the code that runs in both steps lives in it. A count of 1 is the fixture's
    // own reference to the device.
    const std::vector<std::string> expected{
        "probe a released, device refs 1", "probe a deleted, device refs 1", "probe b released, device refs 1",
        "probe b deleted, device refs 1",  "probe c released, device refs 1", "probe c deleted, device refs 1",
        "probe library unloaded"};
    std::vector<std::string> events;
    // Update and initialization lines are dropped, which leaves only the events of the teardown.
    for (const std::string& line : LogLines("probe "))
        if (line.find("update") == std::string::npos && line.find("initialized") == std::string::npos)
            events.push_back(line);
    EXPECT_EQ(expected, events);
    EXPECT_EQ(1, device_->GetRefCount()); // an outside device is never released by the demo
}

TEST_F(DemoFixture, ExceptionFromAPluginObjectStaysWholeAfterThePluginIsUnloaded)
{
    const std::string script = "<DEMO><CONFIG endframe=\"100\"><IMPORT><DLL name=\"qmtest_DemoThrower\"/>"
                               "</IMPORT></CONFIG><SCENEOBJECT type=\"thrower\" name=\"t\"/></DEMO>";
    bool caught = false;
    try {
        LoadScript(script);
    } catch (const reride::Exception& thrown) {
        caught = true;
        demo_.reset(); // unloads the library that threw
        // Without proof that the library is really gone, the reads below would show nothing.
        ASSERT_EQ(std::vector<std::string>{"thrower library unloaded"}, LogLines("thrower "));
        // Read through the virtual table, copied, and finally destroyed by
        // the handler: all of it the core library's code.
        const std::exception& plain = thrown;
        // The text has to be held by the exception itself. A pointer to a string constant of the
        // plug-in would point into unmapped memory by now, and the same goes for the place and
        // file names below.
        EXPECT_STREQ("object \"t\" refused to start, as it always does", plain.what());
        const reride::Exception copy = thrown;
        EXPECT_STREQ("Thrower::Initialize", copy.GetWhere());
        EXPECT_STREQ("DemoThrower", copy.GetFile());
        EXPECT_EQ(std::string("Where: Thrower::Initialize\nMessage: ") + plain.what() + "\nFile: DemoThrower\n",
                  copy.Describe());
    }
    // If the load returned normally, the handler and all its checks would be skipped without a
    // failure.
    EXPECT_TRUE(caught);
}

TEST_F(DemoFixture, SaveWritesConfigThenEveryObject)
{
    // The script differs on purpose from what saving gives. Its objects are not in priority order
    // and its keys are not in time order, while the saved text has both sorted and writes
    // priorities with six decimals.
    ASSERT_TRUE(LoadScript(
        "<DEMO><CONFIG endframe=\"4000\" offset=\"20\" sortsos=\"1\" music=\"res.pak/songs/intro.xm\">"
        "<PATH>data</PATH><IMPORT><DLL name=\"qmtest_DemoProbe\"/></IMPORT></CONFIG>"
        "<SCENEOBJECT type=\"hum\" name=\"glow\" priority=\"2.5\">"
        "<TRACK name=\"active\" ID=\"i\"><KEY P=\"500\" val=\"1\"/><KEY P=\"0\" val=\"0\"/></TRACK>"
        "<CONFIG xrep=\"4\" yrep=\"3\"/></SCENEOBJECT>"
        "<SCENEOBJECT type=\"probe\" name=\"first\" priority=\"-1\"/></DEMO>"));
    reride::TiXmlDocument out;
    auto* root = new reride::TiXmlElement("DEMO");
    // The document owns root from here on and deletes it, so root must not be deleted separately.
    out.LinkEndChild(root);
    EXPECT_TRUE(demo_->Save(root));
    reride::TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the result can be compared as one
    // line.
    printer.SetStreamPrinting();
    out.Accept(&printer);
    // The probe type writes no type attribute of its own; "hum" does.
    EXPECT_EQ(std::string("<DEMO><CONFIG endframe=\"4000\" music=\"res.pak/songs/intro.xm\" />"
                          "<SCENEOBJECT name=\"first\" priority=\"-1.000000\" />"
                          "<SCENEOBJECT name=\"glow\" priority=\"2.500000\" type=\"hum\">"
                          "<TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"0\" /><KEY P=\"500\" val=\"1\" />"
                          "</TRACK></SCENEOBJECT></DEMO>"),
              printer.CStr());
    // Saving adds no music calls, and the music path reaches Load just as the script wrote it,
    // package name included.
    EXPECT_EQ((std::vector<std::string>{"Init(false)", "Load(res.pak/songs/intro.xm, false)"}), music_.calls);
}

TEST_F(DemoFixture, SavedDemoLoadsAgainToTheSameText)
{
    // An endframe of -1 is stored unsigned as 0xFFFFFFFF, and this value must survive the way
    // through the text and back.
    ASSERT_TRUE(LoadScript("<DEMO><CONFIG endframe=\"-1\"/><SCENEOBJECT type=\"hum\" name=\"h\">"
                           "<TRACK name=\"active\" ID=\"i\"><KEY P=\"3\" val=\"7\"/></TRACK></SCENEOBJECT></DEMO>"));
    auto print = [](const vantor::DemoBase& demo) {
        reride::TiXmlDocument out;
        auto* root = new reride::TiXmlElement("DEMO");
        out.LinkEndChild(root);
        demo.Save(root);
        reride::TiXmlPrinter printer;
        out.Accept(&printer);
        // The text belongs to the printer, which ends with this call, so it is returned as a copy.
        return std::string(printer.CStr());
    };
    const std::string first = print(*demo_);
    ASSERT_TRUE(LoadScript(first));
    // Comparing two saved texts, rather than one with the script, leaves the writer free to choose
    // its own formatting.
    EXPECT_EQ(first, print(*demo_));
    EXPECT_EQ(0xFFFFFFFFu, demo_->GetEndFrame());
}

} // namespace
