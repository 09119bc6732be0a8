// qm_art_base: draws the pictures the program needs before anything else is
// loaded - the loading picture and the error dialog's logo - into the
// directory named on the command line. The output is the same byte for byte
// on every run, so regenerated files only change when the drawing does.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/BitmapExport.h"
#include "art/Font.h"
#include "art/Jp2Writer.h"
#include "base/ErrorLogo.h"
#include "base/LoadingPicture.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"
#include "reride/PictureVariants.h"

namespace {

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

void Generate(const std::filesystem::path& directory)
{
    const art::Font serif(FontPath("DejaVuSerif.ttf").c_str());
    const art::Font serifItalic(FontPath("DejaVuSerif-Italic.ttf").c_str());
    const art::Font sansBold(FontPath("DejaVuSans-Bold.ttf").c_str());
    const base::Fonts fonts{serif, serifItalic, sansBold};

    // The loading picture, and the same picture finer at two and three times
    // its size for denser screens (loading@2x.png, loading@3x.png).
    for (const int zoom : {1, 2, 3}) {
        reride::Bitmap loading;
        art::ExportBitmap(base::DrawLoadingPicture(fonts, zoom), loading, reride::PixelFormat::RGB888());
        loading.SaveImage((directory / reride::PictureVariantName("loading.png", zoom)).c_str());
    }

    const art::Canvas logo = base::DrawErrorLogo();
    const std::vector<uint8_t> rgba = logo.ToRgba8();
    art::WriteJp2((directory / "qm_exception.jp2").c_str(), logo.GetWidth(), logo.GetHeight(), 4, rgba.data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argc > 0 ? argv[0] : "qm_art_base");
        return 2;
    }
    std::error_code error;
    // Absolute, so the names never read as members of the resource package.
    const std::filesystem::path directory = std::filesystem::absolute(argv[1], error);
    if (error || !(std::filesystem::create_directories(directory, error), std::filesystem::is_directory(directory))) {
        std::fprintf(stderr, "qm_art_base: cannot create the directory %s\n", argv[1]);
        return 1;
    }
    try {
        Generate(directory);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qm_art_base: %s", e.Describe().c_str());
        return 1;
    }
    return 0;
}
