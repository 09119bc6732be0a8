// 3D Studio files described in the file's own terms (its axes, its face
// order, its chunk values), so the tests can check how the reader turns a
// file into a scene without trusting the writer, which turns scenes back
// into files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model3ds/Writer3DS.h"

namespace file3ds {

using model3ds::ChunkWriter;
using model3ds::Vec3;

// Colours are written as their byte chunk (0x0011).
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct Face {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    uint16_t flags = 7;
};

struct MaterialGroup {
    std::string material;
    std::vector<uint16_t> faces;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Face> faces;
    // Written only when not empty.
    std::vector<std::array<float, 2>> mapping;
    std::vector<uint32_t> smoothing;
    std::vector<MaterialGroup> groups;
    // Four rows of three: the axes, then the origin.
    std::array<float, 12> matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

struct TextureMap {
    uint16_t chunk = 0xA200; // which of the material's maps
    std::string fileName;
    uint16_t tiling = 0;
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float rotation = 0.0f;
    float blur = 0.0f;
};

struct Material {
    std::string name;
    Rgb ambient;
    Rgb diffuse;
    Rgb specular;
    uint16_t shininess = 0;    // per cent
    uint16_t transparency = 0; // per cent
    uint16_t shading = 3;
    bool twoSided = false;
    bool additive = false;
    bool wire = false;
    std::vector<TextureMap> maps;
};

struct Light {
    std::string name;
    Vec3 position = {0, 0, 0};
    Rgb colour = {255, 255, 255};
    bool off = false;
    bool spotlight = false;
    Vec3 target = {0, 0, 0};
    float hotspot = 0.0f;
    float falloff = 0.0f;
    float multiplier = 1.0f;
    float innerRange = 0.0f;
    float outerRange = 0.0f;
};

struct Camera {
    std::string name;
    Vec3 position = {0, 0, 0};
    Vec3 target = {0, 1, 0};
    float bank = 0.0f;
    float lens = 35.0f;
    float near = 1.0f;
    float far = 1000.0f;
};

// A key's header: flags bit 0..4 choose tension, continuity, bias, ease to
// and ease from, and each set bit adds one float from spline, in bit order.
struct KeyHeader {
    uint32_t frame = 0;
    uint16_t flags = 0;
    std::vector<float> spline;
};

struct VectorKey {
    KeyHeader header;
    Vec3 value = {0, 0, 0};
};

struct RotationKey {
    KeyHeader header;
    float angle = 0.0f; // radians, relative to the previous key
    Vec3 axis = {0, 0, 1};
};

struct FloatKey {
    KeyHeader header;
    float value = 0.0f;
};

struct ColourKey {
    KeyHeader header;
    Vec3 colour = {1, 1, 1}; // r, g, b in 0..1
};

struct MorphKey {
    KeyHeader header;
    std::string name;
};

struct Node {
    uint16_t chunk = 0xB002; // which kind of node
    uint16_t id = 0;
    std::string name;
    std::string instance; // written only when not empty
    uint16_t parent = 0xFFFF;
    Vec3 pivot = {0, 0, 0};
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
    std::vector<FloatKey> fov;
    std::vector<FloatKey> roll;
    std::vector<ColourKey> colour;
    std::vector<MorphKey> morph;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    std::vector<Light> lights;
    std::vector<Camera> cameras;
    std::vector<Node> nodes;
};

// The parts of a file, each as one chunk (a named-object chunk for meshes,
// lights and cameras), for tests that assemble files of their own.
void WriteMaterial(ChunkWriter& out, const Material& material);
void WriteMesh(ChunkWriter& out, const Mesh& mesh);
void WriteLight(ChunkWriter& out, const Light& light);
void WriteCamera(ChunkWriter& out, const Camera& camera);
void WriteNode(ChunkWriter& out, const Node& node);
void WriteKeyHeader(ChunkWriter& out, const KeyHeader& header);
// A track chunk's fixed header: flags, 8 unused bytes, the key count.
void WriteTrackHeader(ChunkWriter& out, uint32_t keyCount);

// A whole file: materials, meshes, lights and cameras in that order (one
// object count each), then the keyframer when there are nodes.
std::vector<uint8_t> WriteModel(const Model& model);

} // namespace file3ds
