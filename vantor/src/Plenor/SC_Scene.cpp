/*
 * Reads a scene file into element lists, prepares them on a device, evaluates them at a given time
 * and draws them. Load checks the header, then hands each chunk to the element or list its tag
 * names until the end chunk; references between elements are resolved only after loading, so the
 * chunks before the end may come in any order. Update works out the frame, the current camera, the
 * objects' matrices and depths, and the drawing order. Render follows that order and uses that
 * camera, so Update has to run before it for each new time.
 */
#include "SC_Scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ObjectTransform.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"

namespace plenor {

namespace {

constexpr const char* kLoadName = "SC_Scene::Load";
constexpr uint32_t kVertexPoolTag = MakeTag("vpol");
constexpr uint32_t kObjectsTag = MakeTag("objs");
constexpr uint32_t kMaterialsTag = MakeTag("mats");
constexpr uint32_t kShadersTag = MakeTag("shds");
constexpr uint32_t kCamerasTag = MakeTag("cams");
constexpr uint32_t kLightsTag = MakeTag("lits");
constexpr uint32_t kCameraTrackTag = MakeTag("camt");
constexpr uint32_t kFogTag = MakeTag("fog ");
constexpr uint32_t kEndTag = MakeTag("eof ");
// The smallest list element: its header and the element base.
constexpr uint32_t kSmallestElement = kChunkHeaderSize + SC_Element::kBaseSize;


// Elements of a list are loaded with the preserve flag only when they are
// mesh objects.
bool LoadElement(SC_Element& element, reride::Stream& stream, bool)
{
    return element.Load(stream);
}
bool LoadElement(SC_Object& object, reride::Stream& stream, bool preserve)
{
    return object.Load(stream, preserve);
}

// Gives the payload size for a list chunk's header: each element counts its own header plus
// GetSize. GetSize therefore has to match what Save writes, or a reader that steps over by size
// lands in the wrong place.
template <class T>
uint32_t ListSize(const std::vector<std::unique_ptr<T>>& list)
{
    uint32_t size = 0;
    for (const auto& element : list)
        size += kChunkHeaderSize + element->GetSize();
    return size;
}

template <class T>
bool SaveList(reride::Stream& stream, uint32_t tag, const std::vector<std::unique_ptr<T>>& list)
{
    if (!WriteHeader(stream, tag, static_cast<uint32_t>(list.size()), ListSize(list)))
        return false;
    for (const auto& element : list)
        if (!element->Save(stream))
            return false;
    return true;
}

template <class T>
void ReleaseList(std::vector<std::unique_ptr<T>>& list)
{
    for (auto& element : list)
        element->Release();
}

template <class T>
bool InitializeList(std::vector<std::unique_ptr<T>>& list, Device3D* device)
{
    for (auto& element : list)
        if (!element->Initialize(device))
            return false;
    return true;
}

// Dummy objects first, then opaque before blended, then far before near.
bool DrawsBefore(const SC_Object* a, const SC_Object* b)
{
    if (a->IsDummy() != b->IsDummy())
        return a->IsDummy();
    if (a->IsDummy())
        return false;
    // This outranks depth: an opaque object at depth 5 goes before a blended one at 50, since
    // blending needs what lies behind it already drawn.
    if (a->IsBlended() != b->IsBlended())
        return !a->IsBlended();
    return a->depth > b->depth;
}

} // namespace

SC_Scene::~SC_Scene()
{
    if (device) {
        reride::dprintf("SC_Scene destructor: No clean-up's been done.");
        reride::SafeRelease(device);
    }
}

bool SC_Scene::Load(const char* fileName, bool keep, LoadReport& report)
{
    reride::FileStream* stream = nullptr;
    try {
        stream = new reride::FileStream(fileName, reride::kFileRead);
    } catch (const reride::Exception& e) {
        report.Report("%s, %s", kLoadName, e.Describe().c_str());
        return false;
    }
    const bool loaded = Load(*stream, keep, report);
    stream->Release();
    return loaded;
}

template <class T>
bool SC_Scene::LoadList(reride::Stream& stream, uint32_t tag, uint32_t count, std::vector<std::unique_ptr<T>>& list,
                        LoadReport& report)
{
    // Guards the reserve below: a damaged count such as 0xFFFFFFFF is refused before it asks for
    // memory. The product is 64-bit because it would wrap in 32.
    if (static_cast<uint64_t>(count) * kSmallestElement > BytesLeft(stream)) {
        report.Report("%s, Chunk \"%s\" names %u elements, more than the rest of the file holds", kLoadName,
                        TagText(tag).c_str(), count);
        return false;
    }
    list.clear();
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t start = stream.GetOffset();
        auto element = std::make_unique<T>();
        element->SetLoadReport(report);
        const bool loaded = LoadElement(*element, stream, preserve);
        // There are two kinds of failure: invalid content, such as a shader with too many stages,
        // fails the whole load, while an element that merely did not load, such as a shader with
        // no stages, is stepped over.
        if (element->HasInvalidContent())
            return false;
        if (!loaded) {
            // Go on after the element by the size its header gives, so the
            // elements behind a damaged one still load.
            ChunkHeader header;
            if (!stream.Seek(start, reride::kSeekSet) || !ReadHeader(stream, header))
                return false;
            // Measured from the element's start, not from where its Load stopped, and added in 64
            // bits so that a large size cannot wrap round to an earlier offset.
            stream.Seek(static_cast<int64_t>(start) + kChunkHeaderSize + header.size, reride::kSeekSet);
        }
        // A damaged element is kept as far as it was read, so those behind it hold their
        // positions: material indices pick entries by position from both materials and shaders.
        list.push_back(std::move(element));
    }
    return true;
}

