// The demo qmdemo's window shows, loaded from its script on disk and loaded
// again when the script or a file it names changes. A load that fails keeps
// the last good demo and says why, naming the file and the place; the files
// to watch are those the latest script names, loaded or not, so fixing
// either the script or a picture it names brings the demo back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DemoBase.h"
#include "LogEcho.h"
#include "reride/Xml.h"

namespace qmdemo {

class LiveDemo {
public:
    // Draws on `device` and plays `music` (neither owned). `music` names a
    // song in place of the script's own, when not empty.
    LiveDemo(std::string script, std::string musicOverride, Device3D* device, vantor::MusicPlayer* player,
             LogEcho& echo);
    ~LiveDemo();
    LiveDemo(const LiveDemo&) = delete;
    LiveDemo& operator=(const LiveDemo&) = delete;

    // Loads the script. `fresh`: a file other than the script changed, so
    // the old demo lets go of its pictures first (the device would hand the
    // new demo the old ones); if the new one then fails, the last good
    // script is loaded again. False with Error() set when the script does
    // not load.
    bool Load(bool fresh);
    // Null until a load has worked.
    vantor::DemoBase* Demo() const { return demo_.get(); }
    // Empty after a load that worked.
    const std::string& Error() const { return error_; }
    // What went wrong on the way through the last load that worked, though
    // the demo runs (a scene's picture that cannot be read, say): the first
    // failure the log reported, and how many more there were. Empty when
    // nothing did.
    const std::string& Problem() const { return problem_; }
    // The script and every existing file its latest version names, with the
    // pictures of the scenes it names.
    std::vector<std::string> NamedFiles() const;

private:
    // As many as a scene's shader uses.
    static constexpr int kTextureStages = 8;

    // Frees the demo and everything of it the device still holds.
    void LetGo();
    std::unique_ptr<vantor::DemoBase> Build(reride::TiXmlDocument& document);
    std::unique_ptr<vantor::DemoBase> BuildFromText(const std::string& text);

    std::string script_;
    std::string musicOverride_;
    Device3D* device_;
    vantor::MusicPlayer* player_;
    LogEcho& echo_;
    std::unique_ptr<vantor::DemoBase> demo_;
    std::string goodText_;      // the script as it was when it last loaded
    std::vector<std::string> named_;
    std::string error_;
    std::string problem_;
};

} // namespace qmdemo
