/*
 * Reads a scene file chunk by chunk, keeps the elements with their offsets, and then checks the
 * references between them. Reading goes on past damage where an element's stated size still tells
 * where the next one starts, and stops where it does not. The second step runs on whatever was
 * read, as long as the header was usable; conclusions about missing cameras are drawn only after
 * the end chunk was reached. Elements report into one shared log, which is emptied around each of
 * them so that a message is attached to the element it came from.
 */
#include "SceneCheck.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "SC_Scene.h"

namespace qmscene {

namespace {

using plenor::ChunkHeader;
using plenor::MakeTag;

// Collects what the elements report while they are read.
class Collected : public plenor::LoadReport {
public:
    void Finding(const std::string& text) override { lines_.push_back(text); }

    // What was reported since the last look, one finding after another.
    std::string Take()
    {
        // Joins the findings with semicolons and turns newlines inside them into semicolons too,
        // so that one failed element prints as one line: "a" and "b\nc" become "a;b;c". The log is
        // empty afterwards.
        std::string taken;
        for (const std::string& line : lines_)
            taken += (taken.empty() ? "" : ";") + line;
        lines_.clear();
        for (char& c : taken)
            if (c == '\n')
                c = ';';
        return taken;
    }

private:
    std::vector<std::string> lines_;
};

// Keeps an element together with the offset of its own header, which the later content checks need
// for their findings. The element is held by pointer, so its address stays the same when the list
// grows.
template <class T>
struct Placed {
    uint32_t offset;
    std::unique_ptr<T> element;
};

std::string Named(const char* kind, const plenor::SC_Element& element)
{
    return std::string(kind) + " \"" + element.TrimmedName() + "\"";
}

// Serves for one run over one stream: Run() moves the findings out, and the lists and flags are
// not reset.
class Checker {
public:
    explicit Checker(reride::Stream& stream) : stream_(stream)
    {
        // These three are members of the scene and exist from the start; list elements are given
        // the log one by one in ReadList.
        scene_.vertexPool.SetLoadReport(log_);
        scene_.fog.SetLoadReport(log_);
        scene_.cameraTrack.SetLoadReport(log_);
    }

    std::vector<Finding> Run()
    {
        // What was read before a damaged place is still checked.
        complete_ = ReadFile();
        // Without a usable header nothing was read, and the header's own finding is all there is
        // to say.
        if (headerRead_)
            CheckContent();
        return std::move(findings_);
    }

private:
    void Add(uint32_t offset, const std::string& element, const std::string& message)
    {
        findings_.push_back(Finding{offset, element, message});
    }

    // A failed element: its own log lines say why, else "cannot be read".
    void AddFailure(uint32_t offset, const std::string& element)
    {
        // Emptying the log here also keeps this element's lines from being blamed on the next one
        // that fails.
        const std::string logged = log_.Take();
        Add(offset, element, logged.empty() ? "cannot be read: the file ends inside it" : logged);
    }

