// The textures of an imported model, carried along with the scene: every
// picture a material uses, whether a file beside the model or embedded in it
// (.glb, .fbx), is written next to the output scene as PNG through our own
// picture codecs, and the scene names it with a prefix under which the
// package finds it once the output directory has been put into the package.
// Names read from the model never reach outside the model's directory.
//
// Several models are often imported into one directory, and pictures without
// a name of their own are all called texture0.png and so on: a picture's
// name held by a file already there is not written over but a new one is
// chosen (texture0_2.png), and Renamed() says so. The pictures the earlier
// version of the same scene names are its own, though, and are written over:
// imported again, a model keeps its names instead of leaving its old
// pictures behind under them. The pictures are written under ".part" names
// and put in place by Commit only once the whole import has worked.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PartFile.h"

struct aiScene;

namespace qmscene {

class TextureExport {
public:
    // modelFile: the imported file; outputDir: where the scene is written;
    // prefix: what the scene's texture names begin with; own: the picture
    // files in outputDir that may be written over (OwnPictures).
    TextureExport(const aiScene& scene, const std::string& modelFile, const std::string& outputDir,
                  const std::string& prefix, std::set<std::string> own);

    // The name the scene gives the texture the material names as `source`
    // (a file name, or an embedded texture's "*N" or file name), writing the
    // PNG the first time. Empty, with the reason in `problem`, when it
    // cannot be carried along.
    std::string Export(const std::string& source, std::string& problem);

    // Puts the pictures written so far in place. False, with the reason in
    // `problem`, when one cannot be. Pictures not committed are removed.
    bool Commit(std::string& problem);

    // The PNG files written so far, in order.
    const std::vector<std::string>& Written() const { return written_; }
    // For each picture written under another name than its own because a
    // file had that name: which, and why.
    const std::vector<std::string>& Renamed() const { return renamed_; }

private:
    std::string Write(const std::vector<unsigned char>& encoded, const std::string& wanted, const std::string& source,
                      std::string& problem);
    // `wanted`, or wanted_2 and so on when this import or a file that is
    // not the scene's own has it.
    std::string FreeStem(const std::string& wanted, const std::string& source);
    bool HeldByAnother(const std::string& file) const;

    const aiScene& scene_;
    std::string modelDir_;
    std::string outputDir_;
    std::string prefix_;
    std::map<std::string, std::string> done_;  // source name -> scene name
    std::map<std::string, std::string> files_; // file read -> scene name
    std::set<std::string> stems_;             // file stems used
    std::set<std::string> own_;
    std::vector<std::unique_ptr<qmcli::PartFile>> parts_;
    std::vector<std::string> written_;
    std::vector<std::string> renamed_;
};

// The picture files beside `sceneFile` that the scene already there names
// under `prefix`: an earlier import's own. None when there is no scene or it
// cannot be read.
std::set<std::string> OwnPictures(const std::string& sceneFile, const std::string& prefix);

// The default prefix for a scene written to `outputFile`: "res.pak/" and the
// path below a directory named res.pak when the file lies inside one, else
// "res.pak/" and the name of the file's own directory.
std::string DefaultTexturePrefix(const std::string& outputFile);

} // namespace qmscene
