// qm_art_fx: draws the effect pictures - bubbles and the liquid background -
// into the directory named on the command line, for packing into res.pak.
#include <cstdio>
#include <filesystem>

#include "FxPictures.h"
#include "reride/Exception.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argc > 0 ? argv[0] : "qm_art_fx");
        return 2;
    }
    std::error_code error;
    // Absolute, so the names never read as members of the resource package.
    const std::filesystem::path directory = std::filesystem::absolute(argv[1], error);
    if (error || !(std::filesystem::create_directories(directory, error), std::filesystem::is_directory(directory))) {
        std::fprintf(stderr, "qm_art_fx: cannot create the directory %s\n", argv[1]);
        return 1;
    }
    try {
        fxart::WriteFxPictures(directory);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qm_art_fx: %s", e.Describe().c_str());
        return 1;
    }
    return 0;
}
