// The textures of an imported model, carried along with the scene: every
// picture a material uses, whether a file beside the model or embedded in it
// (.glb, .fbx), is written next to the output scene as PNG through our own
// picture codecs, and the scene names it with a prefix under which the
// package finds it once the output directory has been put into the package.
// Names read from the model never reach outside the model's directory.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct aiScene;

namespace qmscene {

class TextureExport {
public:
    // modelFile: the imported file; outputDir: where the scene is written;
    // prefix: what the scene's texture names begin with.
    TextureExport(const aiScene& scene, const std::string& modelFile, const std::string& outputDir,
                  const std::string& prefix);

    // The name the scene gives the texture the material names as `source`
    // (a file name, or an embedded texture's "*N" or file name), writing the
    // PNG the first time. Empty, with the reason in `problem`, when it
    // cannot be carried along.
    std::string Export(const std::string& source, std::string& problem);

    // The PNG files written so far, in order.
    const std::vector<std::string>& Written() const { return written_; }

private:
    std::string Write(const std::vector<unsigned char>& encoded, const std::string& stem, const std::string& source,
                      std::string& problem);
    std::string UniqueStem(const std::string& wanted);

    const aiScene& scene_;
    std::string modelDir_;
    std::string outputDir_;
    std::string prefix_;
    std::map<std::string, std::string> done_;  // source name -> scene name
    std::map<std::string, std::string> files_; // file read -> scene name
    std::set<std::string> stems_;             // file stems used
    std::vector<std::string> written_;
};

// The default prefix for a scene written to `outputFile`: "res.pak/" and the
// path below a directory named res.pak when the file lies inside one, else
// "res.pak/" and the name of the file's own directory.
std::string DefaultTexturePrefix(const std::string& outputFile);

} // namespace qmscene
