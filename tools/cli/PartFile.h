// A file written under its name plus ".part" and put in place by a rename
// only once it is complete, so that its final name never shows half a file:
// a failure, an exception or an interruption leaves the final name as it
// was (absent, or the earlier complete version), and the part is removed.
#pragma once

#include <string>

namespace qmcli {

class PartFile {
public:
    // `final`: the name the file gets when committed.
    explicit PartFile(std::string final);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Where to write until the file is committed.
    const std::string& Path() const { return path_; }
    const std::string& Final() const { return final_; }
    // Renames the part to the final name, replacing what was there. False
    // (errno set, the part removed later) when the rename fails.
    bool Commit();

private:
    std::string final_;
    std::string path_;
    bool committed_ = false;
};

} // namespace qmcli
