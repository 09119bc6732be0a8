// Small core services: strings, reference counts, the exception and its
// stderr form, the debug log, the timer, XML through the package.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/Interface.h"
#include "reride/Package.h"
#include "reride/String.h"
#include "reride/Timer.h"
#include "reride/Xml.h"
#include "support/TempDir.h"

using namespace reride;

namespace {

TEST(String, OperatorsAndNullText)
{
    String a("Quill");
    // The sum must leave a unchanged, because the += below starts from "Quill" again and is
    // expected to give "Quillo".
    const String b = a + "omere";
    EXPECT_STREQ("Quillomere", b.c_str());
    a += String("o");
    EXPECT_EQ(String("Quillo"), a);
    EXPECT_NE(a, b);
    // A null pointer counts as empty text in the constructor and in assignment alike, and the
    // string then still converts to a readable "" instead of a null pointer.
    EXPECT_TRUE(String(nullptr).IsEmpty());
    String c;
    c = nullptr;
    EXPECT_STREQ("", c);
    EXPECT_EQ(3u, String("abcdef", 3).GetLength());
}

TEST(Interface, DestroyedWhenTheLastReferenceGoes)
{
    struct Counted : Interface {
        explicit Counted(int& deaths) : deaths_(deaths) {}
        ~Counted() override { ++deaths_; }
        // Refers to the test's own counter, so the count can still be read after the object is
        // gone.
        int& deaths_;
    };
    int deaths = 0;
    Counted* object = new Counted(deaths);
    // A new object already holds one reference, its creator's. AddRef and Release answer the count
    // after the change, hence 1, 2, 1.
    EXPECT_EQ(1, object->GetRefCount());
    EXPECT_EQ(2, object->AddRef());
    EXPECT_EQ(1, object->Release());
    EXPECT_EQ(0, deaths);
    // Drops the last reference, which runs the destructor, and also clears the caller's pointer so
    // that it cannot dangle.
    SafeRelease(object);
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(nullptr, object);
}

TEST(Exception, DialogTextsGoToStderrWithoutADisplay)
{
    const char* display = std::getenv("DISPLAY");
    // Copied before the unsetenv calls, since the pointer from getenv need not stay valid once the
    // environment changes.
    const std::string saved = display ? display : "";
    // With neither an X nor a Wayland display named, DrawDialog has to fall back to stderr, where
    // the text can be captured.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Exception::SetText("Quillomere");
    Exception::SetLogo("res.pak/qm_exception.jp2");
    const Exception error("CEngine::LoadButtons", "Configuration file couldn't be parsed", "Engine");
    ::testing::internal::CaptureStderr();
    error.DrawDialog();
    const std::string out = ::testing::internal::GetCapturedStderr();
    for (const char* text : {"Quillomere", "CEngine::LoadButtons", "Configuration file couldn't be parsed", "Engine"})
        EXPECT_NE(out.find(text), std::string::npos) << text << " missing from: " << out;
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
}

TEST(DebugLog, OneLinePerCallReplacedOrAppended)
{
    qmtest::TempDir dir;
    const std::string path = dir.Path() + "/quill.log";
    ASSERT_TRUE(SetDebugFile(path.c_str(), false));
    // Qualified because POSIX has a global dprintf too, which takes a file descriptor first.
    reride::dprintf("%s launched, version %d", "Quillomere", 1);
    reride::dprintf("%s", "");
    // The log is still open here, so each line must have reached the file by the time dprintf
    // returns. The empty message adds the second line end.
    EXPECT_EQ("Quillomere launched, version 1\n\n", qmtest::ReadFileText(path));
    ASSERT_TRUE(SetDebugFile(path.c_str(), true));
    reride::dprintf("again");
    EXPECT_EQ("Quillomere launched, version 1\n\nagain\n", qmtest::ReadFileText(path));
    ASSERT_TRUE(SetDebugFile(path.c_str(), false));
    reride::dprintf("fresh");
    EXPECT_EQ("fresh\n", qmtest::ReadFileText(path));
    EXPECT_FALSE(SetDebugFile((dir.Path() + "/no/such/dir/x.log").c_str(), false));
    reride::dprintf("dropped"); // no log: nothing happens
    SetDebugFile(nullptr, false);
}

TEST(Timer, CountsMillisecondsFromReset)
{
    Timer timer;
    // sleep_for blocks for at least the time given, which makes 30 a firm lower bound. The upper
    // bound is loose for busy machines, yet a count in microseconds would exceed it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = timer.GetTicks();
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 10000u);
    timer.Reset();
    EXPECT_LT(timer.GetTicks(), elapsed);
}

TEST(Xml, ParsePrintAndLoadFromThePackage)
{
    qmtest::TempDir dir;
    dir.Write("res.pak/settings.xml", "<settings><music info=\"2\"><file>a.xm</file></music></settings>");
    dir.Write("res.pak/broken.xml", "<settings>\n<music info=\"2\">\n</settings>");
    // The package here is a plain directory, and names starting with "res.pak/" are found inside
    // it.
    Package::SetLocation(dir.Path() + "/res.pak");

    TiXmlDocument doc;
    LoadXmlDocument(doc, "res.pak/settings.xml");
    TiXmlElement* music = doc.FirstChild("settings")->FirstChild("music")->ToElement();
    ASSERT_NE(nullptr, music);
    EXPECT_STREQ("2", music->Attribute("info"));
    EXPECT_EQ(nullptr, music->Attribute("len"));
    EXPECT_EQ(nullptr, music->FirstChild("file")->NextSibling("file"));

    TiXmlElement added("skip");
    added.SetAttribute("seconds", 12);
    // TinyXML inserts a copy, so the local element stays the test's own.
    music->InsertEndChild(added);
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the output compares as one
    // string.
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    EXPECT_EQ("<settings><music info=\"2\"><file>a.xm</file><skip seconds=\"12\" /></music></settings>",
              std::string(printer.CStr()));

    try {
        LoadXmlDocument(doc, "res.pak/broken.xml");
        FAIL() << "a malformed document was accepted";
    } catch (const Exception& error) {
        // The closing settings tag meets a music element that is still open. The message must name
        // the document and mention a line, so that the fault can be found.
        const std::string message = error.GetMessage();
        EXPECT_NE(message.find("res.pak/broken.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("line"), std::string::npos) << message;
    }
    Package::SetLocation("");
}

} // namespace