    // Returns true only at the "eof " chunk. Each false return has a finding behind it, added here
    // or in ReadList, so the caller need not report the stop again.
    bool ReadFile()
    {
        plenor::SceneHeader header;
        // Six fields of four bytes in file order, which gives the offsets used below: version at
        // 4, time scale at 8, first chunk at 20.
        if (!plenor::ReadU32(stream_, header.magic) || !plenor::ReadU32(stream_, header.version) ||
            !plenor::ReadF32(stream_, header.timeScale) || !plenor::ReadU32(stream_, header.length) ||
            !plenor::ReadU32(stream_, header.ambient) || !plenor::ReadU32(stream_, header.firstChunk)) {
            Add(0, "header", "the file is shorter than the 24-byte header");
            return false;
        }
        if (header.magic != plenor::SceneHeader::kMagic) {
            Add(0, "header", "not a scene file: the magic is not \"sc  \"");
            return false;
        }
        // An unsupported version or a bad time scale is reported without stopping, because the
        // chunks can still be walked and may have findings of their own.
        if (header.version > 1)
            Add(4, "header", "version " + std::to_string(header.version) + " is not supported (0 or 1)");
        // The negated comparison is also true for NaN, which a plain "< 0" would let through.
        if (!(header.timeScale >= 0.0f) || std::isinf(header.timeScale))
            Add(8, "header", "time scale " + std::to_string(header.timeScale) + " is negative, infinite or not a number");
        if (header.firstChunk > stream_.GetSize()) {
            Add(20, "header", "the first chunk lies past the end of the file");
            return false;
        }
        stream_.Seek(header.firstChunk, reride::kSeekSet);
        log_.Take();
        headerRead_ = true;

        for (;;) {
            // Taken before the header is read, so that findings point at the chunk's header and
            // not at its content.
            const uint32_t at = stream_.GetOffset();
            ChunkHeader chunk;
            if (!plenor::ReadHeader(stream_, chunk)) {
                Add(at, "file", "ends without the \"eof \" chunk");
                return false;
            }
            switch (chunk.tag) {
            case MakeTag("eof "):
                return true;
            case MakeTag("vpol"):
                poolOffset_ = at;
                if (!scene_.vertexPool.Load(stream_, true)) {
                    AddFailure(at, Named("vertex pool", scene_.vertexPool));
                    return false;
                }
                break;
            case MakeTag("fog "):
                if (!scene_.fog.Load(stream_)) {
                    AddFailure(at, Named("fog", scene_.fog));
                    return false;
                }
                break;
            case MakeTag("camt"):
                cameraTrackOffset_ = at;
                if (!scene_.cameraTrack.Load(stream_)) {
                    AddFailure(at, Named("camera track", scene_.cameraTrack));
                    return false;
                }
                break;
            case MakeTag("objs"):
                if (!ReadList(at, chunk, "object", objects_))
                    return false;
                break;
            case MakeTag("mats"):
                if (!ReadList(at, chunk, "material", materials_))
                    return false;
                break;
            case MakeTag("shds"):
                if (!ReadList(at, chunk, "shader", shaders_))
                    return false;
                break;
            case MakeTag("cams"):
                if (!ReadList(at, chunk, "camera", cameras_))
                    return false;
                break;
            case MakeTag("lits"):
                lightsOffset_ = at;
                if (!ReadList(at, chunk, "light", lights_))
                    return false;
                break;
            default:
                // Added in 64 bits because the size comes from the file: at offset 100 a size of
                // 0xFFFFFFF0 would wrap to 84 in 32 bits and pass the test.
                if (static_cast<uint64_t>(stream_.GetOffset()) + chunk.size > stream_.GetSize()) {
                    Add(at, "chunk \"" + plenor::TagText(chunk.tag) + "\"", "runs past the end of the file");
                    return false;
                }
                stream_.Seek(chunk.size, reride::kSeekCurrent);
                break;
            }
        }
    }

    template <class T>
    bool ReadList(uint32_t at, const ChunkHeader& chunk, const char* kind, std::vector<Placed<T>>& list)
    {
        // Each element takes at least a header and the base fields, so a count that cannot fit is
        // refused before any element is made. The product is 64-bit, as a large count would
        // overflow 32 bits.
        if (static_cast<uint64_t>(chunk.count) * (plenor::kChunkHeaderSize + plenor::SC_Element::kBaseSize) >
            plenor::BytesLeft(stream_)) {
            Add(at, "chunk \"" + plenor::TagText(chunk.tag) + "\"",
                std::to_string(chunk.count) + " elements are more than the rest of the file holds");
            return false;
        }
        // A second chunk of the same kind replaces the first list instead of adding to it.
        list.clear();
        for (uint32_t i = 0; i < chunk.count; ++i) {
            const uint32_t start = stream_.GetOffset();
            auto element = std::make_unique<T>();
            element->SetLoadReport(log_);
            if (!element->Load(stream_)) {
                AddFailure(start, Named(kind, *element));
                if (element->HasInvalidContent())
                    return false; // the player refuses the whole scene
                ChunkHeader header;
                // A failed Load may have stopped anywhere inside the element. Its header is read
                // again from the start, and its size leads to the next element.
                if (!stream_.Seek(start, reride::kSeekSet) || !plenor::ReadHeader(stream_, header))
                    return false;
                stream_.Seek(static_cast<int64_t>(start) + plenor::kChunkHeaderSize + header.size, reride::kSeekSet);
            }
            // Drops remarks made by an element that loaded; only those of failed elements become
            // findings.
            log_.Take();
            // A skipped element is kept in the list as well. Objects name materials, shaders and
            // cameras by position, so leaving it out would shift the ones behind it and cause
            // false findings.
            list.push_back(Placed<T>{start, std::move(element)});
        }
        return true;
    }

