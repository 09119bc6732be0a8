// qm_art_demo: draws the example demo's pictures into the package staging
// directory named on the command line (under examples/plenor/).
//   --script <demo.xml>   then checks that the script's text objects using the
//                         caption font name its characters in strip order and
//                         write only characters it has
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptionStrip.h"
#include "FontStrip.h"
#include "TitleCard.h"
#include "art/BitmapExport.h"
#include "art/Font.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"
#include "reride/Xml.h"
#include "reride/PictureVariants.h"

namespace {

constexpr int kCaptionHeight = 40;
constexpr float kCaptionSize = 30;
constexpr float kCaptionBaseline = 31;

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

void Generate(const std::filesystem::path& directory)
{
    const art::Font sansBold(FontPath("DejaVuSans-Bold.ttf").c_str());
    const art::Font serifItalic(FontPath("DejaVuSerif-Italic.ttf").c_str());

    // The card, and the same card finer at two and three times its side for
    // denser screens (title@2x.png, title@3x.png).
    for (const int zoom : {1, 2, 3}) {
        reride::Bitmap title;
        art::ExportBitmap(demoart::DrawTitleCard(sansBold, serifItalic, zoom), title, reride::PixelFormat::ARGB8888());
        title.SaveImage((directory / reride::PictureVariantName("title.png", zoom)).c_str());
    }

    // The caption font, and beside it the same strip finer for denser
    // screens, refused here unless the text object would take it.
    reride::Bitmap caption;
    demoart::DrawCaptionStrip(sansBold, kCaptionSize, kCaptionHeight, kCaptionBaseline, demoart::kCaptionCharset,
                              caption);
    caption.SaveImage((directory / "caption.png").c_str());
    for (const int zoom : {2, 3}) {
        reride::Bitmap finer;
        demoart::DrawCaptionStrip(sansBold, kCaptionSize, kCaptionHeight, kCaptionBaseline, demoart::kCaptionCharset,
                                  finer, zoom);
        const std::string name = reride::PictureVariantName("caption.png", zoom);
        introart::CheckFinerStrip(caption, finer, zoom, demoart::kCaptionCharset, "examples/plenor/" + name);
        finer.SaveImage((directory / name).c_str());
    }
}

// Problems of the script's caption texts, one line each.
std::vector<std::string> CheckScript(const std::string& file)
{
    std::vector<std::string> problems;
    reride::TiXmlDocument doc;
    if (!doc.LoadFile(file.c_str()))
        return {file + ": " + doc.ErrorDesc()};
    const reride::TiXmlElement* demo = doc.FirstChildElement("DEMO");
    for (const reride::TiXmlElement* object = demo ? demo->FirstChildElement("SCENEOBJECT") : nullptr; object;
         object = object->NextSiblingElement("SCENEOBJECT")) {
        const reride::TiXmlElement* config = object->FirstChildElement("CONFIG");
        const char* font = config ? config->Attribute("fontfile") : nullptr;
        if (!font || !std::strstr(font, "caption.png"))
            continue;
        const std::string name = object->Attribute("name") ? object->Attribute("name") : "?";
        const char* chars = config->Attribute("chars");
        if (!chars || std::strcmp(chars, demoart::kCaptionCharset) != 0)
            problems.push_back(name + ": chars does not list the caption strip's characters in order");
        for (const reride::TiXmlElement* track = object->FirstChildElement("TRACK"); track;
             track = track->NextSiblingElement("TRACK")) {
            if (!track->Attribute("name") || std::strcmp(track->Attribute("name"), "text") != 0)
                continue;
            for (const reride::TiXmlElement* key = track->FirstChildElement("KEY"); key;
                 key = key->NextSiblingElement("KEY"))
                for (const char* c = key->Attribute("name"); c && *c; ++c)
                    if (*c != ' ' && *c != '\n' && !std::strchr(demoart::kCaptionCharset, *c))
                        problems.push_back(name + ": the caption font has no '" + std::string(1, *c) + "'");
        }
    }
    return problems;
}

} // namespace

int main(int argc, char** argv)
{
    std::string output, script;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else if (output.empty() && argv[i][0] != '-')
            output = argv[i];
        else
            output.clear(), i = argc;
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: %s <staging directory> [--script <demo.xml>]\n",
                     argc > 0 ? argv[0] : "qm_art_demo");
        return 2;
    }
    std::error_code error;
    // Absolute, so the names never read as members of the resource package.
    const std::filesystem::path directory = std::filesystem::absolute(output, error) / "examples" / "plenor";
    if (error || !(std::filesystem::create_directories(directory, error), std::filesystem::is_directory(directory))) {
        std::fprintf(stderr, "qm_art_demo: cannot create the directory %s\n", directory.c_str());
        return 1;
    }
    try {
        Generate(directory);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qm_art_demo: %s", e.Describe().c_str());
        return 1;
    }
    if (!script.empty()) {
        const std::vector<std::string> problems = CheckScript(script);
        for (const std::string& p : problems)
            std::fprintf(stderr, "qm_art_demo: %s\n", p.c_str());
        if (!problems.empty())
            return 1;
    }
    return 0;
}
