/*
 * Draws the skin into a temporary directory named after the process id, so that test programs
 * running at the same time keep apart, and removes it as the program ends.
 */
#include "DrawnSkin.h"

#include <filesystem>

#include <unistd.h>

#include "skin/Skin.h"

namespace skin {

const DrawnSkin& DrawnSkin::Get()
{
    static const DrawnSkin skin;
    return skin;
}

DrawnSkin::DrawnSkin()
    : directory_((std::filesystem::temp_directory_path() / ("qm_skin_test_" + std::to_string(getpid()))).string())
{
    std::filesystem::create_directories(directory_);
    names_ = DrawSkin(directory_);
}

DrawnSkin::~DrawnSkin()
{
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

} // namespace skin
