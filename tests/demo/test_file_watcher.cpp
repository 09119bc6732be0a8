// qmdemo --watch's watcher: the files it is told of, written in place or
// replaced by a rename, are reported once each; other files of the same
// directory are not; watching the files again after a reload neither loses
// a save that came in meanwhile nor piles up watches; a directory removed
// and made again is watched again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileWatcher.h"

namespace {

namespace fs = std::filesystem;

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/qm_watch_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        dir_ = name;
        fs::create_directory(dir_ + "/pictures");
        for (const char* file : {"demo.xml", "notes.txt", "pictures/logo.png"})
            Write(file, "first");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Saved the way many editors save: a new file renamed over the old.
    void Replace(const std::string& name, const std::string& text) const
    {
        Write(name + ".tmp", text);
        fs::rename(Path(name + ".tmp"), Path(name));
    }
    std::vector<std::string> Sorted(std::vector<std::string> paths) const
    {
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // The kernel's watches on the watcher's descriptor.
    int Watches(const qmdemo::FileWatcher& watcher) const
    {
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(watcher.Descriptor()));
        int count = 0;
        for (std::string line; std::getline(info, line);)
            count += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
        return count;
    }

    std::string dir_;
};

TEST_F(FileWatcherTest, WrittenAndReplacedFilesAreReportedOnceEach)
{
    qmdemo::FileWatcher watcher;
    ASSERT_TRUE(watcher.IsOpen());
    watcher.Watch({Path("demo.xml"), Path("pictures/logo.png")});
    EXPECT_TRUE(watcher.TakeChanges().empty());

    Write("demo.xml", "second");
    Write("demo.xml", "third");
    Replace("pictures/logo.png", "second");
    Write("notes.txt", "not watched");
    EXPECT_EQ(Sorted({Path("demo.xml"), Path("pictures/logo.png")}), Sorted(watcher.TakeChanges()));
    EXPECT_TRUE(watcher.TakeChanges().empty());
}

TEST_F(FileWatcherTest, WatchingAgainKeepsWhatCameInAndAddsNoWatches)
{
    qmdemo::FileWatcher watcher;
    ASSERT_TRUE(watcher.IsOpen());
    const std::vector<std::string> files = {Path("demo.xml"), Path("pictures/logo.png")};
    watcher.Watch(files);
    EXPECT_EQ(2, Watches(watcher));

    // The script changed and the demo is loading again; the picture is
    // saved before the load is done and the files are watched again.
    Write("demo.xml", "second");
    ASSERT_EQ(std::vector<std::string>{Path("demo.xml")}, watcher.TakeChanges());
    Replace("pictures/logo.png", "second");
    for (int reload = 0; reload < 50; ++reload)
        watcher.Watch(files);
    EXPECT_EQ(std::vector<std::string>{Path("pictures/logo.png")}, watcher.TakeChanges());
    EXPECT_EQ(2, Watches(watcher));

    // A script that names no picture any more lets go of its directory.
    watcher.Watch({Path("demo.xml")});
    EXPECT_EQ(1, Watches(watcher));
    Write("pictures/logo.png", "third");
    EXPECT_TRUE(watcher.TakeChanges().empty());
}

TEST_F(FileWatcherTest, DirectoryMadeAgainIsWatchedAgain)
{
    qmdemo::FileWatcher watcher;
    ASSERT_TRUE(watcher.IsOpen());
    watcher.Watch({Path("pictures/logo.png")});
    fs::remove_all(Path("pictures"));
    // The removal is reported as a change like any other: the window
    // reads it, and the watch's end with it, before watching again.
    EXPECT_EQ(std::vector<std::string>{Path("pictures/logo.png")}, watcher.TakeChanges());
    fs::create_directory(Path("pictures"));
    Write("pictures/logo.png", "back");
    watcher.Watch({Path("pictures/logo.png")});
    Write("pictures/logo.png", "edited");
    EXPECT_EQ(std::vector<std::string>{Path("pictures/logo.png")}, watcher.TakeChanges());
}

} // namespace
