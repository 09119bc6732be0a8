/*
 * Turns the plain structs of a model into the bytes of a 3DS file, chunk by chunk, through one
 * ChunkWriter passed by reference. Chunks nest by matching Begin and End calls, so each function
 * here closes what it opens and leaves the writer at the level where it found it. WriteModel
 * drives the part writers in file order, and tests can call those same writers inside chunks they
 * open themselves. Values go out as given, with no change of axes and no checks, so a description
 * can also state things a sound file would not.
 */
#include "FileModel3DS.h"

namespace file3ds {

namespace {

void WriteColour(ChunkWriter& out, uint16_t id, const Rgb& colour)
{
    out.Begin(id);
    out.Begin(0x0011);
    out.U8(colour.r);
    out.U8(colour.g);
    out.U8(colour.b);
    out.End();
    out.End();
}

// The percentage is a whole number and is not scaled: 50 goes out as 50, not as a fraction.
void WritePercentage(ChunkWriter& out, uint16_t id, uint16_t percent)
{
    out.Begin(id);
    out.Begin(0x0030);
    out.U16(percent);
    out.End();
    out.End();
}

void WriteFloatChunk(ChunkWriter& out, uint16_t id, float value)
{
    out.Begin(id);
    out.Float(value);
    out.End();
}

void WriteTextureMap(ChunkWriter& out, const TextureMap& map)
{
    out.Begin(map.chunk);
    out.Begin(0xA300);
    out.Name(map.fileName);
    out.End();
    out.Begin(0xA351);
    out.U16(map.tiling);
    out.End();
    WriteFloatChunk(out, 0xA353, map.blur);
    WriteFloatChunk(out, 0xA354, map.uScale);
    WriteFloatChunk(out, 0xA356, map.vScale);
    WriteFloatChunk(out, 0xA358, map.uOffset);
    WriteFloatChunk(out, 0xA35A, map.vOffset);
    WriteFloatChunk(out, 0xA35C, map.rotation);
    out.End();
}

// A key is its header followed by what writeValue adds, with no length of its own, so writeValue
// must write exactly the value's fields, to the same writer.
template <class Key, class WriteValue>
void WriteTrack(ChunkWriter& out, uint16_t id, const std::vector<Key>& keys, WriteValue writeValue)
{
    // A track without keys gets no chunk at all, rather than one with a count of zero.
    if (keys.empty())
        return;
    out.Begin(id);
    WriteTrackHeader(out, static_cast<uint32_t>(keys.size()));
    for (const Key& key : keys) {
        WriteKeyHeader(out, key.header);
        writeValue(key);
    }
    out.End();
}

} // namespace

void WriteMaterial(ChunkWriter& out, const Material& material)
{
    out.Begin(0xAFFF);
    out.Begin(0xA000);
    out.Name(material.name);
    out.End();
    WriteColour(out, 0xA010, material.ambient);
    WriteColour(out, 0xA020, material.diffuse);
    WriteColour(out, 0xA030, material.specular);
    WritePercentage(out, 0xA040, material.shininess);
    WritePercentage(out, 0xA050, material.transparency);
    out.Begin(0xA100);
    out.U16(material.shading);
    out.End();
    // These settings have no value field: the presence of the empty chunk means true, its absence
    // false.
    if (material.twoSided)
        out.Empty(0xA081);
    if (material.additive)
        out.Empty(0xA083);
    if (material.wire)
        out.Empty(0xA085);
    for (const TextureMap& map : material.maps)
        WriteTextureMap(out, map);
    out.End();
}

void WriteMesh(ChunkWriter& out, const Mesh& mesh)
{
    out.Begin(0x4000);
    out.Name(mesh.name);
    out.Begin(0x4100);

    out.Begin(0x4110);
    // The count field has 16 bits, so at most 65535 vertices can be described; the same limit
    // holds for the mapping, face and group lists below.
    out.U16(static_cast<uint16_t>(mesh.vertices.size()));
    for (const Vec3& vertex : mesh.vertices)
        out.Vector(vertex);
    out.End();

    if (!mesh.mapping.empty()) {
        out.Begin(0x4140);
        out.U16(static_cast<uint16_t>(mesh.mapping.size()));
        for (const auto& uv : mesh.mapping)
            out.Floats({uv[0], uv[1]});
        out.End();
    }

    out.Begin(0x4160);
    for (float value : mesh.matrix)
        out.Float(value);
    out.End();

    out.Begin(0x4120);
    out.U16(static_cast<uint16_t>(mesh.faces.size()));
    for (const Face& face : mesh.faces) {
        out.U16(face.a);
        out.U16(face.b);
        out.U16(face.c);
        out.U16(face.flags);
    }
    // Groups and smoothing are sub-chunks of the face chunk, placed straight after its list, so
    // they must be written before 0x4120 is closed.
    for (const MaterialGroup& group : mesh.groups) {
        out.Begin(0x4130);
        out.Name(group.material);
        out.U16(static_cast<uint16_t>(group.faces.size()));
        for (uint16_t face : group.faces)
            out.U16(face);
        out.End();
    }
    // No count goes with these values; they run to the end of the chunk. Two faces with one value
    // each take 8 bytes after the header.
    if (!mesh.smoothing.empty()) {
        out.Begin(0x4150);
        for (uint32_t groups : mesh.smoothing)
            out.U32(groups);
        out.End();
    }
    out.End();

    out.End();
    out.End();
}

void WriteLight(ChunkWriter& out, const Light& light)
{
    out.Begin(0x4000);
    out.Name(light.name);
    out.Begin(0x4600);
    out.Vector(light.position);
    // A light holds its byte colour directly, without the enclosing property chunk that
    // WriteColour would add.
    out.Begin(0x0011);
    out.U8(light.colour.r);
    out.U8(light.colour.g);
    out.U8(light.colour.b);
    out.End();
    // Target, hotspot and falloff reach the file just for a spotlight; for other lights they are
    // dropped.
    if (light.spotlight) {
        out.Begin(0x4610);
        out.Vector(light.target);
        out.Floats({light.hotspot, light.falloff});
        out.End();
    }
    if (light.off)
        out.Empty(0x4620);
    WriteFloatChunk(out, 0x4659, light.innerRange);
    WriteFloatChunk(out, 0x465A, light.outerRange);
    WriteFloatChunk(out, 0x465B, light.multiplier);
    out.End();
    out.End();
}

void WriteCamera(ChunkWriter& out, const Camera& camera)
{
    out.Begin(0x4000);
    out.Name(camera.name);
    out.Begin(0x4700);
    out.Vector(camera.position);
    out.Vector(camera.target);
    out.Floats({camera.bank, camera.lens});
    out.Begin(0x4720);
    out.Floats({camera.near, camera.far});
    out.End();
    out.End();
    out.End();
}

// Flags and spline are not compared, so a test can set five flag bits and supply no floats, to
// describe a key that promises more than it holds.
void WriteKeyHeader(ChunkWriter& out, const KeyHeader& header)
{
    out.U32(header.frame);
    out.U16(header.flags);
    for (float value : header.spline)
        out.Float(value);
}

// The header takes 2 + 8 + 4 = 14 bytes, and keyCount is written as claimed, whatever number of
// keys the caller then adds.
void WriteTrackHeader(ChunkWriter& out, uint32_t keyCount)
{
    out.U16(0);
    out.U32(0);
    out.U32(0);
    out.U32(keyCount);
}

void WriteNode(ChunkWriter& out, const Node& node)
{
    out.Begin(node.chunk);
    out.Begin(0xB030);
    out.U16(node.id);
    out.End();
    out.Begin(0xB010);
    out.Name(node.name);
    out.U16(0);
    out.U16(0);
    out.U16(node.parent);
    out.End();
    if (!node.instance.empty()) {
        out.Begin(0xB011);
        out.Name(node.instance);
        out.End();
    }
    out.Begin(0xB013);
    out.Vector(node.pivot);
    out.End();
    WriteTrack(out, 0xB020, node.position, [&](const VectorKey& key) { out.Vector(key.value); });
    WriteTrack(out, 0xB021, node.rotation, [&](const RotationKey& key) {
        out.Float(key.angle);
        out.Vector(key.axis);
    });
    WriteTrack(out, 0xB022, node.scale, [&](const VectorKey& key) { out.Vector(key.value); });
    WriteTrack(out, 0xB023, node.fov, [&](const FloatKey& key) { out.Float(key.value); });
    WriteTrack(out, 0xB024, node.roll, [&](const FloatKey& key) { out.Float(key.value); });
    WriteTrack(out, 0xB025, node.colour, [&](const ColourKey& key) { out.Vector(key.colour); });
    WriteTrack(out, 0xB026, node.morph, [&](const MorphKey& key) { out.Name(key.name); });
    out.End();
}

std::vector<uint8_t> WriteModel(const Model& model)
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
    for (const Material& material : model.materials)
        WriteMaterial(out, material);
    WriteFloatChunk(out, 0x0100, 1.0f);
    // Meshes, lights and cameras all become 0x4000 chunks, which the reader numbers from 0 in file
    // order, so one mesh before a light gives the light index 1.
    for (const Mesh& mesh : model.meshes)
        WriteMesh(out, mesh);
    for (const Light& light : model.lights)
        WriteLight(out, light);
    for (const Camera& camera : model.cameras)
        WriteCamera(out, camera);
    out.End();

    if (!model.nodes.empty()) {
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
        for (const Node& node : model.nodes)
            WriteNode(out, node);
        out.End();
    }
    out.End();
    return out.Bytes();
}

} // namespace file3ds
