// Fuzz target: qm.ini as the player and the setup program read it, through
// reride::Config: opened from a file, read, changed and written back. Besides
// not crashing, what Close writes must open again to the same settings, with
// only the changed key taking its new value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "reride/Config.h"

namespace {

// One directory per fuzzing process, removed when it ends normally. Close
// syncs the file to disk each time, so a memory file system is preferred:
// on a disk every run would wait for it.
char gDirectory[256];

void RemoveDirectory()
{
    const std::string file = std::string(gDirectory) + "/qm.ini";
    std::remove(file.c_str());
    rmdir(gDirectory);
}

std::string Directory()
{
    if (!gDirectory[0]) {
        const char* tmp = std::getenv("TMPDIR");
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        std::snprintf(gDirectory, sizeof gDirectory, "%s/qm_fuzz_config.XXXXXX", base);
        if (!mkdtemp(gDirectory))
            std::abort();
        std::atexit(RemoveDirectory);
    }
    return gDirectory;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The keys the player and qmsetup read, and two more: one the file may well
// hold under another spelling, and one taken from the input's first bytes.
constexpr const char* kKeys[] = {"fullscreen", "enable_fx",      "sounddevice", "soundfreq",
                                 "dontusehw3d", "fixbuggydriver", "alphabubbles", "FullScreen"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr int kMissing = -123456789;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const std::string path = Directory() + "/qm.ini";
    if (!WriteFile(path, data, size))
        std::abort();
    std::string ownKey;
    for (size_t i = 0; i < size && i < 12 && data[i] != '=' && data[i] != '\n' && data[i] != 0; ++i)
        ownKey += static_cast<char>(data[i]);

    reride::Config config;
    if (!config.Open(path.c_str()))
        std::abort();
    int before[kKeyCount + 1];
    for (size_t k = 0; k < kKeyCount; ++k)
        before[k] = config.GetInt(kKeys[k], kMissing);
    before[kKeyCount] = config.GetInt(ownKey.c_str(), kMissing);

    // One key changes; the others must come back exactly as they were read.
    const int changed = before[0] == kMissing ? 0 : before[0] ^ 1;
    config.SetInt(kKeys[0], changed);
    if (!config.Close())
        std::abort();

    reride::Config again;
    if (!again.Open(path.c_str()))
        std::abort();
    if (again.GetInt(kKeys[0], kMissing) != changed)
        std::abort();
    for (size_t k = 1; k < kKeyCount; ++k)
        if (again.GetInt(kKeys[k], kMissing) != before[k])
            std::abort();
    if (ownKey != kKeys[0] && again.GetInt(ownKey.c_str(), kMissing) != before[kKeyCount])
        std::abort();
    return 0;
}