bool SC_Scene::Load(reride::Stream& stream, bool keep, LoadReport& report)
{
    preserve = keep;
    vertexPool.SetLoadReport(report);
    fog.SetLoadReport(report);
    cameraTrack.SetLoadReport(report);
    SceneHeader header;
    if (!ReadU32(stream, header.magic) || !ReadU32(stream, header.version) || !ReadF32(stream, header.timeScale) ||
        !ReadU32(stream, header.length) || !ReadU32(stream, header.ambient) || !ReadU32(stream, header.firstChunk)) {
        report.Report("%s, The file is shorter than the %u-byte header", kLoadName, SceneHeader::kSize);
        return false;
    }
    if (header.magic != SceneHeader::kMagic) {
        report.Report("%s, Invalid magic", kLoadName);
        return false;
    }
    if (header.version > 1) {
        report.Report("%s, File version %d not supported", kLoadName, static_cast<int>(header.version));
        return false;
    }
    // Demo time runs forward: a scale that is negative, infinite or not a
    // number gives no scene time.
    if (!(header.timeScale >= 0.0f) || std::isinf(header.timeScale)) {
        report.Report("%s, Invalid time scale %f", kLoadName, static_cast<double>(header.timeScale));
        return false;
    }
    // Header values reach the scene only after every check has passed, so a refused header leaves
    // the earlier ones in place.
    version = header.version;
    firstChunk = header.firstChunk;
    timeScale = header.timeScale;
    length = header.length;
    ambient = header.ambient;
    // Chunks start where the header says, so a file may have more than 24 bytes before the first
    // one.
    stream.Seek(header.firstChunk, reride::kSeekSet);

    for (;;) {
        ChunkHeader chunk;
        const uint32_t at = stream.GetOffset();
        if (!ReadHeader(stream, chunk)) {
            report.Report("%s, The file ends at offset %u without the \"eof \" chunk", kLoadName, at);
            return false;
        }
        bool read = true;
        switch (chunk.tag) {
        case kEndTag:
            return true;
        case kVertexPoolTag:
            read = vertexPool.Load(stream, preserve);
            break;
        case kFogTag:
            read = fog.Load(stream);
            break;
        case kCameraTrackTag:
            read = cameraTrack.Load(stream);
            break;
        case kObjectsTag:
            read = LoadList(stream, chunk.tag, chunk.count, objects, report);
            break;
        case kMaterialsTag:
            read = LoadList(stream, chunk.tag, chunk.count, materials, report);
            break;
        case kShadersTag:
            read = LoadList(stream, chunk.tag, chunk.count, shaders, report);
            break;
        case kCamerasTag:
            read = LoadList(stream, chunk.tag, chunk.count, cameras, report);
            break;
        case kLightsTag:
            read = LoadList(stream, chunk.tag, chunk.count, lights, report);
            break;
        default:
            // A chunk this reader does not know, stepped over.
            if (chunk.size > BytesLeft(stream) || !stream.Seek(chunk.size, reride::kSeekCurrent)) {
                report.Report("%s, Chunk \"%s\" at offset %u runs past the end of the file", kLoadName,
                              TagText(chunk.tag).c_str(), at);
                return false;
            }
            break;
        }
        // The element's own finding says why (when it has one); this one
        // says where.
        if (!read) {
            report.Report("%s, Chunk \"%s\" at offset %u cannot be read", kLoadName, TagText(chunk.tag).c_str(), at);
            return false;
        }
    }
}

