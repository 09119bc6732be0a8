/*
 * Turns a model read by assimp into the player's scene and puts the scene file and its pictures in
 * place. ImportScene reads and reorients the model, has the Importer fill a scene in memory, saves
 * that to a buffer, writes the buffer to a part file, and commits the pictures before the scene.
 * Up to those commits an interruption or an error ends the import with false. Within the Importer
 * the order matters: meshes and materials come first because the objects made from the nodes use
 * their results, and the scene's length comes last because each converted key may extend it.
 */
#include "SceneImport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Quaternion.h"
#include "SC_Scene.h"
#include "Framing.h"
#include "Interruption.h"
#include "PartFile.h"
#include "TextureExport.h"
#include "reride/Exception.h"
#include "reride/MemoryStream.h"

namespace qmscene {

namespace {

// Indices run from 0 to 65535, so a pool of exactly 65536 vertices is still accepted.
constexpr uint32_t kMaxVertices = 65536; // what 16-bit indices reach
constexpr uint32_t kFormat = 260;        // position, normal, (u, v)
constexpr int kMaxLights = 8;
constexpr float kDegrees = 57.29578f;
constexpr float kViewAspect = 4.0f / 3.0f; // the player's 640 x 480
constexpr int kBoundsSamples = 32;         // times at which an animated model is measured

// ConvertMeshes copies these bytes straight into the vertex pool, so the order of the fields is
// the file's layout. A field added or moved here needs another vertex format.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(Vertex) == 32, "format 260 is 32 bytes");

// NaN fails the first comparison and becomes 0. Without that, Argb would convert NaN to an
// integer, which is undefined.
float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Fractions are cut off, not rounded: 0.5 gives 127, so Argb(1, 0.5, 0, 0) is 0xFF7F0000.
// Components above 1 saturate at 255 and cannot spill into the neighbouring byte.
uint32_t Argb(float a, float r, float g, float b)
{
    const auto byte = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The fourth component carries the alpha of a light's colour or a camera's field of view; for
// positions and scales it stays 0.
vantor::AnimationKey VectorKey(int32_t position, float x, float y, float z, float w = 0.0f)
{
    vantor::AnimationKey key;
    key.position = position;
    key.value = vantor::Vec4{x, y, z, w};
    return key;
}

// Rotation keys are stored relative to the previous key: each key turns the
// orientation so far by its own axis and angle.
void SetOrientations(vantor::AnimationTrack& track, const std::vector<std::pair<int32_t, aiQuaternion>>& keys)
{
    track.Clear();
    // Starts as no rotation, so the first key holds the whole orientation and the later ones hold
    // differences: turns to 30 and then 90 degrees about one axis are stored as 30 and 60.
    vantor::Quat previous{0, 0, 0, 1};
    for (const auto& k : keys) {
        const vantor::Quat q{k.second.x, k.second.y, k.second.z, k.second.w};
        // The conjugate is the inverse only for a quaternion of unit length, which the source keys
        // are taken to have.
        const vantor::Quat inverse{-previous.x, -previous.y, -previous.z, previous.w};
        vantor::Quat r = vantor::QuatMultiply(q, inverse);
        // A quaternion and its negative are the same rotation. Choosing the one with w at or above
        // zero keeps the angle at 180 degrees or less, so the object turns the short way round.
        if (r.w < 0.0f)
            r = vantor::Quat{-r.x, -r.y, -r.z, -r.w};
        const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        vantor::AnimationKey key;
        key.position = k.first;
        // The vector part's length is the sine of half the angle and w its cosine. Using both
        // through atan2 stays accurate for small turns, where an arc cosine of w alone would lose
        // digits.
        key.angle = 2.0f * std::atan2(s, r.w);
        // Two equal keys leave no axis to normalise. With an angle of about zero the direction
        // does not matter, so a fixed unit axis avoids the division by zero.
        key.axis = s > 1e-7f ? vantor::Vec3{r.x / s, r.y / s, r.z / s} : vantor::Vec3{0, 0, 1};
        track.AddKey(key);
        previous = q;
    }
}

int32_t Milliseconds(double ticks, double ticksPerSecond)
{
    // A file that states no tick rate counts as 25 per second: 50 ticks then make 2000 ms.
    const double ms = ticks / (ticksPerSecond > 0.0 ? ticksPerSecond : 25.0) * 1000.0;
    // Clamped before rounding so that the value fits the 32-bit key position; times before zero
    // move to 0.
    return static_cast<int32_t>(std::lround(std::clamp(ms, 0.0, 2147483647.0)));
}

// Converts one model in one call of Run(). It collects state on the way: where each mesh starts in
// the vertex pool, which materials are blended, the next object id and the latest key time. The
// source, the options, the report and the texture export are held by reference and have to outlive
// it.
class Importer {
public:
    Importer(const aiScene& source, const char* input, const ImportOptions& options, const std::string& format,
             TextureExport& textures, std::string& report)
        : source_(source), input_(input), options_(options), report_(report), format_(format), textures_(textures)
    {
        if (source.mNumAnimations > 0) {
            animation_ = source.mAnimations[0];
            // Channels are found by node name, which is how assimp ties them to nodes. If two
            // channels carry the same name, the later one replaces the earlier.
            for (unsigned i = 0; i < animation_->mNumChannels; ++i)
                channels_[animation_->mChannels[i]->mNodeName.C_Str()] = animation_->mChannels[i];
            if (source.mNumAnimations > 1)
                Note("only the first of " + std::to_string(source.mNumAnimations) + " animations is converted");
            if (animation_->mNumMorphMeshChannels > 0 || animation_->mNumMeshChannels > 0)
                Note("morph target and mesh animations cannot be held by the format: left out");
        }
    }

    // A false return leaves the scene half filled, and the caller has to drop it. Apart from an
    // interruption, the reason is then in the report.
    bool Run(plenor::SC_Scene& scene)
    {
        uint32_t vertices = 0;
        for (unsigned m = 0; m < source_.mNumMeshes; ++m) {
            const aiMesh& mesh = *source_.mMeshes[m];
            vertices += mesh.mNumVertices;
            // Checked before anything is converted. Box::Add skips such positions, so without this
            // test they would reach the vertex pool unnoticed.
            for (unsigned i = 0; i < mesh.mNumVertices; ++i)
                if (!std::isfinite(mesh.mVertices[i].x) || !std::isfinite(mesh.mVertices[i].y) ||
                    !std::isfinite(mesh.mVertices[i].z)) {
                    report_ += "qmscene: " + input_ + ": mesh \"" + mesh.mName.C_Str() + "\" has vertex " +
                               std::to_string(i) + " at a position that is not a finite number\n";
                    return false;
                }
        }
        // MeshObject narrows base plus index to 16 bits and relies on this limit: with a mesh
        // starting at 60000, index 6000 would be 66000 and wrap to vertex 464.
        if (vertices > kMaxVertices) {
            report_ += "qmscene: " + input_ + ": the scene needs " + std::to_string(vertices) +
                       " vertices, but the format's 16-bit indices reach only the first 65,536 of the pool\n";
            return false;
        }
        scene.timeScale = options_.timeScale;
        ConvertMeshes(scene);
        ConvertMaterials(scene);
        // ConvertMaterials stops early when interrupted, so there may be fewer materials than the
        // meshes refer to; the scene must not be continued from there.
        if (qmcli::Interrupted())
            return false;
        // A parent of -1 marks the root. This step reads the base vertices and the blended
        // materials that the two conversions above have stored.
        ConvertNode(scene, source_.mRootNode, -1);
        ConvertCameras(scene);
        ConvertLights(scene);
        // Measured on the source model, not on the converted scene, so it covers the whole
        // animation without evaluating the scene's relative rotation keys.
        const Box bounds = Bounds();
        if (!ChooseCamera(scene, bounds))
            return false;
        // Ambient lights do not enter this list, so a model that has no others counts as unlit
        // here.
        if (scene.lights.empty()) {
            AddLighting(scene, bounds);
            Added("\"" + std::string(kKeyLightName) + "\" (directional, from the front above the left) and an ambient term");
        }
        // Read only now because cameras and lights extend the last key time as well as nodes. A
        // still model has its keys at 0 and gets length 1.
        scene.length = std::max<uint32_t>(lastKey_, 1);
        report_ += "converted " + std::to_string(scene.vertexPool.vertexCount) + " vertices, " +
                   std::to_string(scene.objects.size()) + " objects, " + std::to_string(scene.materials.size()) +
                   " materials, " + std::to_string(scene.cameras.size()) + " cameras, " +
                   std::to_string(scene.lights.size()) + " lights; length " + std::to_string(scene.length) + "\n";
        // The export has gathered these names by now, but the pictures go in place only when
        // ImportScene commits them.
        if (!textures_.Written().empty()) {
            std::string names;
            for (const std::string& name : textures_.Written())
                names += (names.empty() ? "" : ", ") + name;
            report_ += "added: " + std::to_string(textures_.Written().size()) + " textures written as PNG beside the scene (" +
                       names + ")\n";
        }
        for (const std::string& line : textures_.Renamed())
            report_ += "renamed: " + line + "\n";
        return true;
    }

private:
    void Note(const std::string& text) { report_ += "left out: " + text + "\n"; }
    void Added(const std::string& text) { report_ += "added: " + text + "\n"; }
    // Depends on the extension in lower case, as ImportScene prepares it. The answer changes
    // culling, the placement of cameras and how their angle is read.
    bool IsGltf() const { return format_ == "gltf" || format_ == "glb"; }

    // Cameras and lights are not turned left-handed with the rest.
    static aiVector3D Flipped(const aiVector3D& v) { return aiVector3D(v.x, v.y, -v.z); }

    // Besides converting, it raises the last key time, from which Run() takes the scene's length.
    // A key added with a time that did not pass through here could lie beyond the end of the
    // scene.
    int32_t KeyTime(double ticks)
    {
        const int32_t ms = Milliseconds(ticks, animation_ ? animation_->mTicksPerSecond : 25.0);
        lastKey_ = std::max<uint32_t>(lastKey_, static_cast<uint32_t>(ms));
        return ms;
    }

    void ConvertMeshes(plenor::SC_Scene& scene)
    {
        std::vector<Vertex> pool;
        for (unsigned m = 0; m < source_.mNumMeshes; ++m) {
            const aiMesh& mesh = *source_.mMeshes[m];
            // All meshes share one pool, and a mesh's own indices count from this start: after a
            // mesh of 100 vertices the next one's base is 100, and its index 7 becomes 107. The
            // bases are stored in mesh order, so the mesh number finds them.
            const uint32_t base = static_cast<uint32_t>(pool.size());
            baseVertex_.push_back(base);
            for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
                // Vertices stay in their mesh's coordinates; the objects made from the nodes move
                // them. A missing normal or texture coordinate stays zero, and only the first set
                // of coordinates is used.
                Vertex v{mesh.mVertices[i].x, mesh.mVertices[i].y, mesh.mVertices[i].z, 0, 0, 0, 0, 0};
                if (mesh.mNormals)
                    v.nx = mesh.mNormals[i].x, v.ny = mesh.mNormals[i].y, v.nz = mesh.mNormals[i].z;
                if (mesh.mTextureCoords[0])
                    v.u = mesh.mTextureCoords[0][i].x, v.v = mesh.mTextureCoords[0][i].y;
                pool.push_back(v);
            }
            if (mesh.HasBones())
                Note("skinning of mesh \"" + std::string(mesh.mName.C_Str()) + "\" (drawn in its rest pose)");
            if (mesh.mNumAnimMeshes > 0)
                Note("morph targets of mesh \"" + std::string(mesh.mName.C_Str()) + "\"");
            if (mesh.mPrimitiveTypes & aiPrimitiveType_LINE)
                Note("lines of mesh \"" + std::string(mesh.mName.C_Str()) + "\"");
        }
        scene.vertexPool.SetName("vertices");
        scene.vertexPool.vertexFormat = kFormat;
        scene.vertexPool.vertexSize = sizeof(Vertex);
        scene.vertexPool.vertexCount = static_cast<uint32_t>(pool.size());
        scene.vertexPool.data.resize(pool.size() * sizeof(Vertex));
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!pool.empty())
            std::memcpy(scene.vertexPool.data.data(), pool.data(), scene.vertexPool.data.size());
    }

