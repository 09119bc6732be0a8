// Tells which of a set of files changed on disk, through Linux's inotify:
// the kernel reports the changes, nothing is read or compared. The files'
// directories are watched rather than the files themselves, since editors
// often save by writing a new file and renaming it over the old one.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qmdemo {

class FileWatcher {
public:
    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // False when inotify is not available; then nothing is ever reported.
    bool IsOpen() const { return fd_ >= 0; }
    // Watches exactly these files from now on.
    void Watch(const std::vector<std::string>& files);
    // The watched files written, replaced or removed since the last call,
    // each once. Never waits.
    std::vector<std::string> TakeChanges();
    // The descriptor to wait on (readable when changes are waiting).
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::map<int, std::string> directories_;       // watch descriptor -> directory
    std::set<std::pair<std::string, std::string>> files_; // (directory, name)
};

} // namespace qmdemo