bool SC_Scene::Save(reride::Stream& stream) const
{
    const bool header = WriteU32(stream, SceneHeader::kMagic) && WriteU32(stream, 1) && WriteF32(stream, timeScale) &&
                        WriteU32(stream, length) && WriteU32(stream, ambient) &&
                        WriteU32(stream, SceneHeader::kSize);
    return header && vertexPool.Save(stream) && SaveList(stream, kMaterialsTag, materials) &&
           SaveList(stream, kShadersTag, shaders) && SaveList(stream, kObjectsTag, objects) &&
           SaveList(stream, kCamerasTag, cameras) && SaveList(stream, kLightsTag, lights) &&
           cameraTrack.Save(stream) && fog.Save(stream) && WriteHeader(stream, kEndTag, 0, 0);
}

void SC_Scene::Print() const
{
    reride::dprintf("SC_Scene {%0#10x}\n\t\tversion(%u)\n\t\ttime_scale(%f)\n\t\tlength(%u)\n\t\tambient(%0#10x)\n\t\t"
                    "first_chunk(%u)\n",
                    AddressText(this), version, static_cast<double>(timeScale), length, ambient, firstChunk);
    vertexPool.Print();
    for (const auto& material : materials)
        material->Print();
    for (const auto& shader : shaders)
        shader->Print();
    for (const auto& object : objects)
        object->Print();
    for (const auto& camera : cameras)
        camera->Print();
    for (const auto& light : lights)
        light->Print();
    cameraTrack.Print();
    fog.Print();
}

bool SC_Scene::Initialize(Device3D* newDevice)
{
    // The new reference is taken before the old one is dropped, because both may be the same
    // device and the scene may hold its last reference.
    if (newDevice)
        newDevice->AddRef();
    reride::SafeRelease(device);
    device = newDevice;
    if (!device)
        return false;
    if (!fog.Initialize(device))
        return false;
    // Objects check their indices against the pool and take their bounds from its vertices, so
    // they go before the pool's own Initialize.
    for (auto& object : objects)
        if (!object->Initialize(device, vertexPool))
            return false;
    if (!InitializeList(materials, device) || !InitializeList(lights, device) || !InitializeList(cameras, device) ||
        !InitializeList(shaders, device))
        return false;
    if (!vertexPool.Initialize(device))
        return false;
    // Has to follow the objects' Initialize, which clears the parent, child and sibling links.
    LinkHierarchy();
    return true;
}

void SC_Scene::LinkHierarchy()
{
    std::unordered_map<int32_t, std::vector<SC_Object*>> byId;
    for (auto& object : objects)
        byId[object->id].push_back(object.get());
    for (auto& child : objects) {
        SC_Object* p = child.get();
        // A negative parentId, like an id no object has, leaves the object a root.
        if (p->parentId < 0)
            continue;
        const auto found = byId.find(p->parentId);
        if (found == byId.end())
            continue;
        // With several objects of that id the last in file order is the
        // parent. A link that would make the object its own ancestor is not
        // made, so every walk up or down the hierarchy ends.
        for (auto q = found->second.rbegin(); q != found->second.rend(); ++q) {
            bool cycle = false;
            // Climbs from the candidate through the links made so far. If A names B and B names A,
            // A is linked to B first; for B the climb goes from A to B and stops, so B stays a
            // root. An object naming itself is caught at the first step.
            for (const SC_Object* a = *q; a && !cycle; a = a->parent)
                cycle = a == p;
            if (cycle) {
                reride::dprintf("%s {%s}, Parent %d would make the object its own ancestor: not linked",
                                "SC_Scene::Initialize", p->TrimmedName(), p->parentId);
                continue;
            }
            p->parent = *q;
            p->nextSibling = (*q)->firstChild;
            (*q)->firstChild = p;
            break;
        }
    }
}