    // Stops early on Ctrl-C: a model's pictures are most of an import's time.
    void ConvertMaterials(plenor::SC_Scene& scene)
    {
        for (unsigned i = 0; i < source_.mNumMaterials && !qmcli::Interrupted(); ++i) {
            const aiMaterial& source = *source_.mMaterials[i];
            auto material = std::make_unique<plenor::SC_Material>();
            auto shader = std::make_unique<plenor::SC_Shader>();
            // Material and shader are made in pairs at the same position, because an object has a
            // single index for both.
            material->id = shader->id = static_cast<int32_t>(i);
            aiString name;
            if (source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) {
                material->SetName(name.C_Str());
                shader->SetName(name.C_Str());
            }
            // The values set before the Get calls are the defaults: a call that finds no such
            // property leaves its variable alone. A material with neither a base nor a diffuse
            // colour is therefore light grey.
            aiColor4D base(0.8f, 0.8f, 0.8f, 1.0f);
            if (source.Get(AI_MATKEY_BASE_COLOR, base) != AI_SUCCESS)
                source.Get(AI_MATKEY_COLOR_DIFFUSE, base);
            // The colour's alpha is the starting value, and a separate opacity property overrides
            // it when the file has one.
            float opacity = base.a;
            source.Get(AI_MATKEY_OPACITY, opacity);
            if (!(opacity > 0.0f)) {
                // Some exporters write "no transparency" as opacity 0.
                Note("opacity 0 of material \"" + std::string(name.C_Str()) + "\", which would hide it: drawn opaque");
                opacity = 1.0f;
            }
            aiColor3D emission(0, 0, 0), specular(0.2f, 0.2f, 0.2f), ambient(0.2f, 0.2f, 0.2f);
            source.Get(AI_MATKEY_COLOR_EMISSIVE, emission);
            source.Get(AI_MATKEY_COLOR_SPECULAR, specular);
            source.Get(AI_MATKEY_COLOR_AMBIENT, ambient);
            float shininess = 10.0f;
            source.Get(AI_MATKEY_SHININESS, shininess);
            material->material = Material{Argb(1, ambient.r, ambient.g, ambient.b),
                                          Argb(opacity, base.r, base.g, base.b),
                                          Argb(1, specular.r, specular.g, specular.b),
                                          Argb(1, emission.r, emission.g, emission.b), shininess};

            plenor::TextureStage& stage = shader->stages[0];
            aiString texture;
            // The base colour picture is preferred; the diffuse one is asked for only when there
            // is none.
            if (source.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) != AI_SUCCESS)
                source.GetTexture(aiTextureType_DIFFUSE, 0, &texture);
            const std::string file = texture.C_Str();
            if (!file.empty()) {
                std::string problem;
                // An empty result means that the picture could not be used, and the text in
                // problem says why. The stage then keeps no texture name, and the operations below
                // fall back to the lit colour.
                const std::string scenesName = textures_.Export(file, problem);
                if (scenesName.empty())
                    Note(problem + " (material \"" + name.C_Str() + "\"): drawn without it");
                else
                    std::memcpy(stage.textureName, scenesName.c_str(), scenesName.size() + 1);
            }
            // Texture times the lit colour, or the lit colour alone.
            stage.colorOp = stage.textureName[0] ? 3 : 2;
            stage.colorArg1 = 2;
            stage.colorArg2 = 0;
            stage.alphaOp = stage.textureName[0] ? 3 : 2;
            stage.alphaArg1 = 2;
            stage.alphaArg2 = 0;
            // Modelling programs show both sides of a face unless the
            // material says otherwise, which only glTF does.
            int twoSided = 0;
            // Stays 0 when the property is absent. For formats other than glTF the value makes no
            // difference, since culling is switched off for them anyway.
            source.Get(AI_MATKEY_TWOSIDED, twoSided);
            if (!IsGltf() || twoSided)
                shader->flags |= 32; // no culling
            if (opacity < 1.0f) {
                // Assigned, not added, so this replaces the culling choice made just above; the
                // no-culling bit is therefore repeated in the new value.
                shader->flags = 2 | 16 | 32; // no depth writing, no culling
                shader->blendSource = 4;     // source alpha
                shader->blendDest = 5;       // one minus source alpha
                // Remembered for MeshObject, which sets a flag on the objects that use this
                // material.
                blended_.insert(i);
            }
            scene.materials.push_back(std::move(material));
            scene.shaders.push_back(std::move(shader));
        }
        // Meshes refer to a material by index, and this pair gives index 0 something to find.
        if (scene.materials.empty()) {
            scene.materials.push_back(std::make_unique<plenor::SC_Material>());
            scene.shaders.push_back(std::make_unique<plenor::SC_Shader>());
        }
    }

