// The user's settings: key=value text, defaults from the package, atomic saving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "reride/Config.h"
#include "reride/Debug.h"
#include "reride/IniText.h"
#include "reride/Package.h"
#include "support/TempDir.h"

using namespace reride;

namespace {

// Each row parses one line into a fresh IniText, so no row sees another's keys; nullopt means the
// line must give no integer for that key.
TEST(IniText, ReadsOnlyWellFormedIntegerLines)
{
    struct Case {
        const char* line;
        const char* key;
        std::optional<int> value;
    };
    // Spaces around key and value and a trailing carriage return are dropped, but the whole value
    // must be a number: "1x" gives nothing rather than 1.
    const Case cases[] = {
        {"fullscreen=0", "fullscreen", 0},
        {"  soundfreq = 48000  ", "soundfreq", 48000},
        {"sounddevice=-1\r", "sounddevice", -1},
        {"enable_fx=yes", "enable_fx", std::nullopt},
        {"enable_fx=1x", "enable_fx", std::nullopt},
        {"enable_fx=", "enable_fx", std::nullopt},
        {"soundfreq=99999999999", "soundfreq", std::nullopt}, // does not fit an int
        {"=5", "", std::nullopt},
        {"# fullscreen=1", "fullscreen", std::nullopt},
        {"; fullscreen=1", "fullscreen", std::nullopt},
        {"bad key=1", "bad key", std::nullopt},
        {"\x01\xff=3", "\x01\xff", std::nullopt},
    };
    for (const Case& c : cases) {
        IniText text;
        text.Parse(c.line);
        EXPECT_EQ(c.value, text.Get(c.key)) << c.line;
    }
}

TEST(IniText, RewritingKeepsEveryOtherLine)
{
    IniText text;
    text.Parse("# my settings\nfullscreen=1\ngarbage line\n\nsoundfreq=22050\nsoundfreq=48000\n");
    // Only "garbage line" counts as junk; the comment and the blank line do not.
    EXPECT_EQ(1u, text.GetJunkCount());
    EXPECT_EQ(48000, text.Get("soundfreq")); // the last line of a key wins
    // Set has to change the line that Get reads. With soundfreq given twice, 22050 stays and the
    // later 48000 becomes 44100.
    text.Set("soundfreq", 44100);
    text.Set("fullscreen", 0);
    // A key with no line yet is appended at the end.
    text.Set("enable_fx", 1);
    EXPECT_EQ("# my settings\nfullscreen=0\ngarbage line\n\nsoundfreq=22050\nsoundfreq=44100\nenable_fx=1\n",
              text.Serialize());
}

// Points the process-wide settings directory, package location, defaults file and debug log into a
// temporary directory for each test, then resets them.
class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv runs, because setenv may invalidate the pointer getenv returned.
        oldConfigHome_ = old ? old : "";
        setenv("XDG_CONFIG_HOME", (dir_.Path() + "/config").c_str(), 1);
        // The package is a plain directory here. Its last two settings lack a value and a key, so
        // neither may supply a default.
        dir_.Write("res.pak/default.xml",
                   "<defaults><setting key=\"fullscreen\" value=\"1\"/><setting key=\"soundfreq\" value=\"44100\"/>"
                   "<setting key=\"broken\"/><setting value=\"3\"/></defaults>");
        Package::SetLocation(dir_.Path() + "/res.pak");
        Config::SetDefaultFile("res.pak/default.xml");
        SetDebugFile((dir_.Path() + "/test.log").c_str(), false);
    }
    void TearDown() override
    {
        SetDebugFile(nullptr, false);
        Config::SetDefaultFile(nullptr);
        Package::SetLocation("");
        // Unset and empty were both saved as "", so either one ends up unset.
        if (oldConfigHome_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
    }
    std::string IniPath() const { return dir_.Path() + "/config/quillomere/qm.ini"; }

    qmtest::TempDir dir_;
    std::string oldConfigHome_;
};

