/*
 * Fills a scene with a turning disc, a ring of bobbing notes, columns and a floor, then writes it
 * to a file. BuildDiscScene sets the timing and ambient colour and hands the scene to one helper
 * per kind of element; each appends to the scene's lists and takes its timing, cameras or fog from
 * the shot. Ids and material numbers come from the list sizes at that moment, so the scene must
 * come in empty and the order of additions matters. Movement is stored as keys in milliseconds,
 * laid out up to the shot's length. SaveScene is a separate step that turns failures into
 * exceptions naming the path.
 */
#include "DiscScene.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "MeshBuilder.h"
#include "base/Palette.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"

namespace introart {

// The header's extern declarations give these const arrays external linkage, so it must stay
// included above. The generator saves its pictures under the same two names, which keeps the
// scene's references and the files in step.
const char kDiscLabelFile[] = "disc.png";
const char kFloorTileFile[] = "tile.png";

namespace {

constexpr float kTurn = 6.28318531f;
constexpr int kNotes = 8;
constexpr int kColumns = 7;
constexpr float kNoteOrbit = 6.5f;
constexpr float kColumnOrbit = 26.0f;

// Objects refer to materials by these numbers, and AddMaterial numbers materials in the order it
// is called. The order here must therefore match the calls in AddMaterials.
enum MaterialIndex { kDiscEdge, kDiscLabel, kNoteGold, kColumnTeal, kFloor, kMaterialCount };

// Shift 16 picks red, 8 green and 0 blue; a byte of 0x80 becomes 128 / 255, about 0.502.
float Channel(uint32_t rgb, int shift)
{
    return static_cast<float>((rgb >> shift) & 255) / 255.0f;
}

uint32_t Opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

vantor::AnimationKey VectorKey(int32_t at, float x, float y, float z, float w = 0.0f)
{
    vantor::AnimationKey key;
    key.position = at;
    key.value = vantor::Vec4{x, y, z, w};
    return key;
}

vantor::AnimationKey TurnKey(int32_t at, float angle, float x, float y, float z)
{
    vantor::AnimationKey key;
    key.position = at;
    key.angle = angle;
    key.axis = vantor::Vec3{x, y, z};
    return key;
}

// Turns steadily about y: `turns` whole turns (negative: the other way)
// over the length, a key every quarter turn.
void Spin(vantor::AnimationTrack& rotation, uint32_t length, float turns, float phase = 0.0f)
{
    // The first key holds the starting phase; each later key holds only the angle of its own step,
    // not the running total. For 0.35 turns, ceil(1.4) gives 2 steps of 0.175 turn, 63 degrees
    // each; for -1.2 turns, 5 steps of -86.4 degrees. No step exceeds a quarter turn.
    rotation.Clear();
    rotation.AddKey(TurnKey(0, phase, 0, 1, 0));
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turns) * 4)));
    // The product is taken in double so that a long scene cannot overflow 32 bits, and the last
    // key falls exactly on the length.
    for (int i = 1; i <= steps; ++i)
        rotation.AddKey(TurnKey(static_cast<int32_t>(static_cast<double>(length) * i / steps),
                                kTurn * turns / steps, 0, 1, 0));
}

// Leaves each of the three tracks with a single key: the given position, unit scale and no turn.
// Call it before Spin or before adding position keys, since it wipes them.
void Place(plenor::SC_Object& object, float x, float y, float z)
{
    object.position.Clear();
    object.position.AddKey(VectorKey(0, x, y, z));
    object.scale.Clear();
    object.scale.AddKey(VectorKey(0, 1, 1, 1));
    object.rotation.Clear();
    object.rotation.AddKey(TurnKey(0, 0, 0, 1, 0));
}

// Ids start at 1, and a parent of -1 marks an object without one. A parent has to be added before
// its children, because its id exists only then. The object already rests at the origin on return,
// so callers replace just the tracks they need.
plenor::SC_Object& AddObject(plenor::SC_Scene& scene, const char* name, int32_t parent, std::vector<uint16_t> indices,
                             int material)
{
    auto object = std::make_unique<plenor::SC_Object>();
    object->id = static_cast<int32_t>(scene.objects.size()) + 1;
    object->SetName(name);
    object->parentId = parent;
    object->indices = std::move(indices);
    object->indexCount = static_cast<uint32_t>(object->indices.size());
    object->materialIndex = material;
    object->flags = 1 | 4; // triangles; normals kept unit length when scaled
    Place(*object, 0, 0, 0);
    scene.objects.push_back(std::move(object));
    return *scene.objects.back();
}