    // The node's placement tracks: its animation channel, else its matrix.
    void SetPlacement(plenor::SC_Object& object, const aiNode& node)
    {
        const auto found = channels_.find(node.mName.C_Str());
        aiVector3D scaling, position;
        aiQuaternion rotation;
        // The matrix is taken apart even when there is a channel, because its parts fill in for
        // whatever the channel has no keys for.
        node.mTransformation.Decompose(scaling, rotation, position);
        object.position.Clear();
        object.scale.Clear();
        if (found == channels_.end()) {
            object.position.AddKey(VectorKey(0, position.x, position.y, position.z));
            object.scale.AddKey(VectorKey(0, scaling.x, scaling.y, scaling.z));
            SetOrientations(object.rotation, {{0, rotation}});
            return;
        }
        const aiNodeAnim& channel = *found->second;
        for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
            const aiVectorKey& key = channel.mPositionKeys[k];
            object.position.AddKey(VectorKey(KeyTime(key.mTime), key.mValue.x, key.mValue.y, key.mValue.z));
        }
        for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
            const aiVectorKey& key = channel.mScalingKeys[k];
            object.scale.AddKey(VectorKey(KeyTime(key.mTime), key.mValue.x, key.mValue.y, key.mValue.z));
        }
        std::vector<std::pair<int32_t, aiQuaternion>> rotations;
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
            rotations.emplace_back(KeyTime(channel.mRotationKeys[k].mTime), channel.mRotationKeys[k].mValue);
        // A channel may animate only some of the three parts. A node that merely turns keeps the
        // position and scale of its matrix through one key at time 0.
        if (object.position.GetKeyCount() == 0)
            object.position.AddKey(VectorKey(0, position.x, position.y, position.z));
        if (object.scale.GetKeyCount() == 0)
            object.scale.AddKey(VectorKey(0, scaling.x, scaling.y, scaling.z));
        if (rotations.empty())
            rotations.emplace_back(0, rotation);
        SetOrientations(object.rotation, rotations);
    }

    std::unique_ptr<plenor::SC_Object> MeshObject(const aiMesh& mesh, unsigned meshIndex, int32_t parentId)
    {
        auto object = std::make_unique<plenor::SC_Object>();
        // Ids count up from 1 over the nodes and their further meshes alike, so they are unique in
        // the scene and can serve as parent ids.
        object->id = nextId_++;
        object->SetName(mesh.mName.C_Str());
        object->parentId = parentId;
        const uint32_t base = baseVertex_[meshIndex];
        // A mesh counts as points only when it has no triangles or polygons at all; a mixed one is
        // drawn by its triangles.
        const bool points = (mesh.mPrimitiveTypes & (aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON)) == 0 &&
                            (mesh.mPrimitiveTypes & aiPrimitiveType_POINT);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Faces with any other number of indices are passed over. Lines, with two, are among
            // them, which is what ConvertMeshes has noted in the report.
            if (face.mNumIndices == 3 || (points && face.mNumIndices == 1))
                for (unsigned i = 0; i < face.mNumIndices; ++i)
                    object->indices.push_back(static_cast<uint16_t>(base + face.mIndices[i]));
        }
        object->indexCount = static_cast<uint32_t>(object->indices.size());
        object->flags = points ? 3 : 1;
        object->materialIndex = static_cast<int32_t>(mesh.mMaterialIndex);
        if (blended_.count(mesh.mMaterialIndex))
            object->flags |= 32;
        object->flags |= 4; // scaled objects keep unit normals
        return object;
    }

    // Walks the tree depth first and adds a parent before its children, whose parent id is the id
    // handed down here. A node without meshes still becomes an object, since its children are
    // placed relative to it.
    void ConvertNode(plenor::SC_Scene& scene, const aiNode* node, int32_t parentId)
    {
        if (!node)
            return;
        std::unique_ptr<plenor::SC_Object> object;
        if (node->mNumMeshes > 0) {
            object = MeshObject(*source_.mMeshes[node->mMeshes[0]], node->mMeshes[0], parentId);
        } else {
            object = std::make_unique<plenor::SC_Object>();
            object->id = nextId_++;
            object->parentId = parentId;
        }
        // Replaces the mesh's name that MeshObject has set: the first mesh goes by the node's
        // name, while the further ones keep their own.
        object->SetName(node->mName.C_Str());
        SetPlacement(*object, *node);
        // Copied out before the object is moved into the scene, since the pointer is null
        // afterwards and the children still need the id.
        const int32_t id = object->id;
        scene.objects.push_back(std::move(object));
        // Further meshes of the node ride on it unmoved.
        for (unsigned m = 1; m < node->mNumMeshes; ++m) {
            auto extra = MeshObject(*source_.mMeshes[node->mMeshes[m]], node->mMeshes[m], id);
            extra->position.Clear();
            extra->position.AddKey(VectorKey(0, 0, 0, 0));
            extra->scale.Clear();
            extra->scale.AddKey(VectorKey(0, 1, 1, 1));
            scene.objects.push_back(std::move(extra));
        }
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            ConvertNode(scene, node->mChildren[c], id);
    }

    // The node's matrix at a time (ticks), from its channel when it has one.
    aiMatrix4x4 LocalAt(const aiNode& node, double ticks) const
    {
        // Gives the same placement that SetPlacement writes as keys, but as a matrix at any time.
        // Cameras, lights and the bounds are worked out from it.
        const auto found = channels_.find(node.mName.C_Str());
        if (found == channels_.end())
            return node.mTransformation;
        const aiNodeAnim& c = *found->second;
        aiVector3D scaling, position;
        aiQuaternion rotation;
        node.mTransformation.Decompose(scaling, rotation, position);
        // Holds the first value before the first key and the last value after the last one.
        // Between two keys it goes in a straight line: with keys at 0 and 10 ticks, tick 4 gives
        // the first value plus 0.4 of the difference. The keys have to be in order of time.
        const auto vectorAt = [ticks](const aiVectorKey* keys, unsigned count, aiVector3D fallback) {
            if (count == 0)
                return fallback;
            if (ticks <= keys[0].mTime)
                return keys[0].mValue;
            for (unsigned k = 1; k < count; ++k)
                if (ticks <= keys[k].mTime) {
                    const double span = keys[k].mTime - keys[k - 1].mTime;
                    const float u = span > 0 ? static_cast<float>((ticks - keys[k - 1].mTime) / span) : 1.0f;
                    return keys[k - 1].mValue + (keys[k].mValue - keys[k - 1].mValue) * u;
                }
            return keys[count - 1].mValue;
        };
        position = vectorAt(c.mPositionKeys, c.mNumPositionKeys, position);
        scaling = vectorAt(c.mScalingKeys, c.mNumScalingKeys, scaling);
        if (c.mNumRotationKeys > 0) {
            const aiQuatKey* keys = c.mRotationKeys;
            // The last key is the value for times past the end; the branches below replace it when
            // the time lies before or between the keys.
            rotation = keys[c.mNumRotationKeys - 1].mValue;
            if (ticks <= keys[0].mTime)
                rotation = keys[0].mValue;
            else
                for (unsigned k = 1; k < c.mNumRotationKeys; ++k)
                    if (ticks <= keys[k].mTime) {
                        const double span = keys[k].mTime - keys[k - 1].mTime;
                        const float u = span > 0 ? static_cast<float>((ticks - keys[k - 1].mTime) / span) : 1.0f;
                        aiQuaternion::Interpolate(rotation, keys[k - 1].mValue, keys[k].mValue, u);
                        break;
                    }
        }
        return aiMatrix4x4(scaling, rotation, position);
    }

    aiMatrix4x4 WorldAt(const aiNode* node, double ticks) const
    {
        // Begins as the identity matrix. Each parent is multiplied on the left, so a point goes
        // through the node's own placement first and the root's last.
        aiMatrix4x4 world;
        for (; node; node = node->mParent)
            world = LocalAt(*node, ticks) * world;
        return world;
    }

    // Times (ticks) at which a node or one of its parents has keys.
    std::vector<double> KeyTicks(const aiNode* node) const
    {
        // The set sorts the times and merges equal ones, so a moment at which both a node and its
        // parent have keys gives one key.
        std::set<double> times;
        for (; node; node = node->mParent) {
            const auto found = channels_.find(node->mName.C_Str());
            if (found == channels_.end())
                continue;
            const aiNodeAnim& c = *found->second;
            for (unsigned k = 0; k < c.mNumPositionKeys; ++k)
                times.insert(c.mPositionKeys[k].mTime);
            for (unsigned k = 0; k < c.mNumRotationKeys; ++k)
                times.insert(c.mRotationKeys[k].mTime);
        }
        // There is at least one time in the result, so the tracks built from it have a first key.
        // ConvertCameras and ChooseCamera read keys[0] without asking.
        if (times.empty())
            times.insert(0.0);
        return std::vector<double>(times.begin(), times.end());
    }

    // Eye and looked-at point of something placed at `place` and looking
    // along `direction` in its node's coordinates, at each key time.
    void SetPlaceTracks(const aiNode* node, aiVector3D place, aiVector3D direction, vantor::AnimationTrack& eye,
                        vantor::AnimationTrack& target)
    {
        eye.Clear();
        target.Clear();
        for (double ticks : KeyTicks(node)) {
            // A camera or light whose name matches no node is left where the file puts it, through
            // the identity matrix.
            const aiMatrix4x4 world = node ? WorldAt(node, ticks) : aiMatrix4x4();
            const aiVector3D p = world * place;
            // The second point goes through the matrix too, instead of the direction being
            // normalised. The distance between the two therefore carries the node's scale, which
            // ConvertCameras measures.
            const aiVector3D t = world * (place + direction);
            const int32_t at = KeyTime(ticks);
            eye.AddKey(VectorKey(at, p.x, p.y, p.z));
            target.AddKey(VectorKey(at, t.x, t.y, t.z));
        }
    }

    void ConvertCameras(plenor::SC_Scene& scene)
    {
        for (unsigned i = 0; i < source_.mNumCameras; ++i) {
            const aiCamera& c = *source_.mCameras[i];
            auto camera = std::make_unique<plenor::SC_Camera>();
            camera->id = static_cast<int32_t>(i);
            camera->SetName(c.mName.C_Str());
            // Planes the file leaves out, or puts in the wrong order, get the defaults 1 and 1000.
            // They are still in the node's units here and are scaled below.
            camera->nearPlane = c.mClipPlaneNear > 0 ? c.mClipPlaneNear : 1.0f;
            camera->farPlane = c.mClipPlaneFar > camera->nearPlane ? c.mClipPlaneFar : 1000.0f;
            // assimp links a camera to its node by giving both the same name; the node then holds
            // the placement and the animation.
            const aiNode* node = source_.mRootNode ? source_.mRootNode->FindNode(c.mName) : nullptr;
            // assimp leaves cameras right-handed. Its glTF and 3DS readers
            // also repeat the node's translation as the camera's position.
            const bool placedByNode = IsGltf() || format_ == "3ds";
            const aiVector3D place = placedByNode && node ? aiVector3D(0, 0, 0) : Flipped(c.mPosition);
            aiVector3D direction = Flipped(c.mLookAt);
            // A zero direction would put the eye and the target on one point and make the scale
            // below a division by zero.
            if (direction.SquareLength() == 0)
                direction = aiVector3D(0, 0, 1);
            SetPlaceTracks(node, place, direction, camera->position, camera->target);
            // The clipping planes are distances in the camera's node, which
            // may be scaled.
            const vantor::Vec4 eye = camera->position.keys[0].value, target = camera->target.keys[0].value;
            // Compares the distance from eye to target in the scene with the length of the
            // direction in the node. A node scaled to 0.01 gives 0.01 and turns planes at 1 and
            // 1000 into 0.01 and 10. Only the first key is measured.
            const float scale = aiVector3D(target.x - eye.x, target.y - eye.y, target.z - eye.z).Length() /
                                direction.Length();
            if (scale > 0 && std::isfinite(scale)) {
                camera->nearPlane *= scale;
                camera->farPlane *= scale;
            }
            // The format wants the vertical angle in degrees. assimp gives
            // glTF cameras the vertical angle times the aspect, and the
            // other formats the whole horizontal angle.
            const float aspect = c.mAspect > 0 ? c.mAspect : kViewAspect;
            // For the other formats the tangent is divided, not the angle: 60 degrees across at
            // 4:3 gives tan 30 / 1.333 = 0.433, and so 46.8 degrees upright.
            float vertical =
                (IsGltf() ? c.mHorizontalFOV / aspect : 2.0f * std::atan(std::tan(c.mHorizontalFOV * 0.5f) / aspect)) *
                kDegrees;
            // Written as a negated range so that NaN is caught together with angles that are too
            // small or too large.
            if (!(vertical >= 1.0f && vertical <= 170.0f)) {
                Note("field of view of camera \"" + std::string(c.mName.C_Str()) + "\" (" +
                     std::to_string(vertical) + " degrees): 45 degrees instead");
                vertical = kFramingFov;
            }
            camera->fov.Clear();
            // The angle sits in the fourth component, the place ChooseCamera reads it from and
            // FramingCamera also uses.
            camera->fov.AddKey(VectorKey(0, 0, 0, 0, vertical));
            if (c.mOrthographicWidth > 0)
                Note("orthographic camera \"" + std::string(c.mName.C_Str()) + "\" (drawn in perspective)");
            scene.cameras.push_back(std::move(camera));
        }
        if (scene.cameras.size() > 1)
            report_ += "the camera track shows one camera throughout; switch cameras in it as needed\n";
    }

    void ConvertLights(plenor::SC_Scene& scene)
    {
        for (unsigned i = 0; i < source_.mNumLights; ++i) {
            const aiLight& l = *source_.mLights[i];
            // An ambient light becomes the scene's ambient colour and takes no slot. It is handled
            // before the slots are counted, so it is still used when it follows eight others; of
            // several, the last one counts.
            if (l.mType == aiLightSource_AMBIENT) {
                scene.ambient = Argb(1, l.mColorAmbient.r, l.mColorAmbient.g, l.mColorAmbient.b);
                continue;
            }
            if (scene.lights.size() >= static_cast<size_t>(kMaxLights)) {
                Note("light \"" + std::string(l.mName.C_Str()) + "\": the device has eight light slots");
                continue;
            }
            auto light = std::make_unique<plenor::SC_Light>();
            light->id = static_cast<int32_t>(scene.lights.size());
            light->SetName(l.mName.C_Str());
            // Spot lights are 1 and directional ones 2. Everything else, area lights included,
            // becomes 0.
            light->light.type = l.mType == aiLightSource_SPOT ? 1 : l.mType == aiLightSource_DIRECTIONAL ? 2 : 0;
            if (l.mType == aiLightSource_SPOT) {
                light->light.innerAngle = l.mAngleInnerCone;
                light->light.outerAngle = l.mAngleOuterCone;
            }
            const aiNode* node = source_.mRootNode ? source_.mRootNode->FindNode(l.mName) : nullptr;
            aiVector3D direction = Flipped(l.mDirection);
            if (direction.SquareLength() == 0)
                direction = aiVector3D(0, 0, 1);
            SetPlaceTracks(node, Flipped(l.mPosition), direction, light->position, light->target);
            // Modelling programs give light power as colours above 1; the
            // device takes colours up to 1. The power moves into the
            // attenuation, so that the light reaches as far as it did.
            aiColor3D c = l.mColorDiffuse;
            // At least 1, so weaker lights keep their colour. For (4, 2, 1) it is 4: the colour
            // becomes (1, 0.5, 0.25) and a quadratic attenuation of 1 becomes 0.25, which at any
            // distance gives the same product as before.
            const float top = std::max({c.r, c.g, c.b, 1.0f});
            light->diffuse.Clear();
            light->diffuse.AddKey(VectorKey(0, c.r / top, c.g / top, c.b / top, 1.0f));
            const float attenuation[3] = {l.mAttenuationConstant, l.mAttenuationLinear, l.mAttenuationQuadratic};
            // Three zeros would make the light's divisor zero. Such a light gets a constant factor
            // of 1 and does not fade with distance.
            const bool none = attenuation[0] <= 0 && attenuation[1] <= 0 && attenuation[2] <= 0;
            for (int k = 0; k < 3; ++k)
                light->light.attenuation[k] = none ? (k == 0 ? 1.0f : 0.0f) : std::max(attenuation[k], 0.0f) / top;
            scene.lights.push_back(std::move(light));
        }
    }

    // The box the meshes fill over the animation's length, measured at
    // evenly spread times from the mesh boxes' corners.
    Box Bounds() const
    {
        // Each mesh is measured once in its own coordinates. Moving the eight corners of its box
        // is enough to enclose it wherever a node puts it, at the price of a box that may be
        // somewhat larger than the mesh.
        std::vector<Box> meshBoxes(source_.mNumMeshes);
        for (unsigned m = 0; m < source_.mNumMeshes; ++m) {
            const aiMesh& mesh = *source_.mMeshes[m];
            for (unsigned i = 0; i < mesh.mNumVertices; ++i)
                meshBoxes[m].Add(mesh.mVertices[i]);
        }
        // The end is taken from the last keys of the channels, in ticks, so it matches the times
        // LocalAt expects.
        double duration = 0.0;
        if (animation_)
            for (const auto& channel : channels_) {
                const aiNodeAnim& c = *channel.second;
                if (c.mNumPositionKeys)
                    duration = std::max(duration, c.mPositionKeys[c.mNumPositionKeys - 1].mTime);
                if (c.mNumRotationKeys)
                    duration = std::max(duration, c.mRotationKeys[c.mNumRotationKeys - 1].mTime);
                if (c.mNumScalingKeys)
                    duration = std::max(duration, c.mScalingKeys[c.mNumScalingKeys - 1].mTime);
            }
        const int samples = duration > 0 ? kBoundsSamples : 1;
        Box box;
        // The nodes are walked with a stack of their own instead of recursion, in no particular
        // order, which does not matter for a box. Meshes that no node uses do not count.
        std::vector<const aiNode*> pending{source_.mRootNode};
        while (!pending.empty()) {
            const aiNode* node = pending.back();
            pending.pop_back();
            if (!node)
                continue;
            for (unsigned c = 0; c < node->mNumChildren; ++c)
                pending.push_back(node->mChildren[c]);
            if (node->mNumMeshes == 0)
                continue;
            for (int s = 0; s < samples; ++s) {
                // Divided by one less than the number of samples so that both ends are measured:
                // 3100 ticks give steps of 100, from 0 to 3100. Mesh boxes without points are left
                // out below, because their corners lie at 1e30.
                const aiMatrix4x4 world = WorldAt(node, samples > 1 ? duration * s / (samples - 1) : 0.0);
                for (unsigned m = 0; m < node->mNumMeshes; ++m)
                    if (node->mMeshes[m] < meshBoxes.size() && !meshBoxes[node->mMeshes[m]].Empty())
                        for (const aiVector3D& corner : meshBoxes[node->mMeshes[m]].Corners())
                            box.Add(world * corner);
            }
        }
        return box;
    }

    // Which camera the track starts with: the one named on the command
    // line, else the file's first when it sees the model, else an added one.
    bool ChooseCamera(plenor::SC_Scene& scene, const Box& bounds)
    {
        // Position 0 is the file's first camera, or the framing camera when the list is still
        // empty; the cases below change it where needed.
        int32_t start = 0;
        if (options_.camera) {
            std::string names;
            start = -1;
            // Goes through the whole list even after a match, because the names are needed for the
            // error message. Of several cameras with the same name the first is chosen.
            for (size_t i = 0; i < scene.cameras.size(); ++i) {
                names += std::string(names.empty() ? "" : ", ") + "\"" + scene.cameras[i]->TrimmedName() + "\"";
                if (start < 0 && *options_.camera == scene.cameras[i]->TrimmedName())
                    start = static_cast<int32_t>(i);
            }
            if (start < 0) {
                report_ += "qmscene: " + input_ + ": the model has no camera named \"" + *options_.camera + "\"" +
                           (names.empty() ? std::string(" (it has none)") : "; its cameras: " + names) + "\n";
                return false;
            }
        } else if (scene.cameras.empty()) {
            scene.cameras.push_back(FramingCamera(bounds, 0));
            Added("camera \"" + std::string(kFramingCameraName) + "\" framing the whole model");
        } else {
            const plenor::SC_Camera& first = *scene.cameras[0];
            // Only the first key is tested, so a camera that turns towards the model later still
            // counts as not seeing it.
            const vantor::Vec4 eye = first.position.keys[0].value;
            const vantor::Vec4 target = first.target.keys[0].value;
            if (!Sees(aiVector3D(eye.x, eye.y, eye.z), aiVector3D(target.x, target.y, target.z),
                      first.fov.keys[0].value.w, bounds)) {
                // The size before the insertion is the position the new camera will get, and it
                // serves as its id too.
                start = static_cast<int32_t>(scene.cameras.size());
                scene.cameras.push_back(FramingCamera(bounds, start));
                // The reference to the first camera is still good after the insertion: the list
                // may move its pointers, but not the cameras they point to.
                Added("camera \"" + std::string(kFramingCameraName) + "\" framing the whole model, which camera \"" +
                      first.TrimmedName() + "\" does not see at the start; the camera track starts with it");
            }
        }
        vantor::AnimationKey key;
        key.position = 0;
        // The camera is named by its position in the scene's list, not by its id. One key at time
        // 0 holds it for the whole scene.
        key.intValue = start;
        scene.cameraTrack.track.Clear();
        scene.cameraTrack.track.AddKey(key);
        return true;
    }

    const aiScene& source_;
    std::string input_;
    const ImportOptions& options_;
    std::string& report_;
    std::string format_; // the input's extension, lower case
    TextureExport& textures_;
    const aiAnimation* animation_ = nullptr;
    // Points into the source model, which ImportScene keeps alive until after the conversion.
    std::map<std::string, const aiNodeAnim*> channels_;
    std::vector<uint32_t> baseVertex_;
    std::set<unsigned> blended_;
    int32_t nextId_ = 1;
    uint32_t lastKey_ = 0;
};

