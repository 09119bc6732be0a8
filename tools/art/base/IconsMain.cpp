// qm_art_icons: draws the desktop icons into a hicolor icon theme tree,
//   <output directory>/hicolor/<size>x<size>/apps/quillomere.png
//   <output directory>/hicolor/<size>x<size>/apps/quillomere-setup.png
// at every size a desktop commonly asks for. The output is the same byte for
// byte on every run.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/BitmapExport.h"
#include "base/AppIcon.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

void Save(const art::Canvas& canvas, const std::filesystem::path& file)
{
    reride::Bitmap bitmap;
    art::ExportBitmap(canvas, bitmap, reride::PixelFormat::ARGB8888());
    bitmap.SaveImage(file.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: qm_art_icons <output directory>\n");
        return 2;
    }
    std::error_code error;
    // Absolute, so the names never read as members of the resource package.
    const std::filesystem::path root = std::filesystem::absolute(argv[1], error) / "hicolor";
    try {
        for (const int size : kSizes) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path dir = root / name / "apps";
            std::filesystem::create_directories(dir, error);
            if (!std::filesystem::is_directory(dir)) {
                std::fprintf(stderr, "qm_art_icons: cannot create the directory %s\n", dir.c_str());
                return 1;
            }
            Save(base::DrawAppIcon(size), dir / "quillomere.png");
            Save(base::DrawSetupIcon(size), dir / "quillomere-setup.png");
        }
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qm_art_icons: %s", e.Describe().c_str());
        return 1;
    }
    return 0;
}