void AddMaterial(plenor::SC_Scene& scene, const char* name, uint32_t diffuse, uint32_t specular, uint32_t emission,
                 float shininess, const std::string& texture)
{
    auto material = std::make_unique<plenor::SC_Material>();
    auto shader = std::make_unique<plenor::SC_Shader>();
    // Material and shader share one id and the same place in their lists, so the two must always
    // be added as a pair.
    material->id = shader->id = static_cast<int32_t>(scene.materials.size());
    material->SetName(name);
    shader->SetName(name);
    material->material = Material{Opaque(diffuse), Opaque(diffuse), Opaque(specular), Opaque(emission), shininess};
    plenor::TextureStage& stage = shader->stages[0];
    // A name as long as the buffer is refused too, since the copy below also writes the
    // terminating zero.
    if (texture.size() >= sizeof stage.textureName)
        throw std::length_error("texture name too long: " + texture);
    std::memcpy(stage.textureName, texture.c_str(), texture.size() + 1);
    // The texture times the lit colour, or the lit colour alone.
    stage.colorOp = stage.alphaOp = texture.empty() ? 2 : 3;
    stage.colorArg1 = stage.alphaArg1 = 2;
    stage.colorArg2 = stage.alphaArg2 = 0;
    // Both faces drawn: the discs and the floor are seen from below too.
    shader->flags = 2 | 32;
    scene.materials.push_back(std::move(material));
    scene.shaders.push_back(std::move(shader));
}

void AddMaterials(const SceneShot& shot, plenor::SC_Scene& scene)
{
    AddMaterial(scene, "disc edge", base::kDeep, base::kTealLight, 0x000000, 20, "");
    AddMaterial(scene, "disc label", 0xffffff, 0x808080, 0x707070, 30, shot.textureDirectory + kDiscLabelFile);
    AddMaterial(scene, "gold", base::kGold, base::kGoldLight, 0x3a2808, 12, "");
    AddMaterial(scene, "teal", base::kTeal, base::kMist, 0x06141a, 8, "");
    AddMaterial(scene, "floor", 0x9ab8c0, 0x000000, 0x000000, 1, shot.textureDirectory + kFloorTileFile);
}