// `size` bytes as the whole of the file at `path`, every write and the
// close checked (a full disk often shows only when the buffer is flushed).
bool WriteWhole(const std::string& path, const void* data, size_t size, std::string& problem)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Saved before fclose, which may set errno anew and hide the reason for the failed write.
    int error = written ? 0 : errno;
    // The file is closed after a failed write too, so the handle is not leaked; the first error is
    // the one reported.
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    if (written && error == 0)
        return true;
    // A short write need not set errno, and the general text stands in for the missing reason.
    problem = error != 0 ? std::strerror(error) : "not every byte could be written (disk full?)";
    return false;
}

} // namespace

bool ImportScene(const char* input, const char* output, const ImportOptions& options, std::string& report)
{
    // Triangles only, with normals made where the file has none; then
    // left-handed like the device, with clockwise front faces and pictures
    // whose first row is v = 0. In two passes because assimp would make the
    // normals after turning the winding over, and so facing backwards.
    const unsigned reading = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                             aiProcess_SortByPType | aiProcess_ValidateDataStructure;
    const unsigned turning = aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder | aiProcess_FlipUVs;
    const aiScene* source = aiImportFile(input, reading);
    // The result is assigned back because the second pass can fail and return null, and the check
    // below then covers both passes.
    if (source && source->mRootNode)
        source = aiApplyPostProcessing(source, turning);
    if (!source || !source->mRootNode) {
        // The error text is copied into the report before the release, while it still belongs to
        // this import.
        report += std::string("qmscene: ") + input + ": cannot be imported: " + aiGetErrorString() + "\n";
        if (source)
            aiReleaseImport(source);
        return false;
    }
    // Released on every way out, the exceptions' too.
    const std::unique_ptr<const aiScene, void (*)(const aiScene*)> held(source, aiReleaseImport);
    // assimp has no part in the interruption check, so a signal during a long read takes effect
    // here.
    if (qmcli::Interrupted())
        return false;
    const std::string name = input;
    // Searching for a slash as well keeps a dot in a directory name from passing as an extension:
    // "v1.2/model" has none, while "v1.2/model.GLB" gives "glb" after the loop below.
    const size_t dot = name.find_last_of("./");
    std::string format = dot != std::string::npos && name[dot] == '.' ? name.substr(dot + 1) : std::string();
    for (char& c : format)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string outputFile = output;
    // "a.sc" gives ".", "/a.sc" gives "/", and "out/a.sc" gives "out". Without the middle case a
    // file in the root would get an empty directory name.
    const size_t slash = outputFile.find_last_of('/');
    const std::string outputDir =
        slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : outputFile.substr(0, slash);
    // Like the textures beside it, the scene may go where nothing is yet.
    std::error_code made;
    // A directory that already exists is no error here and leaves the code clear.
    std::filesystem::create_directories(outputDir, made);
    if (made) {
        report += std::string("qmscene: ") + outputDir + ": the directory cannot be made: " + made.message() + "\n";
        return false;
    }
    const std::string prefix = options.texturePrefix ? *options.texturePrefix : DefaultTexturePrefix(outputFile);
    // Made before the conversion because the materials export through it, and kept outside the
    // Importer because its pictures are committed only after the scene has been saved.
    TextureExport textures(*source, input, outputDir, prefix, OwnPictures(outputFile, prefix));
    plenor::SC_Scene scene;
    try {
        // The Importer is gone after this statement; what remains is the scene, the report and the
        // pictures waiting in the export.
        if (!Importer(*source, input, options, format, textures, report).Run(scene))
            return false;
    } catch (const std::bad_alloc&) {
        report += std::string("qmscene: ") + input + ": out of memory\n";
        return false;
    }

    // Saved in memory first: the elements write field by field, and a file
    // stream would ask the system for its offset after every write. Then
    // written beside the scene and renamed over it, so that a failed write
    // leaves the earlier scene (or none), never half of one; the pictures
    // go in place just before it.
    reride::MemoryStream bytes;
    try {
        // Save can fail in two ways, by returning false and by throwing, and both end in a line of
        // the report.
        if (!scene.Save(bytes)) {
            report += std::string("qmscene: ") + output + ": the scene cannot be saved\n";
            return false;
        }
    } catch (const reride::Exception& e) {
        report += std::string("qmscene: ") + output + ": the scene cannot be saved: " + e.GetMessage() + "\n";
        return false;
    }
    qmcli::PartFile part(output);
    std::string problem;
    if (!WriteWhole(part.Path(), bytes.GetData(), bytes.GetSize(), problem)) {
        report += std::string("qmscene: ") + part.Path() + ": cannot be written: " + problem + "\n";
        return false;
    }
    // The last moment to stop: after it the pictures and the scene go in place.
    if (qmcli::Interrupted())
        return false;
    // Pictures first: if this fails, the scene is not replaced. In the other order a failure in
    // between would leave a new scene naming pictures that are not there.
    if (!textures.Commit(problem)) {
        report += "qmscene: " + problem + "\n";
        return false;
    }
    // The last step that can fail. The pictures are already in place by then, so false here means
    // that the scene alone was not replaced.
    if (!part.Commit()) {
        report += std::string("qmscene: ") + output + ": cannot be put in place: " + std::strerror(errno) + "\n";
        return false;
    }
    return true;
}

} // namespace qmscene
