/*
 * Turns a scene model into the bytes of a 3DS file, a tree of chunks that each start with an id
 * and a length. ChunkWriter keeps a stack of open chunks and fills in a length when its chunk
 * closes, so each Begin needs its End, children before parents. WriteScene drives the rest:
 * materials, then meshes, lights and cameras, then animation nodes if there are any. The model
 * uses the reader's axes, winding and texture direction, which the helpers undo on the way out;
 * FileVertex and FileFace go the opposite way for meshes made in the file's terms.
 */
#include "model3ds/Writer3DS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace model3ds {

// The stack gets the offset of the id; the zero length is a placeholder until the chunk is closed.
void ChunkWriter::Begin(uint16_t id)
{
    open_.push_back(bytes_.size());
    U16(id);
    U32(0);
}

// The length runs from the id to the current end, so it takes in the six header bytes and all
// nested chunks: an empty chunk has length 6.
void ChunkWriter::End()
{
    if (open_.empty())
        throw std::logic_error("ChunkWriter::End without Begin");
    EndWithLength(static_cast<uint32_t>(bytes_.size() - open_.back()));
}

// Takes the length as given and writes it, low byte first, over the placeholder two bytes past the
// id, then the innermost chunk counts as closed.
void ChunkWriter::EndWithLength(uint32_t length)
{
    if (open_.empty())
        throw std::logic_error("ChunkWriter::EndWithLength without Begin");
    const size_t at = open_.back() + 2;
    open_.pop_back();
    for (int i = 0; i < 4; ++i)
        bytes_[at + i] = static_cast<uint8_t>(length >> (8 * i));
}

void ChunkWriter::Empty(uint16_t id)
{
    Begin(id);
    End();
}

void ChunkWriter::U8(uint8_t value)
{
    bytes_.push_back(value);
}

// Low byte first, so 0x3D3E goes out as 3E 3D whatever the machine's own byte order; U32 and Float
// build on this.
void ChunkWriter::U16(uint16_t value)
{
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
}

void ChunkWriter::U32(uint32_t value)
{
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
}

