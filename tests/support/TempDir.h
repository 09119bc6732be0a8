// Test fixtures on disk: a directory that disappears with the test, and zip
// archives made to order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // path/relative, creating parent directories.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

struct ZipMember {
    std::string name;
    std::string bytes;
    bool deflate = true;
};

// Writes a zip archive holding the members; returns false when libzip fails.
bool WriteZip(const std::string& path, const std::vector<ZipMember>& members);
std::string ReadFileText(const std::string& path);

} // namespace qmtest
