// The resource package: a zip archive (or, for development, a directory)
// named res.pak beside the program. Members are addressed as "res.pak/<path>".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reride {

// One way of storing the package's members.
class PackageArchive {
public:
    virtual ~PackageArchive() = default;
    // Reads a whole member. Returns false with a reason when it cannot.
    virtual bool ReadMember(const std::string& member, std::vector<uint8_t>& out, std::string& error) = 0;
    virtual bool HasMember(const std::string& member) = 0;
    virtual std::vector<std::string> ListMembers() = 0;

    // Opens a zip archive or a directory at path; null with a reason on failure.
    static std::unique_ptr<PackageArchive> Open(const std::string& path, std::string& error);
    // Opens a zip archive held in memory (the bytes are copied).
    static std::unique_ptr<PackageArchive> OpenZipMemory(const void* data, size_t size, std::string& error);
};

// The process's package, opened on first use.
namespace Package {

constexpr const char* kPrefix = "res.pak/";

bool IsPackageName(const char* name);
// Where the package is looked for: beside the program unless set.
std::string GetLocation();
// Points the package at another archive or directory (tools and tests).
void SetLocation(const std::string& path);
// Reads a member by its full name ("res.pak/x.png"); throws an Exception
// naming it when the package or the member cannot be read.
std::vector<uint8_t> Read(const char* name);
bool Exists(const char* name);

} // namespace Package

} // namespace reride
