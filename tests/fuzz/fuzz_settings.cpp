// Fuzz target: the settings file parser. Besides not crashing, what it
// writes back must read back to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reride/IniText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    reride::IniText first;
    first.Parse(text);
    first.Set("fullscreen", 0);
    reride::IniText second;
    second.Parse(first.Serialize());
    for (const char* key : {"fullscreen", "enable_fx", "sounddevice", "soundfreq", "dontusehw3d"})
        if (first.Get(key) != second.Get(key))
            std::abort();
    return 0;
}