void ChunkWriter::Float(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void ChunkWriter::Floats(std::initializer_list<float> values)
{
    for (float value : values)
        Float(value);
}

void ChunkWriter::Vector(const Vec3& value)
{
    Floats({value[0], value[1], value[2]});
}

void ChunkWriter::Name(const std::string& text)
{
    Raw(text.c_str(), text.size() + 1);
}

void ChunkWriter::Raw(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
}

namespace {

// Sub-chunks of a material, one for each of Material3DS::maps' slots.
constexpr uint16_t kMapChunks[kMapCount3DS] = {0xA200, 0xA33A, 0xA210, 0xA230, 0xA204, 0xA33C, 0xA33D, 0xA220};

// Node chunks by NodeKind3DS; a dummy is an object node with the dummy name.
constexpr uint16_t kNodeChunks[] = {0xB002, 0xB002, 0xB003, 0xB005, 0xB007, 0xB004, 0xB006, 0xB001};
constexpr const char* kDummyName = "$$$DUMMY";

// Bit for bit, so that -0 and NaN payloads survive a round trip.
bool Same(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The reader's turn of the axes, undone: the model's (x, y, z) came from the
// file's (-x, z, -y).
Vec3 FileAxes(const float* p)
{
    // Model (1, 2, 3) goes out as (-1, -3, 2), which the reader turns back into (1, 2, 3).
    return {-p[0], -p[2], p[1]};
}

// Takes the colour as 0xRRGGBB and ignores the top byte. Lights put this chunk straight inside
// their own, while WriteColour adds an outer chunk that says which colour it is.
void WriteColourBytes(ChunkWriter& out, uint32_t colour)
{
    out.Begin(0x0011);
    out.U8(static_cast<uint8_t>(colour >> 16));
    out.U8(static_cast<uint8_t>(colour >> 8));
    out.U8(static_cast<uint8_t>(colour));
    out.End();
}

void WriteColour(ChunkWriter& out, uint16_t id, uint32_t colour)
{
    out.Begin(id);
    WriteColourBytes(out, colour);
    out.End();
}

// The reader keeps a percentage as a fraction; the file holds whole per cent.
void WritePercentage(ChunkWriter& out, uint16_t id, float fraction)
{
    // Rounding matters because a float seldom hits a whole per cent: 0.29f times 100 is just under
    // 29 and would be cut to 28.
    const double percent = std::round(static_cast<double>(fraction) * 100.0);
    out.Begin(id);
    out.Begin(0x0030);
    // The comparisons are false for NaN, so NaN, negative and too large values become 0 instead of
    // reaching the cast, which is undefined for them.
    out.U16(percent >= 0.0 && percent <= 65535.0 ? static_cast<uint16_t>(percent) : 0);
    out.End();
    out.End();
}

void WriteFloatChunk(ChunkWriter& out, uint16_t id, float value)
{
    out.Begin(id);
    out.Float(value);
    out.End();
}

void WriteNameChunk(ChunkWriter& out, uint16_t id, const char* name)
{
    out.Begin(id);
    out.Name(name);
    out.End();
}

bool SameMap(const TextureMap3DS& a, const TextureMap3DS& b)
{
    return a.tiling == b.tiling && a.fileName == b.fileName && Same(a.uScale, b.uScale) &&
           Same(a.vScale, b.vScale) && Same(a.uOffset, b.uOffset) && Same(a.vOffset, b.vOffset) &&
           Same(a.rotation, b.rotation) && Same(a.blur, b.blur);
}

void WriteTextureMap(ChunkWriter& out, uint16_t id, const TextureMap3DS& map)
{
    out.Begin(id);
    WriteNameChunk(out, 0xA300, map.fileName);
    out.Begin(0xA351);
    out.U16(static_cast<uint16_t>(map.tiling));
    out.End();
    WriteFloatChunk(out, 0xA353, map.blur);
    WriteFloatChunk(out, 0xA354, map.uScale);
    WriteFloatChunk(out, 0xA356, map.vScale);
    WriteFloatChunk(out, 0xA358, map.uOffset);
    WriteFloatChunk(out, 0xA35A, map.vOffset);
    WriteFloatChunk(out, 0xA35C, map.rotation);
    out.End();
}

// A reader keeps a material's maps from the material before unless the file
// states them again, so a slot is written whenever it differs from what the
// reader would carry over.
void WriteMaterial(ChunkWriter& out, const Material3DS& material, TextureMap3DS (&carried)[kMapCount3DS])
{
    out.Begin(0xAFFF);
    WriteNameChunk(out, 0xA000, material.name);
    WriteColour(out, 0xA010, material.ambient);
    WriteColour(out, 0xA020, material.diffuse);
    WriteColour(out, 0xA030, material.specular);
    WritePercentage(out, 0xA040, material.shininess);
    WritePercentage(out, 0xA050, material.transparency);
    out.Begin(0xA100);
    out.U16(static_cast<uint16_t>(material.shading));
    out.End();
    // For these three switches the chunk's presence is the value; off is stated by leaving it out.
    if (material.twoSided)
        out.Empty(0xA081);
    if (material.additive)
        out.Empty(0xA083);
    if (material.wire)
        out.Empty(0xA085);
    // If one material has a map in a slot and the next leaves it empty, the empty map is still
    // written, or the first one's map would show up on both.
    for (int slot = 0; slot < kMapCount3DS; ++slot) {
        if (SameMap(material.maps[slot], carried[slot]))
            continue;
        WriteTextureMap(out, kMapChunks[slot], material.maps[slot]);
        // Keeps the array in step with the reader for the next material, so materials must pass
        // through here in file order.
        carried[slot] = material.maps[slot];
    }
    out.End();
}

// Tests just the nine entries WriteVertices multiplies by. Minus zero counts as zero here.
bool IsLinearIdentity(const float* m)
{
    return m[0] == 1.0f && m[1] == 0.0f && m[2] == 0.0f && m[4] == 0.0f && m[5] == 1.0f && m[6] == 0.0f &&
           m[8] == 0.0f && m[9] == 0.0f && m[10] == 1.0f;
}

bool IsIdentity(const float* m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

void WriteVertices(ChunkWriter& out, const Object3DS& object)
{
    // The model keeps vertices in the mesh's own space; the file holds them
    // placed in the world by the mesh's matrix.
    const float* m = object.matrix;
    // Skipping the product is more than a saving: even with an identity matrix, adding the zero
    // terms could turn a coordinate of -0 into +0.
    const bool identity = IsLinearIdentity(m);
    out.Begin(0x4110);
    out.U16(static_cast<uint16_t>(object.vertices.size()));
    out.Reserve(object.vertices.size() * 12);
    for (const Vertex3DS& vertex : object.vertices) {
        const float* p = vertex.position;
        if (identity) {
            out.Vector(FileAxes(p));
            continue;
        }
        const float world[3] = {
            p[0] * m[0] + p[1] * m[4] + p[2] * m[8],
            p[0] * m[1] + p[1] * m[5] + p[2] * m[9],
            p[0] * m[2] + p[1] * m[6] + p[2] * m[10],
        };
        out.Vector(FileAxes(world));
    }
    out.End();
}

void WriteMapping(ChunkWriter& out, const Object3DS& object)
{
    // A mesh whose every (u, v) is zero reads the same without them.
    const bool mapped = std::any_of(object.vertices.begin(), object.vertices.end(),
                                    [](const Vertex3DS& vertex) { return vertex.u != 0.0f || vertex.v != 0.0f; });
    if (!mapped)
        return;
    out.Begin(0x4140);
    out.U16(static_cast<uint16_t>(object.vertices.size()));
    out.Reserve(object.vertices.size() * 8);
    // Undoes the reader's flip of v, the same one FileVertex applies: 0.25 in the file is -0.25 in
    // the model.
    for (const Vertex3DS& vertex : object.vertices)
        out.Floats({vertex.u, -vertex.v});
    out.End();
}

void WriteMeshMatrix(ChunkWriter& out, const float* s)
{
    // The reader's layout of the file's column-by-column matrix, undone:
    // m[i][r] is the file's float 3r + i.
    float m[3][4];
    if (IsIdentity(s)) {
        // Written with plain zeros, however the signs of the model's came out.
        static const float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        out.Begin(0x4160);
        for (float value : kIdentity)
            out.Float(value);
        out.End();
        return;
    }
    // Model x and z point against their file axes and y does not, so an entry changes sign when
    // just one of its row and column is flipped: s[1] joins x and y and is negated, s[2] joins x
    // and z and is not. The fourth column, s[3], s[7] and s[11], flips with its row alone.
    m[0][0] = s[0], m[0][2] = -s[1], m[0][1] = s[2], m[0][3] = -s[3];
    m[2][0] = -s[4], m[2][2] = s[5], m[2][1] = -s[6], m[2][3] = s[7];
    m[1][0] = s[8], m[1][2] = -s[9], m[1][1] = s[10], m[1][3] = -s[11];
    out.Begin(0x4160);
    // Column by column, three floats each; the last three come from s[3], s[11] and s[7].
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 3; ++i)
            out.Float(m[i][r]);
    out.End();
}

void WriteFaces(ChunkWriter& out, const Object3DS& object, const std::vector<Material3DS>& materials)
{
    out.Begin(0x4120);
    out.U16(static_cast<uint16_t>(object.faces.size()));
    out.Reserve(object.faces.size() * 8);
    for (const Face3DS& face : object.faces) {
        // The file winds the other way round from the model.
        out.U16(face.c);
        out.U16(face.b);
        out.U16(face.a);
        out.U16(face.flags);
    }
    // The groups and the smoothing list nest inside the face chunk, which is why it closes last. A
    // face whose material index matches no material, such as -1, joins no group.
    for (size_t material = 0; material < materials.size(); ++material) {
        std::vector<uint16_t> group;
        for (size_t i = 0; i < object.faces.size(); ++i)
            if (object.faces[i].material == static_cast<int32_t>(material))
                group.push_back(static_cast<uint16_t>(i));
        if (group.empty())
            continue;
        out.Begin(0x4130);
        out.Name(materials[material].name.c_str());
        out.U16(static_cast<uint16_t>(group.size()));
        for (uint16_t face : group)
            out.U16(face);
        out.End();
    }
    const bool smoothed = std::any_of(object.faces.begin(), object.faces.end(),
                                      [](const Face3DS& face) { return face.smoothing != 0; });
    if (smoothed) {
        out.Begin(0x4150);
        for (const Face3DS& face : object.faces)
            out.U32(face.smoothing);
        out.End();
    }
    out.End();
}

void WriteObject(ChunkWriter& out, const Object3DS& object, const std::vector<Material3DS>& materials)
{
    // Counts and face indices are 16 bits wide in the file, so 65,536 faces would go out as 0. The
    // check has to come before the casts in the functions called below.
    if (object.vertices.size() > 0xFFFF || object.faces.size() > 0xFFFF)
        throw std::length_error("3DS mesh \"" + std::string(object.name.c_str()) +
                                "\" has more than 65,535 vertices or faces");
    out.Begin(0x4000);
    out.Name(object.name.c_str());
    out.Begin(0x4100);
    WriteVertices(out, object);
    WriteMapping(out, object);
    WriteMeshMatrix(out, object.matrix);
    WriteFaces(out, object, materials);
    out.End();
    out.End();
}

void WriteLight(ChunkWriter& out, const Light3DS& light)
{
    out.Begin(0x4000);
    out.Name(light.name.c_str());
    out.Begin(0x4600);
    out.Vector(FileAxes(light.position));
    WriteColourBytes(out, light.colour);
    if (light.spotlight) {
        out.Begin(0x4610);
        out.Vector(FileAxes(light.target));
        out.Floats({light.hotspot, light.falloff});
        out.End();
    }
    // The reverse of a material's switches: the chunk is present when the light is off.
    if (!light.on)
        out.Empty(0x4620);
    // A reader carries these over from the light before; stating them
    // always keeps every light its own.
    WriteFloatChunk(out, 0x4656, light.roll);
    WriteFloatChunk(out, 0x4659, light.innerRange);
    WriteFloatChunk(out, 0x465A, light.outerRange);
    WriteFloatChunk(out, 0x465B, light.multiplier);
    out.End();
    out.End();
}

void WriteCamera(ChunkWriter& out, const Camera3DS& camera)
{
    out.Begin(0x4000);
    out.Name(camera.name.c_str());
    out.Begin(0x4700);
    out.Vector(FileAxes(camera.position));
    out.Vector(FileAxes(camera.target));
    out.Floats({camera.bank, camera.lens});
    out.Begin(0x4720);
    out.Floats({camera.near, camera.far});
    out.End();
    out.End();
    out.End();
}

// The flag bits say which floats follow, bit 0 for tension up to bit 4 for easeFrom: a key that
// changes only bias has flags 4 and one float.
void WriteKeyHeader(ChunkWriter& out, const KeyHeader3DS& key)
{
    // Only what differs from a key without spline values is stated.
    const float values[5] = {key.tension, key.continuity, key.bias, key.easeTo, key.easeFrom};
    const KeyHeader3DS plain;
    const float defaults[5] = {plain.tension, plain.continuity, plain.bias, plain.easeTo, plain.easeFrom};
    uint16_t flags = 0;
    for (int bit = 0; bit < 5; ++bit)
        if (!Same(values[bit], defaults[bit]))
            flags = static_cast<uint16_t>(flags | (1u << bit));
    out.U32(static_cast<uint32_t>(key.frame));
    out.U16(flags);
    for (int bit = 0; bit < 5; ++bit)
        if (flags & (1u << bit))
            out.Float(values[bit]);
}

// An empty track writes no chunk at all. The shared header of a key comes first, then what
// writeValue adds; it is called once per key in order, which WriteRotationTrack relies on.
template <class Key, class WriteValue>
void WriteTrack(ChunkWriter& out, uint16_t id, const std::vector<Key>& keys, WriteValue writeValue)
{
    if (keys.empty())
        return;
    out.Begin(id);
    // Flags, eight unused bytes, the key count.
    out.U16(0);
    out.U32(0);
    out.U32(0);
    out.U32(static_cast<uint32_t>(keys.size()));
    for (const Key& key : keys) {
        WriteKeyHeader(out, key.header);
        writeValue(key);
    }
    out.End();
}

// The model keeps each key's rotation from frame 0; the file holds each
// key's turn from the key before, as an angle about an axis.
void WriteRotationTrack(ChunkWriter& out, const std::vector<RotationKey3DS>& keys)
{
    // Starts from no turn, so the first key states its full rotation. Keys at 90 and then 135
    // degrees about one axis go out as turns of 90 and 45.
    float px = 0.0f, py = 0.0f, pz = 0.0f, pw = 1.0f;
    WriteTrack(out, 0xB021, keys, [&](const RotationKey3DS& key) {
        const float* q = key.rotation;
        // q times the inverse of the previous rotation.
        const float x = pw * q[0] - q[3] * px - (q[1] * pz - q[2] * py);
        const float y = pw * q[1] - q[3] * py - (q[2] * px - q[0] * pz);
        const float z = pw * q[2] - q[3] * pz - (q[0] * py - q[1] * px);
        const float w = q[3] * pw + (q[0] * px + q[1] * py + q[2] * pz);
        const float length = std::sqrt(x * x + y * y + z * z);
        // Without a turn there is no axis to work out, so four zeros are written; a NaN or
        // infinite length goes the same way.
        if (length > 0.0f && std::isfinite(length)) {
            // length and w stand in the ratio of the sine and cosine of half the angle, so atan2
            // needs no unit quaternion.
            out.Float(2.0f * std::atan2(length, w));
            out.Floats({-x / length, -z / length, y / length});
        } else {
            out.Floats({0.0f, 0.0f, 0.0f, 0.0f});
        }
        // Takes the key's own rotation, not the turn just written, so rounding does not build up
        // along the track.
        px = q[0], py = q[1], pz = q[2], pw = q[3];
    });
}

// The byte a reader makes of the written float (it truncates x * 255).
float ColourFloat(uint32_t colour, int shift)
{
    // Aiming at the middle of the step keeps rounding from dropping a level: 200 becomes 200.5 /
    // 255, and times 255 that truncates to 200. For 255 the float is slightly above 1.
    return (static_cast<float>((colour >> shift) & 0xFF) + 0.5f) / 255.0f;
}

void WriteNode(ChunkWriter& out, const Node3DS& node)
{
    // Guards the table lookup: a kind outside it is written with the dummy's chunk id.
    const bool known = node.kind >= 0 && node.kind < static_cast<int32_t>(std::size(kNodeChunks));
    out.Begin(kNodeChunks[known ? node.kind : kNodeDummy]);
    out.Begin(0xB030);
    out.U16(static_cast<uint16_t>(node.id));
    out.End();
    out.Begin(0xB010);
    out.Name(node.kind == kNodeDummy ? kDummyName : node.name.c_str());
    out.U16(0);
    out.U16(0);
    // A parent of -1 goes out as 65535.
    out.U16(static_cast<uint16_t>(node.parent));
    out.End();
    out.Begin(0xB013);
    out.Vector(FileAxes(node.pivot));
    out.End();
    WriteTrack(out, 0xB020, node.position, [&](const VectorKey3DS& key) { out.Vector(FileAxes(key.value)); });
    WriteRotationTrack(out, node.rotation);
    // Scale factors have no direction, so y and z trade places without a change of sign: (1, 2, 3)
    // becomes (1, 3, 2).
    WriteTrack(out, 0xB022, node.scale, [&](const VectorKey3DS& key) {
        out.Floats({key.value[0], key.value[2], key.value[1]});
    });
    WriteTrack(out, 0xB023, node.fov, [&](const FloatKey3DS& key) { out.Float(key.value); });
    WriteTrack(out, 0xB024, node.roll, [&](const FloatKey3DS& key) { out.Float(key.value); });
    WriteTrack(out, 0xB025, node.colour, [&](const ColourKey3DS& key) {
        out.Floats({ColourFloat(key.colour, 16), ColourFloat(key.colour, 8), ColourFloat(key.colour, 0)});
    });
    WriteTrack(out, 0xB026, node.morph, [&](const MorphKey3DS& key) { out.Name(key.name.c_str()); });
    out.End();
}

// The editor's named objects in the order of their index, which a reader
// gives them by their place in the file.
void WriteNamedObjects(ChunkWriter& out, const Scene3DS& scene)
{
    struct Named {
        int16_t index;
        int kind; // 0 mesh, 1 light, 2 camera
        size_t at;
    };
    std::vector<Named> named;
    for (size_t i = 0; i < scene.objects.size(); ++i)
        named.push_back({scene.objects[i].index, 0, i});
    for (size_t i = 0; i < scene.lights.size(); ++i)
        named.push_back({scene.lights[i].index, 1, i});
    for (size_t i = 0; i < scene.cameras.size(); ++i)
        named.push_back({scene.cameras[i].index, 2, i});
    // A mesh with index 2, a light with 0 and a camera with 1 come out as light, camera, mesh.
    // Equal indices keep meshes before lights before cameras.
    std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.index < b.index; });
    for (const Named& entry : named) {
        if (entry.kind == 0)
            WriteObject(out, scene.objects[entry.at], scene.materials);
        else if (entry.kind == 1)
            WriteLight(out, scene.lights[entry.at]);
        else
            WriteCamera(out, scene.cameras[entry.at]);
    }
}

} // namespace

