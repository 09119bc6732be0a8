/*
 * Builds scene elements whose animated values each sit in a track, most of them with a single key
 * at position 0, so a test can read back exactly what it set. The element builders hand out
 * unique_ptrs that a scene then takes over, and saving turns such a scene into a plain byte
 * vector. A test can look up a tag in those bytes, overwrite a field at an offset from it and load
 * the result, which is how damaged files are made. Failures are recorded without stopping the
 * test, so helpers still return a value after one.
 */
#include "SceneSupport.h"

#include <cstring>

#include "reride/Debug.h"
#include "reride/MemoryStream.h"

namespace scenetest {

// Replaces the track's keys instead of adding to them, so setting the same track twice leaves just
// the second set. An empty list leaves the track cleared.
void SetKeys(vantor::AnimationTrack& track, std::initializer_list<NumberKey> keys)
{
    track.Clear();
    for (const NumberKey& k : keys) {
        vantor::AnimationKey key;
        key.position = k.position;
        key.value = vantor::Vec4{k.x, k.y, k.z, k.w};
        track.AddKey(key);
    }
}

void SetScalar(vantor::AnimationTrack& track, float value)
{
    SetKeys(track, {{0, 0, 0, 0, value}});
}

void SetVector(vantor::AnimationTrack& track, float x, float y, float z, float w)
{
    SetKeys(track, {{0, x, y, z, w}});
}

// Fills the key directly because NumberKey has no angle or axis. The axis is stored as given,
// without being normalised here.
void SetRotation(vantor::AnimationTrack& track, float angle, float x, float y, float z)
{
    track.Clear();
    vantor::AnimationKey key;
    key.angle = angle;
    key.axis = vantor::Vec3{x, y, z};
    track.AddKey(key);
}

void SetVertices(plenor::SC_VertexPool& pool, const std::vector<PoolVertex>& vertices)
{
    // The vertices are copied as raw memory, so PoolVertex must keep its eight floats in this
    // order with no padding: 8 x 4 = 32 bytes.
    static_assert(sizeof(PoolVertex) == 32, "format 260 is 32 bytes");
    pool.vertexFormat = 260;
    pool.vertexSize = 32;
    pool.vertexCount = static_cast<uint32_t>(vertices.size());
    pool.data.resize(vertices.size() * 32);
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!vertices.empty())
        std::memcpy(pool.data.data(), vertices.data(), pool.data.size());
}

std::unique_ptr<plenor::SC_Object> MakeObject(int32_t id, const char* name, std::vector<uint16_t> indices,
                                              int32_t parentId, uint32_t flags, int32_t material)
{
    auto object = std::make_unique<plenor::SC_Object>();
    object->id = id;
    object->SetName(name);
    // The count is taken before the move on the next line; afterwards indices would no longer hold
    // the list.
    object->indexCount = static_cast<uint32_t>(indices.size());
    object->indices = std::move(indices);
    object->parentId = parentId;
    object->flags = flags;
    object->materialIndex = material;
    SetVector(object->scale, 1, 1, 1);
    return object;
}

void Place(plenor::SC_Object& object, float x, float y, float z)
{
    SetVector(object.position, x, y, z);
}

std::unique_ptr<plenor::SC_Camera> MakeCamera(int32_t id, const char* name, vantor::Vec3 eye, vantor::Vec3 target,
                                              float fov, float nearPlane, float farPlane)
{
    auto camera = std::make_unique<plenor::SC_Camera>();
    camera->id = id;
    camera->SetName(name);
    camera->nearPlane = nearPlane;
    camera->farPlane = farPlane;
    SetVector(camera->position, eye.x, eye.y, eye.z);
    SetVector(camera->target, target.x, target.y, target.z);
    SetScalar(camera->fov, fov);
    return camera;
}

std::unique_ptr<plenor::SC_Material> MakeMaterial(int32_t id, const char* name, uint32_t diffuse)
{
    auto material = std::make_unique<plenor::SC_Material>();
    material->id = id;
    material->SetName(name);
    material->material.diffuse = diffuse;
    return material;
}

std::unique_ptr<plenor::SC_Shader> MakeShader(int32_t id, const char* name, uint32_t flags, const char* texture)
{
    auto shader = std::make_unique<plenor::SC_Shader>();
    shader->id = id;
    shader->SetName(name);
    shader->flags = flags;
    // Cuts a texture name that is too long and still ends it with a zero; the "%s" keeps a percent
    // sign in the name from being read as a format.
    std::snprintf(shader->stages[0].textureName, sizeof shader->stages[0].textureName, "%s", texture);
    // Texture times lit colour.
    shader->stages[0].colorOp = 3;
    shader->stages[0].colorArg1 = 2;
    shader->stages[0].colorArg2 = 0;
    return shader;
}