void AddGeometry(const SceneShot& shot, plenor::SC_Scene& scene)
{
    MeshBuilder mesh;
    const uint32_t length = shot.length;

    // The stage has no triangles of its own; it is a pivot that the disc and the note ring hang
    // from. Columns and floor have no parent and stand still.
    plenor::SC_Object& stage = AddObject(scene, "stage", -1, {}, kDiscEdge);
    Spin(stage.rotation, length, 0.35f);
    const int32_t stageId = stage.id;

    std::vector<uint16_t> edge = mesh.Wall(4.0f, 0.0f, 0.35f, 64);
    const std::vector<uint16_t> bottom = mesh.Cap(4.0f, 0.0f, 64, false);
    edge.insert(edge.end(), bottom.begin(), bottom.end());
    plenor::SC_Object& disc = AddObject(scene, "disc", stageId, std::move(edge), kDiscEdge);
    Place(disc, 0, 0.6f, 0);
    const int32_t discId = disc.id;
    // The label is its own object because it needs another material. It closes the open top of the
    // disc at 0.36, just above the wall's upper edge at 0.35.
    AddObject(scene, "label", discId, mesh.Cap(4.0f, 0.36f, 64, true), kDiscLabel);

    // The ring of notes turns against the stage and breathes up and down.
    plenor::SC_Object& ring = AddObject(scene, "note ring", stageId, {}, kNoteGold);
    Spin(ring.rotation, length, -1.2f);
    ring.position.Clear();
    // Heights alternate between 1.8 and 2.4 every 2400 ms. A length of 10000 gives keys at 0,
    // 2400, 4800, 7200 and 9600.
    for (uint32_t at = 0, i = 0; at <= length; at += 2400, ++i)
        ring.position.AddKey(VectorKey(static_cast<int32_t>(at), 0, i % 2 ? 2.4f : 1.8f, 0));
    const int32_t ringId = ring.id;
    for (int n = 0; n < kNotes; ++n) {
        const float a = kTurn * n / kNotes;
        char name[16];
        std::snprintf(name, sizeof name, "note %d", n + 1);
        plenor::SC_Object& note = AddObject(scene, name, ringId, mesh.Octahedron(0.45f, 0.8f), kNoteGold);
        note.position.Clear();
        // Each bobs on its own phase, a beat apart from its neighbour.
        for (uint32_t at = 0, i = 0; at <= length; at += 960, ++i) {
            // Even notes start low at -0.2 and odd ones high at 0.45, swapping at each key. With
            // an even number of notes, the last and the first also differ, so the pattern closes
            // round the ring; an odd kNotes would put two equal neighbours together.
            const float lift = ((i + n) % 2 ? 0.45f : -0.2f);
            note.position.AddKey(VectorKey(static_cast<int32_t>(at), kNoteOrbit * std::cos(a), lift,
                                           kNoteOrbit * std::sin(a)));
        }
        Spin(note.rotation, length, n % 2 ? 3.0f : -3.0f, a);
    }

    for (int c = 0; c < kColumns; ++c) {
        const float a = kTurn * (c + 0.5f) / kColumns;
        // Multiplying by 5 before the remainder shuffles the three heights: the columns come out
        // 4, 10, 7, 4, 10, 7 and 4 high.
        const float height = 4.0f + 3.0f * static_cast<float>((c * 5) % 3);
        std::vector<uint16_t> column = mesh.Wall(0.8f, 0.0f, height, 6);
        const std::vector<uint16_t> top = mesh.Cap(0.8f, height, 6, true);
        column.insert(column.end(), top.begin(), top.end());
        char name[16];
        std::snprintf(name, sizeof name, "column %d", c + 1);
        plenor::SC_Object& object = AddObject(scene, name, -1, std::move(column), kColumnTeal);
        Place(object, kColumnOrbit * std::cos(a), 0, kColumnOrbit * std::sin(a));
    }

    AddObject(scene, "floor", -1, mesh.Floor(60.0f, 0.0f, 30.0f), kFloor);

    // One builder made every mesh, so all the index lists point into this single pool. It is
    // copied only here, after the last mesh; anything built later would index vertices the scene
    // lacks. The indices are 16-bit, which limits the pool to 65536 vertices.
    const std::vector<PoolVertex>& pool = mesh.GetPool();
    scene.vertexPool.SetName("vertices");
    scene.vertexPool.vertexFormat = 260;
    scene.vertexPool.vertexSize = sizeof(PoolVertex);
    scene.vertexPool.vertexCount = static_cast<uint32_t>(pool.size());
    scene.vertexPool.data.resize(pool.size() * sizeof(PoolVertex));
    std::memcpy(scene.vertexPool.data.data(), pool.data(), scene.vertexPool.data.size());
}

void AddCameras(const SceneShot& shot, plenor::SC_Scene& scene)
{
    for (size_t i = 0; i < shot.cameras.size(); ++i) {
        auto camera = std::make_unique<plenor::SC_Camera>();
        camera->id = static_cast<int32_t>(i);
        camera->SetName(("camera " + std::to_string(i + 1)).c_str());
        camera->nearPlane = 0.5f;
        camera->farPlane = 200.0f;
        camera->position.Clear();
        camera->target.Clear();
        // Eye and target get a key at the same time, so the two tracks stay in step. A camera
        // without keys keeps both tracks empty.
        for (const CameraKey& key : shot.cameras[i]) {
            camera->position.AddKey(VectorKey(static_cast<int32_t>(key.at), key.eye[0], key.eye[1], key.eye[2]));
            camera->target.AddKey(
                VectorKey(static_cast<int32_t>(key.at), key.target[0], key.target[1], key.target[2]));
        }
        camera->roll.Clear();
        camera->roll.AddKey(VectorKey(0, 0, 0, 0, 0));
        camera->fov.Clear();
        // The roll and field of view are single numbers carried in the fourth component, here 50.
        camera->fov.AddKey(VectorKey(0, 0, 0, 0, 50));
        scene.cameras.push_back(std::move(camera));
    }
    scene.cameraTrack.SetName("cuts");
    scene.cameraTrack.track.Clear();
    // Selects camera 0 ahead of the shot's cuts, so a shot without cuts still names a camera. Cuts
    // count cameras from zero while the names count from one: a cut to 1 shows "camera 2".
    vantor::AnimationKey first;
    first.intValue = 0;
    scene.cameraTrack.track.AddKey(first);
    for (const auto& cut : shot.cuts) {
        vantor::AnimationKey key;
        key.position = static_cast<int32_t>(cut.first);
        key.intValue = cut.second;
        scene.cameraTrack.track.AddKey(key);
    }
}

