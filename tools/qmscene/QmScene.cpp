// qmscene: the tool for people who make scenes for the 3D scene object.
//   qmscene print FILE                 the header and every element's description
//   qmscene check FILE                 every item the player would refuse or skip
//   qmscene import IN OUT.sc [--time-scale F] [--camera NAME] [--texture-prefix P]
//                                      a scene from a modelling program, via assimp
//   qmscene view FILE [--pak DIR] [--frame MS --out F.png]
//                                      a scene or a model in a window, or one frame
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Interruption.h"
#include "SC_Scene.h"
#include "SC_Shader.h"
#include "SceneCheck.h"
#include "SceneImport.h"
#include "SceneView.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"

namespace {

// Shown after a wrong command line and handed to the --help handling in main. The option loops in
// Import and View are written separately from this text, so a new option has to be added in both
// places.
const char kUsage[] =
    "Usage:\n"
    "  qmscene print FILE\n"
    "      Prints the scene file's header and the description of every element.\n"
    "  qmscene check FILE\n"
    "      Reads the scene file and reports every invalid item with the element's\n"
    "      name and its file offset. Exit status 1 when there is one.\n"
    "  qmscene import IN OUT.sc [--time-scale F] [--camera NAME] [--texture-prefix P]\n"
    "      Converts a scene made in a 3D modelling program (glTF 2.0 and every\n"
    "      other format assimp reads) into a scene file: meshes, the object\n"
    "      hierarchy with its keyframes, materials, cameras, lights. What the\n"
    "      format cannot hold is reported and left out. F (default 1) is the\n"
    "      scene time units per millisecond of demo time.\n"
    "      A model without a camera gets one that frames it over its whole\n"
    "      animation (also when the file's first camera does not see it); the\n"
    "      camera track starts with the camera called NAME when given. A model\n"
    "      without lights gets a key light and an ambient term.\n"
    "      Every texture the materials use, beside the model or inside it, is\n"
    "      written next to OUT.sc as PNG and named P followed by the file name\n"
    "      (PNG, JPEG, JPEG 2000, TGA and BMP pictures are read). A picture whose\n"
    "      name another file there already has (another model's picture, say)\n"
    "      gets a new one, NAME_2.png, and the importer says so; the pictures an\n"
    "      earlier import into OUT.sc wrote are its own and are written over. The\n"
    "      scene and its pictures go in place only once all of them are written.\n"
    "      P defaults to \"res.pak/\" and the name of OUT.sc's directory (the path\n"
    "      below res.pak when OUT.sc lies inside a res.pak directory), so the\n"
    "      package finds the textures once that directory is put into it.\n"
    "  qmscene view FILE [--pak DIR] [--frame MS --out F.png]\n"
    "      Shows a scene file, or a model in any format import reads, over a\n"
    "      plain background in a window: drag with the left mouse button to turn\n"
    "      the camera about the point it looks at, with the right one (up and\n"
    "      down) to move it nearer or farther; Escape closes it. With --frame,\n"
    "      the picture at MS milliseconds is written to F.png instead (headless:\n"
    "      SDL_VIDEODRIVER=offscreen). The scene's res.pak/ names are read from\n"
    "      DIR, by default the directory above the scene file's own (or the\n"
    "      res.pak directory it lies in), where import's textures resolve.\n"
    "  qmscene --help\n"
    "      Shows this text.\n"
    "  qmscene --version\n"
    "      Shows the release.\n"
    "Ctrl-C or SIGTERM stops an import, removing what it had begun to write (and\n"
    "nothing that was there before), and closes view's window; the exit status is\n"
    "then 130 (Ctrl-C) or 143 (SIGTERM).\n";

// Returns 2 so that callers can end with "return Usage(...)"; a script can then tell a wrong
// command line from a file that failed, which gives 1.
int Usage(const char* problem)
{
    std::fprintf(stderr, "qmscene: %s\n%s", problem, kUsage);
    return 2;
}

// The findings of loading a scene, kept to be shown when it is refused.
class CollectedReport : public plenor::LoadReport {
public:
    // Ends each finding with a newline, so that Print can put the collected text out as it stands.
    void Finding(const std::string& text) override { text_ += text + "\n"; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The caller owns the stream and gives it back with Release(). Null means that the reason has
// already been printed, so the callers just return 1.
reride::FileStream* Open(const char* file)
{
    try {
        return new reride::FileStream(file, reride::kFileRead);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qmscene: %s: cannot be opened: %s\n", file, e.GetMessage());
        return nullptr;
    }
}

int Print(const char* file)
{
    reride::FileStream* stream = Open(file);
    if (!stream)
        return 1;
    CollectedReport report;
    plenor::SC_Scene scene;
    const bool loaded = scene.Load(*stream, true, report);
    // Released before the result is looked at, so that the refused and the accepted scene share
    // one release.
    stream->Release();
    if (!loaded) {
        std::fprintf(stderr, "qmscene: %s: not a valid scene file%s\n%s", file,
                     " (\"qmscene check\" names the place):", report.Text().c_str());
        return 1;
    }
    // The elements print their dump to the log; for the moment it is stdout.
    reride::SetDebugStream(stdout);
    scene.Print();
    // Takes stdout away again, so that later debug output does not land in the printed
    // description.
    reride::SetDebugStream(nullptr);
    return 0;
}

int Check(const char* file)
{
    reride::FileStream* stream = Open(file);
    if (!stream)
        return 1;
    const std::vector<qmscene::Finding> findings = qmscene::CheckScene(*stream);
    // The findings hold their own strings and offsets, so the stream is no longer needed while
    // they are printed.
    stream->Release();
    for (const qmscene::Finding& f : findings)
        std::printf("%s: offset %u (0x%08x): %s: %s\n", file, f.offset, f.offset, f.element.c_str(),
                    f.message.c_str());
    if (findings.empty())
        std::printf("%s: no problems found\n", file);
    return findings.empty() ? 0 : 1;
}

int Import(int argc, char** argv)
{
    // argv[2] and argv[3] are the two files, and options start at argv[4]. Flags are not
    // recognised before that place.
    if (argc < 4)
        return Usage("import needs an input file and an output file");
    qmscene::ImportOptions options;
    for (int i = 4; i < argc; ++i) {
        // The i + 1 < argc part makes sure that a value follows. An option standing last without
        // one drops through to the final branch: in "import a.glb b.sc --camera" it is reported as
        // unknown.
        if (std::strcmp(argv[i], "--time-scale") == 0 && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(argv[++i], &end);
            // errno catches a number outside double's range, *end catches trailing text such as
            // "2x", and the negated comparison refuses NaN along with zero and negative values.
            // The upper bound keeps the cast to float in range.
            if (errno || !end || *end || !(value > 0.0) || !std::isfinite(value) || value > 3.4e38)
                return Usage("--time-scale needs a positive number");
            options.timeScale = static_cast<float>(value);
        } else if (std::strcmp(argv[i], "--camera") == 0 && i + 1 < argc) {
            options.camera = std::string(argv[++i]);
        } else if (std::strcmp(argv[i], "--texture-prefix") == 0 && i + 1 < argc) {
            options.texturePrefix = std::string(argv[++i]);
            // A prefix may end in a slash and so is no complete name by itself. The "x" stands for
            // the file name that will follow it: "res.pak/" is tested as "res.pak/x".
            if (!plenor::IsContainedName((*options.texturePrefix + "x").c_str()))
                return Usage("--texture-prefix must stay inside the package or the data directory");
        } else {
            return Usage((std::string("unknown option ") + argv[i]).c_str());
        }
    }
    std::string report;
    const bool imported = qmscene::ImportScene(argv[2], argv[3], options, report);
    // The report is filled on both outcomes; only the stream it goes to depends on the result.
    std::fputs(report.c_str(), imported ? stdout : stderr);
    // The interruption matters only when the import failed. A signal that arrives after the files
    // went in place leaves a finished import, which still returns 0.
    if (!imported && qmcli::Interrupted())
        return qmcli::ReportInterruption("qmscene");
    return imported ? 0 : 1;
}

int View(int argc, char** argv)
{
    if (argc < 3)
        return Usage("view needs a scene or model file");
    qmscene::ViewOptions options;
    options.file = argv[2];
    bool out = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pak") == 0 && i + 1 < argc) {
            options.pak = argv[++i];
        } else if (std::strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const unsigned long long value = std::strtoull(argv[++i], &end, 10);
            // strtoull accepts a minus sign and wraps the number, so -18446744073709551615 would
            // be read as 1; a leading minus is therefore refused outright. The upper limit is what
            // the 32-bit time can hold.
            if (errno || !end || *end || argv[i][0] == '-' || value > 0xFFFFFFFFull)
                return Usage("--frame needs a time in milliseconds");
            options.frame = true;
            options.time = static_cast<uint32_t>(value);
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            options.out = argv[++i];
            out = true;
        } else {
            return Usage((std::string("unknown option ") + argv[i]).c_str());
        }
    }
    // Both or neither: a frame time without a file has nowhere to go, and a file without a time
    // has no picture to hold.
    if (options.frame != out)
        return Usage("--frame and --out go together");
    // Comes after the option checks, so a wrong command line returns before the debug file is set.
    reride::SetDebugFile("quill.log", false);
    return qmscene::ViewScene(options);
}

} // namespace

int main(int argc, char** argv)
{
    // A negative result means that neither --help nor --version was asked for; any other value is
    // the exit status.
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "qmscene", kUsage);
    if (answered >= 0)
        return answered;
    if (argc < 2)
        return Usage("no command given");
    // Before SDL starts, which would otherwise take the signals for itself.
    qmcli::CatchInterruptions();
    const std::string command = argv[1];
    // Import and View have no handler of their own, so what they let through ends here as one
    // message and status 1 instead of terminating the program.
    try {
        if (command == "print" || command == "check") {
            if (argc != 3)
                return Usage((command + " needs exactly one file").c_str());
            return command == "print" ? Print(argv[2]) : Check(argv[2]);
        }
        if (command == "import")
            return Import(argc, argv);
        if (command == "view")
            return View(argc, argv);
    } catch (const reride::Exception& e) {
        std::fprintf(stderr, "qmscene: %s\n", e.Describe().c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, the base class of
        // bad_alloc, which would otherwise take it and print what() instead.
        std::fprintf(stderr, "qmscene: out of memory\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qmscene: %s\n", e.what());
        return 1;
    }
    // Reached by unknown commands only, because the known ones have returned inside the try block.
    return Usage(("unknown command \"" + command + "\"").c_str());
}
