// Loading dynamic libraries by bare name from the program's directory only.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "reride/Paths.h"
#include "reride/Plugin.h"
#include "support/TempDir.h"

using namespace reride;

namespace {

TEST(Plugin, BareNamesMapToSharedObjectsBesideTheProgram)
{
    const std::string dir = GetProgramDirectory();
    // The extension is dropped whatever its case, but the name keeps its own: "BASS.DLL" becomes
    // BASS.so, then libBASS.so.
    for (const char* name : {"bass.dll", "bass", "BASS.DLL"}) {
        const std::vector<std::string> paths = Plugin::CandidatePaths(name);
        ASSERT_GE(paths.size(), 2u);
        EXPECT_EQ(dir + "/" + std::string(name).substr(0, 4) + ".so", paths[0]) << name;
        EXPECT_EQ(dir + "/lib" + std::string(name).substr(0, 4) + ".so", paths[1]) << name;
        for (const std::string& path : paths)
            EXPECT_EQ('/', path[0]) << "never the loader's search path: " << path;
    }
    // A name that already is a path is the only candidate and is taken unchanged.
    EXPECT_EQ(std::vector<std::string>{"/opt/x/libfoo.so"}, Plugin::CandidatePaths("/opt/x/libfoo.so"));
}

TEST(Plugin, LoadsAndFindsPlainAndDecoratedSymbols)
{
    Plugin* plugin = new Plugin("qmtestplug", false);
    ASSERT_TRUE(plugin->IsLoaded()) << plugin->GetError();
    int (*answer)() = nullptr;
    ASSERT_TRUE(plugin->GetAddress(answer, "QmTestAnswer"));
    EXPECT_EQ(42, answer());
    int (*sum)(int, int, int) = nullptr;
    // The _name@bytes form is how 32-bit Windows decorates stdcall functions; 12 stands for three
    // four-byte ints.
    ASSERT_TRUE(plugin->GetAddress(sum, "_QmTestDecorated@12"));
    EXPECT_EQ(6, sum(1, 2, 3));
    EXPECT_EQ(nullptr, plugin->GetAddress("NoSuchSymbol"));
    EXPECT_EQ(nullptr, plugin->GetAddress("_NoSuchSymbol@4"));
    // Comes last, after the final call through the function pointers taken from the library.
    plugin->Release();
}

TEST(Plugin, MissingLibraryOrCurrentDirectoryCopyIsRefused)
{
    Plugin missing("voDuzOR7-not-here", false);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.GetError().empty());
    // Starts as a non-null value, so the check below proves that a failed lookup clears the
    // caller's pointer.
    void* address = &missing;
    EXPECT_FALSE(missing.GetAddress(address, "CreateDevice3D"));
    EXPECT_EQ(nullptr, address);

    // A library in the current directory is never picked up by a bare name.
    qmtest::TempDir dir;
    // The copy gets a new name, so that loading it could not succeed through the original beside
    // the program.
    std::filesystem::copy_file(GetProgramDirectory() + "/qmtestplug.so", dir.Path() + "/qmcwdplug.so");
    const std::string old = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is changed back for the tests that
    // follow.
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    Plugin fromCwd("qmcwdplug", false);
    EXPECT_FALSE(fromCwd.IsLoaded());
    ASSERT_EQ(0, chdir(old.c_str()));
}

} // namespace
