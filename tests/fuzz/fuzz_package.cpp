// Fuzz target: the resource package reader on arbitrary archive bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "reride/Package.h"

// Opens the input as a zip archive held in memory, then reads and looks up its listed members,
// stopping after the 65th so that a huge member list cannot stall a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto archive = reride::PackageArchive::OpenZipMemory(data, size, error);
    if (!archive)
        return 0;
    int members = 0;
    for (const std::string& name : archive->ListMembers()) {
        std::vector<uint8_t> bytes;
        archive->ReadMember(name, bytes, error);
        archive->HasMember(name);
        if (++members > 64)
            break;
    }
    return 0;
}
