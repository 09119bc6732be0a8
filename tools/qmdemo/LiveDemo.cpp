#include "LiveDemo.h"

#include <algorithm>
#include <filesystem>

#include "BuiltinObjects.h"
#include "LoadReport.h"
#include "SC_Scene.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/MemoryStream.h"
#include "reride/Package.h"

namespace qmdemo {

namespace {

namespace fs = std::filesystem;

// The script's text, from a file or the package; throws naming it.
std::string ReadText(const std::string& name)
{
    reride::MemoryStream stream(name.c_str());
    const char* data = reinterpret_cast<const char*>(stream.GetData());
    return std::string(data, data + stream.GetSize());
}

// Where a name from the script lives on disk: a package member in a
// directory package, the package archive itself, or a plain file.
std::string FileOnDisk(const std::string& name)
{
    if (!reride::Package::IsPackageName(name.c_str()))
        return name;
    const std::string location = reride::Package::GetLocation();
    std::error_code error;
    if (fs::is_directory(location, error))
        return location + "/" + name.substr(std::string(reride::Package::kPrefix).size());
    return location;
}

void AddExisting(const std::string& path, std::vector<std::string>& names)
{
    std::error_code error;
    if (fs::is_regular_file(path, error) && std::find(names.begin(), names.end(), path) == names.end())
        names.push_back(path);
}

// Findings are the demo's own load's to report, not the watcher's.
class QuietReport : public plenor::LoadReport {
public:
    void Finding(const std::string&) override {}
};

// The pictures a scene's shaders name, so that a texture touched up in a
// paint program shows as soon as it is saved.
void CollectSceneTextures(const std::string& sceneName, std::vector<std::string>& names)
{
    plenor::SC_Scene scene;
    QuietReport quiet;
    try {
        if (!scene.Load(sceneName.c_str(), true, quiet))
            return;
    } catch (const reride::Exception&) {
        return;
    }
    for (const auto& shader : scene.shaders)
        for (const plenor::TextureStage& stage : shader->stages)
            if (stage.textureName[0] && plenor::IsContainedName(stage.textureName))
                AddExisting(FileOnDisk(stage.textureName), names);
}

// Every attribute value of the document that names an existing file, and
// the pictures of the scenes among them.
void CollectNames(const reride::TiXmlElement* element, std::vector<std::string>& names)
{
    for (; element; element = element->NextSiblingElement()) {
        for (const reride::TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const std::string value = a->ValueStr();
            // Only names the demo may read: no absolute paths, nothing that
            // climbs out of its directory.
            if (value.empty() || value[0] == '/' || value.find('.') == std::string::npos ||
                value.find("..") != std::string::npos)
                continue;
            const std::string path = FileOnDisk(value);
            std::error_code error;
            if (!fs::is_regular_file(path, error))
                continue;
            names.push_back(path);
            if (fs::path(value).extension() == ".sc")
                CollectSceneTextures(value, names);
        }
        CollectNames(element->FirstChildElement(), names);
    }
}

} // namespace

LiveDemo::LiveDemo(std::string script, std::string musicOverride, Device3D* device, vantor::MusicPlayer* player,
                   LogEcho& echo)
    : script_(std::move(script)), musicOverride_(std::move(musicOverride)), device_(device), player_(player),
      echo_(echo)
{
}

LiveDemo::~LiveDemo() = default;

std::unique_ptr<vantor::DemoBase> LiveDemo::Build(reride::TiXmlDocument& document)
{
    reride::TiXmlElement* root = document.FirstChildElement("DEMO");
    if (!root)
        throw reride::Exception("qmdemo", (script_ + ": no DEMO element").c_str(), "LiveDemo");
    if (reride::TiXmlElement* config = root->FirstChildElement("CONFIG"))
        if (!musicOverride_.empty())
            config->SetAttribute("music", musicOverride_.c_str());
    auto demo = std::make_unique<vantor::DemoBase>();
    RegisterBuiltinObjects(demo->GetRegistry());
    demo->SetDevice(device_);
    demo->SetMusicPlayer(player_);
    if (!demo->Load(root)) {
        echo_.Flush();
        throw reride::Exception("qmdemo", (script_ + ": the demo could not be loaded: " + echo_.LastLine()).c_str(),
                                "LiveDemo");
    }
    return demo;
}

std::unique_ptr<vantor::DemoBase> LiveDemo::BuildFromText(const std::string& text)
{
    reride::TiXmlDocument document;
    reride::ParseXmlDocument(document, script_.c_str(), text.data(), text.size());
    return Build(document);
}

bool LiveDemo::Load(bool fresh)
{
    std::string text;
    try {
        named_.assign(1, FileOnDisk(script_));
        // Read once: the text kept as the last good one is the text that
        // loaded, even when an editor saves again meanwhile.
        text = ReadText(script_);
        reride::TiXmlDocument document;
        reride::ParseXmlDocument(document, script_.c_str(), text.data(), text.size());
        named_.clear();
        named_.push_back(FileOnDisk(script_));
        CollectNames(document.FirstChildElement(), named_);
        // The song given on the command line plays in place of the script's.
        if (!musicOverride_.empty())
            AddExisting(FileOnDisk(musicOverride_), named_);
        if (fresh)
            LetGo();
        echo_.Flush();
        echo_.TakeReports(); // from before this load
        std::unique_ptr<vantor::DemoBase> demo = Build(document);
        demo_ = std::move(demo);
        goodText_ = text;
        error_.clear();
        echo_.Flush();
        const std::vector<std::string> reports = echo_.TakeReports();
        problem_ = reports.empty() ? std::string() : reports.front();
        if (reports.size() > 1)
            problem_ += " (and " + std::to_string(reports.size() - 1) + " more in the log)";
        return true;
    } catch (const reride::Exception& failure) {
        error_ = std::string(failure.GetMessage());
        if (error_.find(script_) == std::string::npos)
            error_ = script_ + ": " + error_;
    }
    reride::dprintf("qmdemo: %s", error_.c_str());
    echo_.Flush();
    if (!demo_ && !goodText_.empty()) {
        try {
            demo_ = BuildFromText(goodText_);
        } catch (const reride::Exception& failure) {
            reride::dprintf("qmdemo: the last good script does not load either: %s", failure.GetMessage());
        }
    }
    return false;
}

void LiveDemo::LetGo()
{
    demo_.reset();
    // The device keeps a reference to what was bound last, and finds a
    // picture it still holds by its name: unbound, the old pictures go, and
    // the new demo reads the files again.
    for (int stage = 0; stage < kTextureStages; ++stage)
        device_->SetTexture(stage, nullptr);
    device_->SetTextureShader(nullptr);
}

std::vector<std::string> LiveDemo::NamedFiles() const
{
    return named_;
}

} // namespace qmdemo