// The inverse of FileAxes: file (1, 2, 3) is stored as (-1, 3, -2), which WriteVertices turns back
// when the mesh's matrix is the identity.
Vertex3DS FileVertex(float x, float y, float z, float u, float v)
{
    Vertex3DS vertex;
    vertex.position[0] = -x;
    vertex.position[1] = z;
    vertex.position[2] = -y;
    vertex.u = u;
    vertex.v = -v;
    return vertex;
}

// Swapping the first and last corner matches the swap in WriteFaces, so the file ends up with a,
// b, c as given. Material and smoothing keep their defaults until the caller sets them.
Face3DS FileFace(uint16_t a, uint16_t b, uint16_t c, uint16_t flags)
{
    Face3DS face;
    face.a = c;
    face.b = b;
    face.c = a;
    face.flags = flags;
    return face;
}

std::vector<uint8_t> WriteScene(const Scene3DS& scene)
{
    ChunkWriter out;
    out.Begin(0x4D4D);
    out.Begin(0x0002);
    out.U32(3);
    out.End();

    out.Begin(0x3D3D);
    out.Begin(0x3D3E);
    out.U32(3);
    out.End();
    // Shared by all the materials and filled with default maps, so the first material states only
    // the slots that differ from those.
    TextureMap3DS carried[kMapCount3DS];
    for (const Material3DS& material : scene.materials)
        WriteMaterial(out, material, carried);
    WriteFloatChunk(out, 0x0100, 1.0f);
    WriteNamedObjects(out, scene);
    out.End();

    if (!scene.nodes.empty()) {
        out.Begin(0xB000);
        out.Begin(0xB00A);
        out.U16(5);
        out.Name("quillomere");
        out.U32(100);
        out.End();
        out.Begin(0xB008);
        out.U32(0);
        out.U32(100);
        out.End();
        out.Begin(0xB009);
        out.U32(0);
        out.End();
        for (const Node3DS& node : scene.nodes)
            WriteNode(out, node);
        out.End();
    }
    out.End();
    return out.Bytes();
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The file is closed even after a short write, and the close is checked too, since buffered
    // bytes may fail only then. A failure can leave a partial file behind.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace model3ds
