#include "FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace qmdemo {

namespace {

// A file is read only once it is complete: closed after writing or renamed
// into place, not when it is created.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE;

} // namespace

FileWatcher::FileWatcher() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatcher::~FileWatcher()
{
    if (fd_ >= 0)
        close(fd_);
}

void FileWatcher::Watch(const std::vector<std::string>& files)
{
    if (fd_ < 0)
        return;
    files_.clear();
    std::set<std::string> dirs;
    for (const std::string& file : files) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(file, error);
        if (error)
            continue;
        const std::string dir = path.parent_path().string();
        files_.insert({dir, path.filename().string()});
        dirs.insert(dir);
    }
    // A directory watched already keeps its watch: the changes the kernel
    // queued for it while the demo was loading again (a second file saved
    // just after the first) still find it when they are read.
    for (auto at = directories_.begin(); at != directories_.end();) {
        if (dirs.count(at->second)) {
            dirs.erase(at->second);
            ++at;
        } else {
            inotify_rm_watch(fd_, at->first);
            at = directories_.erase(at);
        }
    }
    for (const std::string& dir : dirs) {
        const int wd = inotify_add_watch(fd_, dir.c_str(), kEvents);
        if (wd >= 0)
            directories_[wd] = dir;
    }
}

std::vector<std::string> FileWatcher::TakeChanges()
{
    std::vector<std::string> changed;
    if (fd_ < 0)
        return changed;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break; // EAGAIN: nothing more waiting
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto dir = directories_.find(event->wd);
            if (dir != directories_.end() && (event->mask & IN_IGNORED)) {
                // The directory went away: the next Watch watches it anew.
                directories_.erase(dir);
                continue;
            }
            if (dir == directories_.end() || event->len == 0)
                continue;
            const std::string name = event->name;
            if (!files_.count({dir->second, name}))
                continue;
            const std::string path = dir->second + "/" + name;
            if (std::find(changed.begin(), changed.end(), path) == changed.end())
                changed.push_back(path);
        }
    }
    return changed;
}

} // namespace qmdemo