std::unique_ptr<plenor::SC_Light> MakeLight(int32_t id, const char* name, vantor::Vec3 position, vantor::Vec3 target)
{
    auto light = std::make_unique<plenor::SC_Light>();
    light->id = id;
    light->SetName(name);
    SetVector(light->position, position.x, position.y, position.z);
    SetVector(light->target, target.x, target.y, target.z);
    // The fourth 1 is needed because SetVector otherwise leaves w at 0.
    SetVector(light->diffuse, 1, 1, 1, 1);
    return light;
}

// Expects an empty scene: the pool is overwritten, but the elements are appended. The object's
// default material index 0 matches the one material and shader added here.
void FillQuadScene(plenor::SC_Scene& scene)
{
    // Corners run lower left, upper left, upper right, lower right, so triangles 0 1 2 and 0 2 3
    // share the diagonal from 0 to 2. The normals point along -z, towards the camera at z -10, and
    // v is 0 at the top edge.
    SetVertices(scene.vertexPool, {{-1, -1, 0, 0, 0, -1, 0, 1},
                                   {-1, 1, 0, 0, 0, -1, 0, 0},
                                   {1, 1, 0, 0, 0, -1, 1, 0},
                                   {1, -1, 0, 0, 0, -1, 1, 1}});
    scene.vertexPool.SetName("pool");
    scene.objects.push_back(MakeObject(1, "quad", {0, 1, 2, 0, 2, 3}));
    scene.materials.push_back(MakeMaterial(0, "matte"));
    scene.shaders.push_back(MakeShader(0, "plain"));
    scene.cameras.push_back(MakeCamera(0, "eye", {0, 0, -10}, {0, 0, 0}));
    scene.lights.push_back(MakeLight(0, "lamp", {0, 0, -10}, {0, 0, 0}));
}

Bytes SaveScene(const plenor::SC_Scene& scene)
{
    reride::MemoryStream* stream = new reride::MemoryStream();
    EXPECT_TRUE(scene.Save(*stream));
    // Copies the data out before Release, since the stream's buffer may go with it. After a failed
    // save this still returns whatever was written.
    Bytes bytes(stream->GetData(), stream->GetData() + stream->GetSize());
    stream->Release();
    return bytes;
}

bool LoadScene(plenor::SC_Scene& scene, const Bytes& bytes, bool preserve)
{
    reride::MemoryStream* stream = new reride::MemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool loaded = scene.Load(*stream, preserve);
    stream->Release();
    return loaded;
}

bool LoadScene(plenor::SC_Scene& scene, const Bytes& bytes, plenor::LoadReport& report)
{
    reride::MemoryStream* stream = new reride::MemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool loaded = scene.Load(*stream, true, report);
    stream->Release();
    return loaded;
}

size_t FindTag(const Bytes& bytes, const char* tag, size_t from)
{
    // Adding 4 to i, rather than subtracting it from the size, avoids unsigned wrap-around when
    // there are fewer than four bytes. The search moves one byte at a time, so it can also match
    // inside an element's data.
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, tag, 4) == 0)
            return i;
    ADD_FAILURE() << "no tag " << tag;
    // Offset 0 is also a valid match, so only the recorded failure tells the two apart.
    return 0;
}

// Overwrites four bytes in the machine's own byte order, without growing the vector: offset + 4
// must not exceed its size. memcpy lets the offset be unaligned.
void PutU32(Bytes& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

void PutF32(Bytes& bytes, size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

uint32_t GetU32(const Bytes& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// path_ is built from dir_, which works because the class declares dir_ first and members are
// initialised in that order.
LogCapture::LogCapture() : path_(dir_.Path() + "/scene.log")
{
    reride::SetDebugFile(path_.c_str(), false);
}

// Runs before dir_ and path_ are destroyed. It passes null, not the path of an earlier capture, so
// captures should not be nested.
LogCapture::~LogCapture()
{
    reride::SetDebugFile(nullptr, false);
}

std::string LogCapture::Text() const
{
    return qmtest::ReadFileText(path_);
}

} // namespace scenetest