uint32_t SC_Scene::FrameAt(uint32_t time) const
{
    // A double holds every 32-bit time exactly. A time of 1001 at scale 0.25 gives 250.25, so
    // frame 250.
    const double product = static_cast<double>(time) * static_cast<double>(timeScale);
    // Written as a negated test so that NaN gives 0 too.
    if (!(product > 0.0))
        return 0;
    // Converting a double beyond the range of uint32_t is undefined, so a time of 4000000000 at
    // scale 2 has to be held here.
    if (product >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(product);
}

bool SC_Scene::Update(uint32_t time)
{
    frame = FrameAt(time);
    bool valid = true;
    // The length itself is still shown: with 10000, frame 10000 is valid, while 10001 shows frame
    // 0 and returns false.
    if (frame > length) {
        frame = 0;
        valid = false;
    }
    fog.Update(frame);
    cameraTrack.Evaluate(frame);
    currentCamera = nullptr;
    const int32_t cameraIndex = cameraTrack.Value();
    if (cameraIndex >= 0 && static_cast<size_t>(cameraIndex) < cameras.size())
        currentCamera = cameras[static_cast<size_t>(cameraIndex)].get();
    for (auto& camera : cameras)
        camera->Update(frame);
    for (auto& light : lights)
        light->Update(frame);
    for (auto& object : objects)
        object->Update(frame);
    // Needs the local matrices of all objects, and the depths below need its result; the cameras
    // are updated above because their view goes in as well.
    UpdateHierarchy();

    for (auto& object : objects) {
        SC_Object& o = *object;
        if (currentCamera) {
            o.worldView = vantor::MatrixMultiply(o.world, currentCamera->view);
            const float* m = o.worldView.m;
            const vantor::Vec3& c = o.sphereCenter;
            // This is the z part of the sphere centre times worldView, with the translation in
            // m[14]: a centre at the origin gives m[14] alone.
            const float z = c.x * m[2] + c.y * m[6] + c.z * m[10] + m[14];
            // NaN compares false with everything and would break the ordering the sort relies on,
            // so such an object gets the lowest depth and comes last in its group.
            o.depth = std::isnan(z) ? -INFINITY : z;
        } else {
            o.worldView = o.world;
            o.depth = 0.0f;
        }
    }
    // Without a camera there is no view-space depth to order by.
    if (currentCamera)
        SortForDrawing();
    return valid;
}

void SC_Scene::UpdateHierarchy()
{
    // An explicit stack keeps deep hierarchies off the call stack. A child is multiplied only
    // after its parent's world is final: for root R, child C and grandchild G, C becomes C*R and G
    // then becomes G*(C*R).
    std::vector<SC_Object*> pending;
    for (auto& object : objects) {
        if (object->parent)
            continue;
        for (SC_Object* child = object->firstChild; child; child = child->nextSibling)
            pending.push_back(child);
        while (!pending.empty()) {
            SC_Object* child = pending.back();
            pending.pop_back();
            child->world = vantor::MatrixMultiply(child->world, child->parent->world);
            for (SC_Object* grandchild = child->firstChild; grandchild; grandchild = grandchild->nextSibling)
                pending.push_back(grandchild);
        }
    }
}

// The sort is stable, so objects of equal rank and depth keep their order from frame to frame and
// do not swap back and forth.
void SC_Scene::SortForDrawing()
{
    const auto before = [](const std::unique_ptr<SC_Object>& a, const std::unique_ptr<SC_Object>& b) {
        return DrawsBefore(a.get(), b.get());
    };
    // Objects that did not move keep last frame's order: one pass.
    if (!std::is_sorted(objects.begin(), objects.end(), before))
        std::stable_sort(objects.begin(), objects.end(), before);
}

void SC_Scene::Render()
{
    if (!device)
        return;
    Device3D& d = *device;
    d.SetRenderState(kStateAmbient, ambient);
    // Slots without a light are turned off, as they may be on from an earlier draw: three lights
    // use slots 0 to 2 and disable 3 to 7. Lights beyond the eighth are not applied.
    const int used = static_cast<int>(std::min<size_t>(lights.size(), kLightSlots));
    for (int slot = used; slot < kLightSlots; ++slot)
        d.EnableLight(slot, false);
    for (int i = 0; i < used; ++i)
        lights[static_cast<size_t>(i)]->Apply(i);
    d.Enable(kCapLighting);
    fog.Apply();
    if (vertexPool.vertexBuffer)
        d.SetVertexBuffer(vertexPool.vertexBuffer);
    if (currentCamera)
        currentCamera->Apply();
    for (auto& object : objects) {
        const int32_t index = object->materialIndex;
        // A material index the arrays do not have draws nothing.
        if (index < 0 || static_cast<size_t>(index) >= materials.size() ||
            static_cast<size_t>(index) >= shaders.size())
            continue;
        shaders[static_cast<size_t>(index)]->Apply();
        d.SetMaterial(materials[static_cast<size_t>(index)]->material);
        object->Draw(currentCamera);
    }
}

void SC_Scene::Release()
{
    vertexPool.Release();
    fog.Release();
    ReleaseList(objects);
    ReleaseList(materials);
    ReleaseList(lights);
    ReleaseList(cameras);
    ReleaseList(shaders);
    // Comes last, after the elements have been told to let go of what they made with the device.
    reride::SafeRelease(device);
}

} // namespace plenor
