/*
 * Hands the caller's verdict back unchanged; seen_ keeps each unknown pair of kind and number, so
 * repeats stay silent.
 */
#include "UnknownCodes.h"

#include "reride/Debug.h"

namespace vodu {

bool UnknownCodes::Check(bool known, const std::string& what, int64_t code)
{
    if (!known && seen_.emplace(what, code).second)
        reride::dprintf("voDuzOR7: %s %lld is not in the device's code table; ignored", what.c_str(),
                        static_cast<long long>(code));
    return known;
}

} // namespace vodu
