/*
 * Leaves the naming of finer pictures to reride::PictureVariantName and adds no rule here.
 */
#include "skin/Zoom.h"

#include "reride/PictureVariants.h"

namespace skin {

std::string ZoomedFile(const std::string& name, int k)
{
    return reride::PictureVariantName(name, k);
}

} // namespace skin