TEST_F(ConfigFiles, DefaultsComeFromThePackageThenTheCaller)
{
    Config config;
    EXPECT_FALSE(config.Open("qm.ini")); // no file yet
    EXPECT_EQ(IniPath(), config.GetPath());
    // The fallback 7 differs from both package defaults, so getting 1 shows that the package takes
    // precedence over the caller.
    EXPECT_EQ(1, config.GetInt("fullscreen", 7));
    EXPECT_EQ(44100, config.GetInt("soundfreq", 7));
    EXPECT_EQ(7, config.GetInt("dontusehw3d", 7));
    EXPECT_EQ(7, config.GetInt("broken", 7));
    EXPECT_TRUE(config.Close()); // nothing changed: nothing written
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(ConfigFiles, RoundTripKeepsJunkAndOverridesDefaults)
{
    dir_.Write("config/quillomere/qm.ini", "# hand-edited\nfullscreen=banana\nsoundfreq=22050\n");
    {
        Config config;
        ASSERT_TRUE(config.Open("qm.ini"));
        // The caller passes 0, so the 1 can only come from the package default.
        EXPECT_EQ(1, config.GetInt("fullscreen", 0)); // junk value: the default
        EXPECT_EQ(22050, config.GetInt("soundfreq", 0));
        // The banana line does not count as a fullscreen entry, so it stays and fullscreen=0 is
        // appended after it.
        config.SetInt("fullscreen", 0);
        config.SetInt("sounddevice", 2);
        ASSERT_TRUE(config.Close());
    }
    EXPECT_EQ("# hand-edited\nfullscreen=banana\nsoundfreq=22050\nfullscreen=0\nsounddevice=2\n",
              qmtest::ReadFileText(IniPath()));
    EXPECT_FALSE(std::filesystem::exists(IniPath() + ".tmp"));
    // A second Config proves the values came back from disk: fullscreen reads 0 although package
    // default and fallback are both 1.
    Config again;
    ASSERT_TRUE(again.Open("qm.ini"));
    EXPECT_EQ(0, again.GetInt("fullscreen", 1));
    EXPECT_EQ(2, again.GetInt("sounddevice", -1));
    EXPECT_NE(qmtest::ReadFileText(dir_.Path() + "/test.log").find("not understood"), std::string::npos);
}

TEST_F(ConfigFiles, UnwritableDirectoryKeepsValuesAndLogs)
{
    // A settings "directory" that is really a file cannot be created, even by root.
    dir_.Write("blocked", "a file");
    // Replaces the path from SetUp; TearDown still restores the original, which was saved earlier.
    setenv("XDG_CONFIG_HOME", (dir_.Path() + "/blocked").c_str(), 1);
    Config config;
    config.Open("qm.ini");
    config.SetInt("enable_fx", 0);
    EXPECT_FALSE(config.Close());
    // A failed Close must not discard the value: 0 is returned, not the fallback 1.
    EXPECT_EQ(0, config.GetInt("enable_fx", 1));
    EXPECT_NE(qmtest::ReadFileText(dir_.Path() + "/test.log").find("settings not saved"), std::string::npos);
}

TEST_F(ConfigFiles, MalformedDefaultsFileLeavesCallerDefaults)
{
    // The XML breaks off after a complete fullscreen="0" pair, yet that value must not be used:
    // the caller's 5 is returned.
    dir_.Write("res.pak/default.xml", "<defaults><setting key=\"fullscreen\" value=\"0\"");
    Config config;
    config.Open("qm.ini");
    EXPECT_EQ(5, config.GetInt("fullscreen", 5));
    EXPECT_NE(qmtest::ReadFileText(dir_.Path() + "/test.log").find("default.xml"), std::string::npos);
}

} // namespace

namespace {

TEST(IniText, WordValuesAreReadAsTextAndKeptOnRewrite)
{
    reride::IniText text;
    text.Parse("renderscale = auto\nmaxfps=30\nrenderscale=0.5\nbroken\n");
    EXPECT_EQ(std::optional<std::string>("0.5"), text.GetText("renderscale")); // the last line wins
    EXPECT_EQ(std::optional<std::string>("30"), text.GetText("maxfps"));
    // The last renderscale line holds 0.5, which GetText returns as written but Get refuses.
    EXPECT_FALSE(text.Get("renderscale")); // no integer
    EXPECT_FALSE(text.GetText("fullscreen"));
    text.Set("maxfps", 60);
    // Only the maxfps line changes; the spaces in "renderscale = auto" survive because untouched
    // lines are written back verbatim.
    EXPECT_EQ("renderscale = auto\nmaxfps=60\nrenderscale=0.5\nbroken\n", text.Serialize());
}

} // namespace
