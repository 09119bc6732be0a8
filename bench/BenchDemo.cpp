// The demo player's frame: DemoBase::Tick over 1,000 scene objects that each
// evaluate three animation tracks (a position, a scalar, a rotation) and draw
// nothing, so what is measured is the clock, the pass over the objects, the
// track evaluation and, with sortsos, the order check. Variants: sortsos 0,
// sortsos 1, and sortsos 1 with one object's priority changed every frame
// (which makes every frame sort). A fourth run whose objects skip their
// tracks shows the player's own share of the frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DemoBase.h"
#include "MusicPlayer.h"
#include "ObjectTable.h"
#include "SceneObject.h"
#include "support/RecordingDevice.h"

namespace {

constexpr int kObjects = 1000;

class TrackedObject : public vantor::SceneObject {
public:
    TrackedObject(Device3D* device, const reride::TiXmlNode* element) : SceneObject(device, element) {}

    const char* GetType() const override { return "tracked"; }
    int GetTrackCount() const override { return 3; }
    vantor::AnimationTrack* GetTrack(int index) override
    {
        return index >= 0 && index < 3 ? &tracks_[index] : nullptr;
    }
    void LoadTracks(const reride::TiXmlNode* element) override
    {
        tracks_[0].LoadNamed(element, "position");
        tracks_[1].LoadNamed(element, "alpha");
        tracks_[2].LoadNamed(element, "rotation");
    }
    void Update(uint32_t time) override
    {
        if (!evaluate)
            return;
        for (vantor::AnimationTrack& track : tracks_)
            track.Evaluate(time);
        benchmark::DoNotOptimize(tracks_[0].current.value.x + tracks_[1].current.value.w +
                                 tracks_[2].current.value.w);
    }
    void Render() override {}

    static bool evaluate;

private:
    vantor::AnimationTrack tracks_[3] = {vantor::AnimationTrack(vantor::Vector3, "position"),
                                         vantor::AnimationTrack(vantor::Scalar, "alpha"),
                                         vantor::AnimationTrack(vantor::Rotation, "rotation")};
};

bool TrackedObject::evaluate = true;

vantor::SceneObject* CreateTracked(uint32_t index, const reride::TiXmlElement* element, Device3D* device)
{
    return index == 0 ? new TrackedObject(device, element) : nullptr;
}

const reride::String kNames[] = {"tracked"};
const vantor::ObjectTable kTable{vantor::kDemoLibraryVersion, 1, kNames, CreateTracked};

const vantor::ObjectTable* TrackedTable(uint32_t version)
{
    return version == vantor::kDemoLibraryVersion ? &kTable : nullptr;
}

// Keys every 200 ms over the first 4 s, so the clock crosses keys while the
// benchmark runs.
std::string Keys(const char* id, int object)
{
    std::string text = std::string("ID=\"") + id + "\">";
    for (int p = 0; p <= 4000; p += 200) {
        const std::string v = std::to_string((p / 200 + object) % 7);
        text += "<KEY P=\"" + std::to_string(p) + "\" T=\"0.1\" X=\"" + v + "\" Y=\"1\" Z=\"" + v + "\" A=\"" +
                std::to_string(0.1 * (p / 200)) + "\"/>";
    }
    return text;
}

std::string Script(int sortsos)
{
    std::string text = "<DEMO><CONFIG endframe=\"-1\" sortsos=\"" + std::to_string(sortsos) + "\"/>";
    for (int i = 0; i < kObjects; ++i)
        text += "<SCENEOBJECT type=\"tracked\" priority=\"" + std::to_string(i % 97) + "\"><TRACK name=\"position\" " +
                Keys("v3", i) + "</TRACK><TRACK name=\"alpha\" " + Keys("v1", i) +
                "</TRACK><TRACK name=\"rotation\" " + Keys("r", i) + "</TRACK></SCENEOBJECT>";
    return text + "</DEMO>";
}

// state.range(0): sortsos; state.range(1): change a priority every frame;
// state.range(2): evaluate the tracks.
void BM_DemoTick(benchmark::State& state)
{
    reride::TiXmlDocument script;
    script.Parse(Script(static_cast<int>(state.range(0))).c_str());
    qmtest::RecordingDevice* device = new qmtest::RecordingDevice();
    vantor::SilentMusicPlayer music;
    auto demo = std::make_unique<vantor::DemoBase>();
    demo->GetRegistry()->AddTable(TrackedTable);
    demo->SetDevice(device);
    demo->SetMusicPlayer(&music);
    if (!demo->Load(script.FirstChildElement("DEMO")) || demo->GetObjectCount() != kObjects) {
        state.SkipWithError("the script did not load");
        return;
    }
    demo->Start();
    const bool reorder = state.range(1) != 0;
    TrackedObject::evaluate = state.range(2) != 0;
    size_t frame = 0;
    for (auto _ : state) {
        // Moves one object to the end of the order.
        if (reorder) {
            ++frame;
            demo->GetObject(frame % kObjects)->priority = 100.0f + static_cast<float>(frame);
        }
        benchmark::DoNotOptimize(demo->Tick());
    }
    state.counters["objects"] = kObjects;
    demo.reset();
    device->Release();
}

BENCHMARK(BM_DemoTick)
    ->ArgNames({"sortsos", "reorder", "tracks"})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