void AddLights(const SceneShot& shot, plenor::SC_Scene& scene)
{
    // A warm key light from high up, like the gold of the panel's metal.
    auto key = std::make_unique<plenor::SC_Light>();
    key->id = 0;
    key->SetName("key");
    key->light.type = kLightDirectional;
    key->light.ambient = 0xFF000000u;
    key->light.specular = Opaque(base::kGoldLight);
    key->position.Clear();
    key->position.AddKey(VectorKey(0, -12, 24, -16));
    key->target.Clear();
    key->target.AddKey(VectorKey(0, 0, 0, 0));
    key->diffuse.Clear();
    key->diffuse.AddKey(VectorKey(0, Channel(base::kGoldLight, 16), Channel(base::kGoldLight, 8),
                                  Channel(base::kGoldLight, 0), 1));
    scene.lights.push_back(std::move(key));

    // A teal point light circling the disc, once every eight bars.
    auto orbit = std::make_unique<plenor::SC_Light>();
    orbit->id = 1;
    orbit->SetName("orbit");
    orbit->light.type = kLightPoint;
    orbit->light.ambient = 0xFF000000u;
    orbit->light.specular = Opaque(base::kMist);
    orbit->light.attenuation[0] = 0.6f;
    orbit->light.attenuation[1] = 0.03f;
    orbit->light.attenuation[2] = 0.0f;
    orbit->position.Clear();
    // Each key moves the light 45 degrees on, so a circle takes 8 x 1920 = 15360 ms. Running one
    // interval over puts the last key past the end, and the light is still moving when the scene
    // stops: a length of 10000 ends with a key at 11520.
    for (uint32_t at = 0, i = 0; at <= shot.length + 1920; at += 1920, ++i) {
        const float a = kTurn * static_cast<float>(i) / 8;
        orbit->position.AddKey(VectorKey(static_cast<int32_t>(at), 9 * std::cos(a), 4.5f, 9 * std::sin(a)));
    }
    orbit->target.Clear();
    orbit->target.AddKey(VectorKey(0, 0, 0, 0));
    orbit->diffuse.Clear();
    orbit->diffuse.AddKey(VectorKey(0, Channel(base::kTealLight, 16), Channel(base::kTealLight, 8),
                                    Channel(base::kTealLight, 0), 1));
    scene.lights.push_back(std::move(orbit));
}

void AddFog(const SceneShot& shot, plenor::SC_Scene& scene)
{
    // Linear fog into the night blue the demos clear to.
    scene.fog.SetName("night");
    scene.fog.active = true;
    scene.fog.fog.mode = kFogLinear;
    scene.fog.params.Clear();
    // The fog's start distance travels in x and its end in y.
    scene.fog.params.AddKey(VectorKey(0, shot.fogStart, shot.fogEnd, 0));
    scene.fog.color.Clear();
    scene.fog.color.AddKey(
        VectorKey(0, Channel(base::kNight, 16), Channel(base::kNight, 8), Channel(base::kNight, 0), 1));
}

} // namespace

void BuildDiscScene(const SceneShot& shot, plenor::SC_Scene& scene)
{
    scene.timeScale = 1.0f;
    scene.length = shot.length;
    scene.ambient = 0xFF1A2630u;
    AddMaterials(shot, scene);
    AddGeometry(shot, scene);
    AddCameras(shot, scene);
    AddLights(shot, scene);
    AddFog(shot, scene);
}

void SaveScene(const plenor::SC_Scene& scene, const std::string& path)
{
    reride::FileStream* stream = nullptr;
    try {
        stream = new reride::FileStream(path.c_str(), reride::kFileWrite);
    } catch (const reride::Exception& e) {
        throw std::runtime_error(path + ": cannot be written: " + e.GetMessage());
    }
    const bool written = scene.Save(*stream);
    // The stream is released before the result is looked at, so a failed write does not leave it
    // open when the exception is thrown.
    stream->Release();
    if (!written)
        throw std::runtime_error(path + ": writing failed");
}

} // namespace introart
