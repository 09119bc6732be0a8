// A scene loaded from a 3D Studio (.3DS) file: its materials, meshes, cameras,
// lights and keyframer nodes, in the player's left-handed coordinates. The
// morphing background takes its key shapes from the meshes.
#pragma once

#include <cstdint>
#include <vector>

#include "reride/Interface.h"
#include "reride/String.h"

// The slots of a material's maps, in the order Material3DS::maps keeps them.
enum TextureMapSlot3DS {
    kMapTexture1 = 0,
    kMapTexture2 = 1,
    kMapOpacity = 2,
    kMapBump = 3,
    kMapSpecular = 4,
    kMapShininess = 5,
    kMapSelfIllumination = 6,
    kMapReflection = 7,
    kMapCount3DS = 8,
};

enum NodeKind3DS {
    kNodeDummy = 0,
    kNodeObject = 1,
    kNodeCamera = 2,
    kNodeLight = 3,
    kNodeSpotlight = 4,
    kNodeCameraTarget = 5,
    kNodeLightTarget = 6,
    kNodeAmbient = 7,
};

struct TextureMap3DS {
    int32_t tiling = 1;
    reride::String fileName;
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float rotation = 0.0f;
    float blur = 0.0f;
};

struct Material3DS {
    int32_t shading = 2;
    reride::String name;
    // 0xAARRGGBB.
    uint32_t ambient = 0xFFFFFFFFu;
    uint32_t diffuse = 0xFFFFFFFFu;
    uint32_t specular = 0xFFFFFFFFu;
    float shininess = 0.0f;
    float transparency = 0.0f;
    bool twoSided = false;
    bool additive = false;
    bool wire = false;
    TextureMap3DS maps[kMapCount3DS];
};

struct Vertex3DS {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float u = 0.0f;
    float v = 0.0f;
};

struct Face3DS {
    uint16_t flags = 0;
    uint32_t smoothing = 0;
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    // Index into Scene3DS::materials.
    int32_t material = 0;
};

struct Object3DS {
    reride::String name;
    int16_t index = 0;
    // Row-major 4 x 4.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Vertex3DS> vertices;
    std::vector<Face3DS> faces;
};

struct Camera3DS {
    reride::String name;
    int16_t index = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 1.0f};
    float bank = 0.0f;
    float lens = 1.0f;
    float near = 0.0f;
    float far = 1.0f;
};

struct Light3DS {
    reride::String name;
    int16_t index = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    // 0xAARRGGBB.
    uint32_t colour = 0xFF000000u;
    bool on = true;
    float multiplier = 1.0f;
    float falloff = 0.0f;
    bool spotlight = false;
    float target[3] = {0.0f, 0.0f, 0.0f};
    float hotspot = 0.0f;
    float innerRange = 0.0f;
    float outerRange = 0.0f;
    float roll = 0.0f;
};

struct KeyHeader3DS {
    int32_t frame = 0;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeTo = 25.0f;
    float easeFrom = 25.0f;
};

struct VectorKey3DS {
    KeyHeader3DS header;
    float value[3] = {0.0f, 0.0f, 0.0f};
};

// The rotation from frame 0 up to this key, as a quaternion (x, y, z, w).
struct RotationKey3DS {
    KeyHeader3DS header;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct MorphKey3DS {
    KeyHeader3DS header;
    reride::String name;
};

struct FloatKey3DS {
    KeyHeader3DS header;
    float value = 0.0f;
};

struct ColourKey3DS {
    KeyHeader3DS header;
    // 0xAARRGGBB.
    uint32_t colour = 0xFF000000u;
};

struct Node3DS {
    int32_t kind = kNodeDummy;
    reride::String name;
    int16_t id = 0;
    int16_t parent = -1;
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    std::vector<VectorKey3DS> position;
    std::vector<RotationKey3DS> rotation;
    std::vector<VectorKey3DS> scale;
    std::vector<MorphKey3DS> morph;
    std::vector<FloatKey3DS> roll;
    std::vector<FloatKey3DS> fov;
    std::vector<ColourKey3DS> colour;
};

class Scene3DS : public reride::Interface {
public:
    // An empty scene, for a Reader3DS to fill from a stream of the caller's.
    Scene3DS() = default;
    // Reads the named file (package member or plain file); throws a
    // reride::Exception when it cannot be opened.
    explicit Scene3DS(const char* fileName);

    // Index of the first material called exactly name; 0 when there is none.
    int32_t FindMaterial(const char* name) const;
    // Turns a mesh as read (vertices in world space, the mesh's matrix) into an
    // object: vertices brought back through the matrix's inverse, smooth
    // vertex normals, faces naming missing vertices dropped. The mesh's
    // vertices and faces are taken over, not copied.
    void CompleteMesh(Object3DS&& mesh, const char* name, uint16_t counter);

    std::vector<Material3DS> materials;
    std::vector<Object3DS> objects;
    std::vector<Camera3DS> cameras;
    std::vector<Light3DS> lights;
    std::vector<Node3DS> nodes;

protected:
    ~Scene3DS() override = default;
};
