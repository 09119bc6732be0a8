/*
 * Turns each picture an imported model names into a PNG in the output directory and returns the
 * name the scene is to use for it. A source name is first looked up among the textures embedded in
 * the model, otherwise reduced to a path below the model's directory and read from there; either
 * way the bytes become PNG data, get a free file stem and are written as a part file. Results are
 * remembered by source name and by file read, so materials sharing a picture share one PNG. Export
 * must have run for all pictures before Commit puts the parts in place. The two free functions at
 * the end supply the constructor's inputs: the picture files that may be replaced, and the prefix
 * of the scene's names.
 */
#include "TextureExport.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits.h>

#include <assimp/scene.h>

#include "ForeignPicture.h"
#include "LoadReport.h"
#include "SC_Scene.h"
#include "SC_Shader.h"
#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Exception.h"
#include "reride/MemoryStream.h"

namespace qmscene {

namespace {

// What a shader stage holds, less the terminator.
constexpr size_t kMaxSceneName = sizeof(plenor::TextureStage::textureName) - 1;
// Limits each side of raw embedded texels and of pictures decoded as foreign formats. At this
// width a row of four-byte texels is 16384 * 4 = 65536 bytes, so the int casts of the size and row
// length in TexelsToPng cannot overflow.
constexpr uint32_t kMaxEmbeddedSide = 16384;

// Gives something that "/" and a name can be appended to: "a/b.glb" gives "a", "b.glb" gives "."
// and "/b.glb" gives "/", where a plain substr would have left an empty string.
std::string DirectoryOf(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The model's name for a file, made a path below the model's directory:
// separators unified, "./" dropped; absolute names and names that climb out
// keep only their last part, so that they are looked for beside the model.
std::string InsideModelDir(std::string name)
{
    // Backslashes go first, since the tests below and BaseName know only '/'.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // A drive letter counts as absolute too: "C:\art\wood.png" ends up as "wood.png".
    const bool absolute = !name.empty() && (name[0] == '/' || (name.size() > 1 && name[1] == ':'));
    // A single ".." anywhere is enough to cut the name to its last part, even where it would not
    // have left the directory: "..\tex\wood.png" and "tex/../wood.png" both give "wood.png", while
    // "./tex//wood.png" gives "tex/wood.png".
    bool climbs = false;
    std::string kept;
    size_t start = 0;
    // The last part sets end to the size and start to one past it, which ends the loop. An empty
    // name passes through once and yields an empty result, which Export reports as naming no file.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            climbs = true;
        else if (!part.empty() && part != ".")
            kept += (kept.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return absolute || climbs ? BaseName(kept) : kept;
}

// Makes a file stem that holds no separator, so that the PNG lies directly in the output
// directory: "art\my wood.v2.tga" gives "my_wood.v2". The result is empty when nothing follows the
// last separator.
std::string Stem(std::string file)
{
    for (char& c : file)
        if (c == '\\')
            c = '/';
    std::string stem = BaseName(file);
    // Only the last extension goes, and a dot in first place is kept, so ".png" does not become an
    // empty stem.
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            c = '_';
    return stem;
}

// The file `inside` names below `dir`, each part that is not there matched
// regardless of case: models made where file names ignore it name their
// pictures in any case (a 3DS file's "TEST.PNG" for test.png). Empty when
// there is no such file.
std::string FindIgnoringCase(const std::string& dir, const std::string& inside)
{
    namespace fs = std::filesystem;
    const auto lower = [](std::string text) {
        // The cast to unsigned char matters: tolower is undefined for negative char values, which
        // bytes of non-ASCII names can be.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    fs::path at = dir;
    std::error_code error;
    // Goes down one part at a time, and the choice made for a part is final. An exact name wins
    // over one that differs in case; with "Tex" present, "tex" is not searched even if the file is
    // missing from "Tex".
    for (const fs::path& part : fs::path(inside)) {
        if (fs::exists(at / part, error)) {
            at /= part;
            continue;
        }
        const std::string wanted = lower(part.string());
        fs::path found;
        // The error_code overloads keep an unreadable directory, or a plain file in the middle of
        // the path, from throwing: the loop then ends, found stays empty and the caller gets an
        // empty string.
        for (fs::directory_iterator entry(at, error), end; !error && entry != end; entry.increment(error))
            if (lower(entry->path().filename().string()) == wanted) {
                found = entry->path();
                break;
            }
        if (found.empty())
            return std::string();
        at = found;
    }
    return at.string();
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// `picture` encoded as PNG.
bool EncodePng(const reride::Bitmap& picture, const std::string& name, std::vector<unsigned char>& png,
               std::string& problem)
{
    // Codec failures arrive as exceptions; they are turned into a reason here so that one bad
    // picture can be reported without unwinding the import.
    try {
        reride::MemoryStream encoded;
        reride::FindBitmapCodec("png")->Encode(picture, encoded, name.c_str());
        const auto* bytes = static_cast<const unsigned char*>(encoded.GetData());
        png.assign(bytes, bytes + encoded.GetSize());
        return true;
    } catch (const reride::Exception& e) {
        problem = e.GetMessage();
        return false;
    }
}

// Decodes a picture file's bytes with our codecs, or as TGA or BMP (which
// `hint`, its file name or format hint, may tell), and encodes it as PNG. A
// PNG that decodes is kept as it is: the player reads it with the same
// codec, and encoding it again only costs time (most of an import of a
// model with large pictures).
bool ToPng(const std::vector<unsigned char>& data, const std::string& name, const std::string& hint,
           std::vector<unsigned char>& png, std::string& problem)
{
    reride::Bitmap picture;
    // The codec is chosen by the bytes, not by the extension, so a JPEG named .png is still
    // decoded as JPEG. The hint counts only once no codec has claimed the data.
    const reride::BitmapCodec* decoder = reride::FindBitmapDecoder(data.data(), data.size());
    if (!decoder) {
        const ForeignFormat format = SniffForeignPicture(data.data(), data.size(), hint);
        if (format == ForeignFormat::None) {
            problem = "its picture format cannot be read (PNG, JPEG, JPEG 2000, TGA and BMP can): convert it to PNG";
            return false;
        }
        return DecodeForeignPicture(data.data(), data.size(), format, kMaxEmbeddedSide, picture, problem) &&
               EncodePng(picture, name, png, problem);
    }
    // PNG data is decoded as well, although the pixels are then dropped: this is the check that
    // the bytes kept below can be read at all.
    try {
        decoder->Decode(data.data(), data.size(), picture, name.c_str());
    } catch (const reride::Exception& e) {
        problem = e.GetMessage();
        return false;
    }
    if (decoder == reride::FindBitmapCodec("png")) {
        png = data;
        return true;
    }
    return EncodePng(picture, name, png, problem);
}

// An uncompressed embedded texture (rows of b, g, r, a texels) as PNG.
bool TexelsToPng(const aiTexture& texture, const std::string& name, std::vector<unsigned char>& png,
                 std::string& problem)
{
    // A height of 0 needs no test here, because Export sends such textures to ToPng. The sizes are
    // unsigned and must be checked before they are cast to int.
    if (texture.mWidth == 0 || texture.mWidth > kMaxEmbeddedSide || texture.mHeight > kMaxEmbeddedSide) {
        problem = "its size " + std::to_string(texture.mWidth) + " x " + std::to_string(texture.mHeight) +
                  " is outside what a picture may have";
        return false;
    }
    try {
        // Texels are laid out as the picture's own 32-bit pixels are (B, G, R,
        // A), so the rows are taken as they are.
        static_assert(sizeof(aiTexel) == 4, "a texel is four bytes");
        reride::Bitmap picture;
        picture.SetImage(static_cast<int>(texture.mWidth), static_cast<int>(texture.mHeight),
                         reride::PixelFormat::ARGB8888(), texture.pcData, static_cast<int>(texture.mWidth * 4));
        return EncodePng(picture, name, png, problem);
    } catch (const reride::Exception& e) {
        problem = e.GetMessage();
        return false;
    }
}

} // namespace

// The scene is held by reference and must outlive this object, since Export looks up embedded
// textures in it on each new source.
TextureExport::TextureExport(const aiScene& scene, const std::string& modelFile, const std::string& outputDir,
                             const std::string& prefix, std::set<std::string> own)
    : scene_(scene), modelDir_(DirectoryOf(modelFile)), outputDir_(outputDir), prefix_(prefix), own_(std::move(own))
{
}

// Only successes are remembered, so a source that failed is tried again, and its reason given
// again, when another material names it.
std::string TextureExport::Export(const std::string& source, std::string& problem)
{
    const auto known = done_.find(source);
    if (known != done_.end())
        return known->second;

    std::vector<unsigned char> png;
    std::string stem;
    // Embedded textures come before files, so a name that matches one is never looked for on disk.
    const auto [embedded, index] = scene_.GetEmbeddedTextureAndIndex(source.c_str());
    if (embedded) {
        stem = embedded->mFilename.length > 0 ? Stem(embedded->mFilename.C_Str()) : std::string();
        if (stem.empty())
            stem = "texture" + std::to_string(index);
        // In assimp a height of 0 marks a compressed picture file held in memory, with mWidth as
        // its size in bytes; otherwise pcData holds mWidth * mHeight texels.
        const bool converted =
            embedded->mHeight == 0
                ? ToPng(std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(embedded->pcData),
                                                   reinterpret_cast<const unsigned char*>(embedded->pcData) +
                                                       embedded->mWidth),
                        source, embedded->achFormatHint, png, problem)
                : TexelsToPng(*embedded, source, png, problem);
        if (!converted) {
            problem = "embedded texture \"" + source + "\": " + problem;
            return std::string();
        }
    } else {
        const std::string inside = InsideModelDir(source);
        if (inside.empty()) {
            problem = "texture \"" + source + "\": names no file";
            return std::string();
        }
        // This path stays in use when no file matches, so that the message about the failed read
        // shows where the picture was expected.
        std::string path = modelDir_ + "/" + inside;
        const std::string found = FindIgnoringCase(modelDir_, inside);
        if (!found.empty())
            path = found;
        // The same file named another way is carried once.
        const auto same = files_.find(path);
        // The source is entered as well, so the next request for it ends at the first lookup. For
        // example, "wood.png" and "./wood.png" lead to the same path and share one PNG.
        if (same != files_.end())
            return done_[source] = same->second;
        std::vector<unsigned char> data;
        if (!ReadFile(path, data)) {
            problem = "texture \"" + source + "\": " + path + " cannot be read";
            return std::string();
        }
        if (!ToPng(data, path, path, png, problem)) {
            problem = "texture \"" + source + "\": " + problem;
            return std::string();
        }
        stem = Stem(inside);
        if (stem.empty())
            stem = "texture";
        // The path is recorded only after a successful write; otherwise another name for the same
        // file would be answered with an empty scene name.
        const std::string name = Write(png, stem, source, problem);
        if (!name.empty())
            files_[path] = name;
        return name;
    }
    return Write(png, stem, source, problem);
}

std::string TextureExport::Write(const std::vector<unsigned char>& encoded, const std::string& wanted,
                                 const std::string& source, std::string& problem)
{
    // The suffix FreeStem may add counts towards the length, so the name is measured only after
    // the stem is settled.
    const std::string stem = FreeStem(wanted, source);
    const std::string name = prefix_ + stem + ".png";
    if (name.size() > kMaxSceneName) {
        problem = "texture \"" + source + "\": its name in the scene, \"" + name + "\", is longer than " +
                  std::to_string(kMaxSceneName) + " characters";
        return std::string();
    }
    auto part = std::make_unique<qmcli::PartFile>(outputDir_ + "/" + stem + ".png");
    std::ofstream out(part->Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    // Closing flushes what is still buffered, so the stream is tested afterwards: a full disk may
    // show only here.
    out.close();
    if (!out) {
        problem = "texture \"" + source + "\": " + part->Path() + " cannot be written";
        return std::string();
    }
    // A part joins the list only when wholly written, so Commit does not meet one whose write
    // failed.
    parts_.push_back(std::move(part));
    done_[source] = name;
    written_.push_back(stem + ".png");
    return name;
}

bool TextureExport::HeldByAnother(const std::string& file) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // symlink_status does not follow links. A symbolic link, even a dangling one, therefore counts
    // as present and, not being a regular file, as held, whatever own_ says.
    const fs::file_status status = fs::symlink_status(outputDir_ + "/" + file, error);
    if (!fs::exists(status))
        return false;
    return !(own_.count(file) && fs::is_regular_file(status));
}

// Tries wanted, wanted_2, wanted_3 and so on. If a foreign texture0.png exists, the result is
// texture0_2 and a note is added; if the name was merely used earlier in this import, the number
// is added without a note.
std::string TextureExport::FreeStem(const std::string& wanted, const std::string& source)
{
    std::string stem = wanted;
    std::string held; // the first name a file already there has
    for (int n = 2;; ++n) {
        if (!stems_.count(stem)) {
            if (!HeldByAnother(stem + ".png"))
                break;
            if (held.empty())
                held = stem + ".png";
        }
        stem = wanted + "_" + std::to_string(n);
    }
    // Reserved at once, because until Commit the picture is on disk only under its part name and
    // HeldByAnother would not see it.
    stems_.insert(stem);
    // A name the earlier scene already gave the picture is no news.
    if (!held.empty() && !own_.count(stem + ".png"))
        renamed_.push_back("texture \"" + source + "\" written as " + stem + ".png: " + held +
                           " is already there and not this scene's");
    return stem;
}

// All parts are complete and closed by now, so what can still fail is putting them in place.
// Without any pictures it succeeds.
bool TextureExport::Commit(std::string& problem)
{
    for (const auto& part : parts_)
        if (!part->Commit()) {
            problem = part->Final() + ": cannot be put in place: " + std::strerror(errno);
            return false;
        }
    return true;
}

std::set<std::string> OwnPictures(const std::string& sceneFile, const std::string& prefix)
{
    // The scene's findings are no concern of the import that replaces it.
    class Quiet : public plenor::LoadReport {
    public:
        void Finding(const std::string&) override {}
    } quiet;
    std::set<std::string> own;
    std::error_code error;
    // A first import has no scene here and gets an empty set. A scene that cannot be loaded gives
    // the same, and then every picture already there counts as another's and is kept.
    if (!std::filesystem::is_regular_file(sceneFile, error))
        return own;
    plenor::SC_Scene scene;
    try {
        if (!scene.Load(sceneFile.c_str(), true, quiet))
            return own;
    } catch (const reride::Exception&) {
        return own;
    }
    for (const auto& shader : scene.shaders)
        for (const plenor::TextureStage& stage : shader->stages) {
            // With the prefix "res.pak/view/", "res.pak/view/texture0.png" yields "texture0.png".
            // A name with a further '/' is passed over, since Write puts pictures only directly in
            // the output directory, and so is a name equal to the prefix, which leaves no file
            // name.
            const std::string name = stage.textureName;
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                name.find('/', prefix.size()) == std::string::npos)
                own.insert(name.substr(prefix.size()));
        }
    return own;
}

std::string DefaultTexturePrefix(const std::string& outputFile)
{
    std::string dir = DirectoryOf(outputFile);
    char resolved[PATH_MAX];
    // A bare "scene.sc" gives the directory ".", which says nothing about its name or about a
    // res.pak above it; the resolved path does. If it cannot be resolved, the path is used as
    // given.
    if (realpath(dir.c_str(), resolved))
        dir = resolved;
    std::vector<std::string> parts;
    for (size_t start = 0; start < dir.size();) {
        size_t end = dir.find('/', start);
        if (end == std::string::npos)
            end = dir.size();
        if (end > start)
            parts.push_back(dir.substr(start, end - start));
        start = end + 1;
    }
    // Searched from the end, so the innermost res.pak counts: "/a/res.pak/maps/x.sc" gives
    // "res.pak/maps/", and a file directly in res.pak gives "res.pak/".
    for (size_t i = parts.size(); i-- > 0;)
        if (parts[i] == "res.pak") {
            std::string prefix = "res.pak/";
            for (size_t j = i + 1; j < parts.size(); ++j)
                prefix += parts[j] + "/";
            return prefix;
        }
    // Outside a res.pak, "/a/view/x.sc" gives "res.pak/view/"; a file in the root directory has no
    // directory name to add.
    return parts.empty() ? std::string("res.pak/") : "res.pak/" + parts.back() + "/";
}

} // namespace qmscene
