// qm_art_intro: makes the intro and outro demos into the package staging
// directory: for each, under intro/ and outro/, the script demo.xml, the
// pictures and fonts it names and its 3D scene.
//
//   qm_art_intro <staging directory> --settings <settings.xml> --songs <song source directory>
//
// The play list in the settings names the songs: the intro is timed to the
// first one's score, the outro credits them all.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "DemoFonts.h"
#include "DemoPictures.h"
#include "DiscScene.h"
#include "IntroScript.h"
#include "OutroScript.h"
#include "PlayList.h"
#include "SongClock.h"
#include "art/BitmapExport.h"
#include "art/Font.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"
#include "reride/PictureVariants.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: qm_art_intro <staging directory> --settings <settings.xml> --songs <song source directory>\n"
    "  Writes intro/ and outro/ under the staging directory: demo.xml, its\n"
    "  pictures and fonts, and scene.sc. The intro is timed to the first song\n"
    "  of the settings' play list (its score, <name>.song, in the source\n"
    "  directory); the outro credits every song.\n";

constexpr int kTileSide = 64;
constexpr int kEmblemSide = 256;
constexpr int kLabelSide = 256;
constexpr int kGlassSide = 64;

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

void SavePicture(const art::Canvas& canvas, const fs::path& file, bool alpha)
{
    reride::Bitmap bitmap;
    art::ExportBitmap(canvas, bitmap, alpha ? reride::PixelFormat::ARGB8888() : reride::PixelFormat::RGB888());
    bitmap.SaveImage(file.c_str());
}

void SaveText(const std::string& text, const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush())
        throw std::runtime_error(file.string() + ": cannot be written");
}

void SaveFonts(const introart::DemoFonts& fonts, const fs::path& directory)
{
    // Each strip, and beside it the same strip finer for denser screens,
    // refused here unless the text object would take it.
    for (const auto* font : {&fonts.title, &fonts.label, &fonts.caption}) {
        const std::string name = fs::path(font->file).filename().string();
        font->strip->GetPicture().SaveImage((directory / name).c_str());
        for (const int k : introart::kFinerZooms) {
            reride::Bitmap finer;
            introart::DrawFinerStrip(*font, k, finer);
            finer.SaveImage((directory / reride::PictureVariantName(name, k)).c_str());
        }
    }
}

// The pictures both demos share the look of, drawn into one directory: each
// also at two and three times its side, in finer detail. The plain white
// has nothing finer to show.
void SavePictures(const fs::path& directory)
{
    for (const int k : {1, 2, 3}) {
        SavePicture(introart::DrawHumTile(kTileSide * k), directory / reride::PictureVariantName(introart::kFloorTileFile, k), false);
        SavePicture(introart::DrawEmblemCard(kEmblemSide * k), directory / reride::PictureVariantName("emblem.png", k), true);
        SavePicture(introart::DrawDiscLabel(kLabelSide * k), directory / reride::PictureVariantName(introart::kDiscLabelFile, k), false);
        SavePicture(introart::DrawGlassBand(kGlassSide * k), directory / reride::PictureVariantName("glass.png", k), true);
    }
    SavePicture(introart::DrawWhite(8), directory / "white.png", false);
}

fs::path MakeDirectory(const fs::path& directory)
{
    std::error_code error;
    fs::create_directories(directory, error);
    if (!fs::is_directory(directory))
        throw std::runtime_error(directory.string() + ": cannot be created");
    return directory;
}

void Generate(const fs::path& staging, const std::string& settings, const std::string& songs)
{
    const art::Font serif(FontPath("DejaVuSerif.ttf").c_str());
    const art::Font sansBold(FontPath("DejaVuSans-Bold.ttf").c_str());
    const art::Font serifItalic(FontPath("DejaVuSerif-Italic.ttf").c_str());
    const introart::FontFaces faces{serif, sansBold, serifItalic};

    const std::vector<introart::SongCredit> playList = introart::ReadPlayList(settings);
    const introart::SongClock clock =
        introart::SongClock::FromSource(introart::SongSourceFor(playList.front().file, songs));

    const fs::path intro = MakeDirectory(staging / "intro");
    const std::string introPackage = "res.pak/intro/";
    const introart::DemoFonts introFonts =
        introart::MakeDemoFonts(faces, introart::IntroTexts(playList.front().title), introPackage);
    SavePictures(intro);
    SaveFonts(introFonts, intro);
    SaveText(introart::WriteIntroScript(clock, playList.front().title, introFonts, introPackage),
             intro / "demo.xml");
    plenor::SC_Scene introScene;
    introart::BuildDiscScene(introart::IntroShot(clock, introPackage), introScene);
    introart::SaveScene(introScene, (intro / "scene.sc").string());

    const fs::path outro = MakeDirectory(staging / "outro");
    const std::string outroPackage = "res.pak/outro/";
    const introart::DemoFonts outroFonts = introart::MakeDemoFonts(faces, introart::OutroTexts(playList), outroPackage);
    SavePictures(outro);
    SaveFonts(outroFonts, outro);
    SaveText(introart::WriteOutroScript(playList, outroFonts, outroPackage), outro / "demo.xml");
    plenor::SC_Scene outroScene;
    introart::BuildDiscScene(introart::OutroShot(outroPackage), outroScene);
    introart::SaveScene(outroScene, (outro / "scene.sc").string());
}

} // namespace

int main(int argc, char** argv)
{
    std::string output, settings, songs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
            settings = argv[++i];
        } else if (std::strcmp(argv[i], "--songs") == 0 && i + 1 < argc) {
            songs = argv[++i];
        } else if (output.empty() && argv[i][0] != '-') {
            output = argv[i];
        } else {
            std::fprintf(stderr, "qm_art_intro: unexpected argument \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (output.empty() || settings.empty() || songs.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        std::error_code error;
        // Absolute, so the names never read as members of the resource package.
        const fs::path staging = fs::absolute(output, error);
        if (error)
            throw std::runtime_error(output + ": " + error.message());
        Generate(staging, settings, songs);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qm_art_intro: %s", e.Describe().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qm_art_intro: %s\n", e.what());
        return 1;
    }
    return 0;
}