    void CheckContent()
    {
        const uint32_t vertexCount = scene_.vertexPool.vertexCount;
        // Objects are entered in file order, so the last entry under an id is the last object
        // carrying it, the one LoopsBack follows.
        std::map<int32_t, std::vector<const plenor::SC_Object*>> byId;
        for (const auto& o : objects_)
            byId[o.element->id].push_back(o.element.get());

        for (const auto& placed : objects_) {
            const plenor::SC_Object& o = *placed.element;
            const std::string name = Named("object", o);
            for (size_t i = 0; i < o.indices.size(); ++i) {
                if (o.indices[i] >= vertexCount) {
                    Add(placed.offset, name,
                        "index " + std::to_string(i) + " names vertex " + std::to_string(o.indices[i]) +
                            " beyond the vertex pool's " + std::to_string(vertexCount) +
                            " vertices (16-bit indices reach only the first 65,536): the object is not drawn");
                    // One finding per object is enough: a wrong base or pool size would otherwise
                    // yield a line for nearly every index.
                    break;
                }
            }
            // One index selects both the material and the shader, so it must lie inside both
            // lists: with 3 materials and 2 shaders, index 2 is reported.
            if (o.materialIndex < 0 || static_cast<size_t>(o.materialIndex) >= materials_.size() ||
                static_cast<size_t>(o.materialIndex) >= shaders_.size())
                Add(placed.offset, name,
                    "material index " + std::to_string(o.materialIndex) + " is outside the " +
                        std::to_string(materials_.size()) + " materials and " + std::to_string(shaders_.size()) +
                        " shaders: the object is not drawn");
            if (o.indexCount > 0 && !(o.flags & 3))
                Add(placed.offset, name, "flags name neither triangles (1) nor points (2): the object draws nothing");
            // Each object sharing the id gets its own finding with its own offset, so three
            // objects with id 5 give three lines. Negative ids are not compared.
            if (byId[o.id].size() > 1 && o.id >= 0)
                Add(placed.offset, name, "id " + std::to_string(o.id) + " is used by " +
                                             std::to_string(byId[o.id].size()) + " objects");
            if (o.parentId >= 0 && LoopsBack(o, byId))
                Add(placed.offset, name,
                    "parent " + std::to_string(o.parentId) + " makes the object its own ancestor: not linked");
        }
        // What the scene lacks is known only when it was read to its end:
        // the cameras and their track may lie behind a damaged place.
        if (complete_ && !objects_.empty() && cameras_.empty())
            Add(cameraTrackOffset_, "scene", "has objects but no camera: they are drawn unsorted and unculled");
        // A file cut off before its cameras would make every key look wrong, so the keys are
        // checked only after a complete read.
        if (complete_)
            for (const vantor::AnimationKey& key : scene_.cameraTrack.track.keys)
                if (key.intValue < 0 || static_cast<size_t>(key.intValue) >= cameras_.size())
                    Add(cameraTrackOffset_, Named("camera track", scene_.cameraTrack),
                        "key at " + std::to_string(key.position) + " names camera " + std::to_string(key.intValue) +
                            " of " + std::to_string(cameras_.size()) + ": nothing is seen through a camera then");
        if (lights_.size() > plenor::SC_Scene::kLightSlots)
            Add(lightsOffset_, "lights",
                std::to_string(lights_.size()) + " lights: only the first 8 are used");
        for (const auto& placed : shaders_) {
            const plenor::SC_Shader& s = *placed.element;
            // The stage count is read from the file and may be larger than the array; the second
            // bound keeps the loop inside it.
            for (uint32_t i = 0; i < s.stageCount && i < plenor::SC_Shader::kMaxStages; ++i)
                if (s.stages[i].textureName[0] && !plenor::IsContainedName(s.stages[i].textureName))
                    Add(placed.offset, Named("shader", s),
                        std::string("texture \"") + s.stages[i].textureName +
                            "\" lies outside the package and the data directory: not loaded");
        }
    }

    // Whether following parent ids from the object (the last object of each
    // id, as the player links them) comes back to it.
    static bool LoopsBack(const plenor::SC_Object& start,
                          std::map<int32_t, std::vector<const plenor::SC_Object*>>& byId)
    {
        const plenor::SC_Object* at = &start;
        // Bounds the walk when it enters a loop elsewhere. With A under B and B under A, starting
        // at A returns true after two steps; a child of A circles through A and B without meeting
        // itself and ends here.
        for (size_t steps = 0; steps <= byId.size() + 1; ++steps) {
            if (at->parentId < 0)
                return false;
            const auto found = byId.find(at->parentId);
            if (found == byId.end())
                return false;
            at = found->second.back();
            if (at == &start)
                return true;
        }
        return false; // a loop that does not pass through the start object
    }

    reride::Stream& stream_;
    // Declared before the scene and the lists whose elements are given it, and therefore destroyed
    // after them.
    Collected log_;
    plenor::SC_Scene scene_;
    std::vector<Placed<plenor::SC_Object>> objects_;
    std::vector<Placed<plenor::SC_Material>> materials_;
    std::vector<Placed<plenor::SC_Shader>> shaders_;
    std::vector<Placed<plenor::SC_Camera>> cameras_;
    std::vector<Placed<plenor::SC_Light>> lights_;
    std::vector<Finding> findings_;
    bool headerRead_ = false;
    bool complete_ = false; // read to the "eof " chunk
    uint32_t poolOffset_ = 0;
    uint32_t cameraTrackOffset_ = 0;
    uint32_t lightsOffset_ = 0;
};

} // namespace

std::vector<Finding> CheckScene(reride::Stream& stream)
{
    return Checker(stream).Run();
}

} // namespace qmscene
