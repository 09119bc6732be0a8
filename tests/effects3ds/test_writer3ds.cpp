// The writer against the reader: a scene written and read back is the scene
// that was written, and the shapes we ship, read and written back, are the
// very bytes in the package.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SceneFixtures.h"
#include "reride/Package.h"

using namespace file3ds;
using qmtest::ReadScene;

namespace {

// Tests the writer by comparison with the reader. RichModel becomes a file through WriteModel and
// is read into a scene; model3ds::WriteScene writes that scene, and a second read must give the
// same one. ExpectSameParts walks two lists and hands each pair to the matching helper, and
// ExpectSameNode passes its key lists to ExpectSameTrack in the same way. Shapes from the package
// are compared as bytes instead, and the last test checks the limits on counts.
KeyHeader Spline(uint32_t frame)
{
    // Tension and ease from: bits 0 and 4.
    return {frame, 0x11, {0.5f, 10.0f}};
}

// Every part the reader keeps, with the values a reader carries from one
// chunk to the next set differently from one part to the next.
Model RichModel()
{
    Model model;
    Material chrome;
    chrome.name = "chrome";
    chrome.ambient = {10, 20, 30};
    chrome.diffuse = {40, 50, 60};
    chrome.specular = {70, 80, 90};
    chrome.shininess = 45;
    chrome.transparency = 20;
    chrome.twoSided = true;
    chrome.additive = true;
    TextureMap texture;
    texture.fileName = "chrome.png";
    texture.tiling = 2;
    texture.uScale = 3.0f;
    texture.vOffset = 0.25f;
    texture.rotation = 30.0f;
    TextureMap bump;
    bump.chunk = 0xA230;
    bump.fileName = "bumps.png";
    chrome.maps = {texture, bump};
    Material matte;
    matte.name = "matte";
    matte.diffuse = {1, 2, 3};
    matte.wire = true;
    TextureMap glow;
    glow.chunk = 0xA33D;
    glow.fileName = "glow.png";
    // The reader leaves earlier maps in place, so matte is read with chrome's two maps as well as
    // this one, and the writer has to bring all three back.
    matte.maps = {glow};
    model.materials = {chrome, matte};

    Mesh placed;
    placed.name = "placed";
    placed.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, 0, 2}};
    placed.faces = {{0, 1, 2, 3}, {0, 2, 3, 5}};
    placed.mapping = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
    placed.smoothing = {1, 6};
    placed.groups = {{"matte", {1}}};
    // Turned a quarter round z, stretched along x and moved.
    placed.matrix = {0, 2, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
    Mesh plain = qmtest::LineMesh("plain", 3, {{0, 1, 2, 7}});
    model.meshes = {placed, plain};

    Light spot;
    spot.name = "spot";
    spot.position = {1, 2, 3};
    spot.colour = {255, 128, 0};
    spot.spotlight = true;
    spot.target = {4, 5, 6};
    spot.hotspot = 20.0f;
    spot.falloff = 40.0f;
    spot.multiplier = 2.0f;
    spot.innerRange = 10.0f;
    spot.outerRange = 100.0f;
    Light lamp;
    // Follows a spotlight that sets colour, ranges, multiplier and hotspot, the values the reader
    // keeps from one light to the next. Whatever the lamp is read with, the writer must reproduce.
    lamp.name = "lamp";
    lamp.position = {-3, 0, 1};
    lamp.off = true;
    model.lights = {spot, lamp};

    Camera eye;
    eye.name = "eye";
    eye.position = {0, -10, 5};
    eye.bank = 15.0f;
    eye.lens = 50.0f;
    model.cameras = {eye};

    Node box;
    box.id = 0;
    box.name = "placed";
    box.pivot = {1, 2, 3};
    // The two keys have different headers: the first has flags of 0x11 and two values, one for
    // each set bit, while the second has neither.
    box.position = {{Spline(0), {1, 2, 3}}, {{20, 0, {}}, {4, 5, 6}}};
    // The middle key turns about (1, 1, 0), which is not of unit length, and the last has an angle
    // of zero, for which a rotation holds no axis. Both are edge cases for a writer that has to
    // get angle and axis back.
    box.rotation = {{{0, 0, {}}, 0.5f, {0, 0, 1}}, {Spline(10), 1.0f, {1, 1, 0}}, {{30, 0, {}}, 0.0f, {0, 0, 1}}};
    box.scale = {{{0, 0, {}}, {1, 2, 3}}};
    box.morph = {{{0, 0, {}}, "plain"}};
    Node dummy;
    dummy.id = 1;
    dummy.name = "$$$DUMMY";
    // Refers to the box by its id, which gives the scene a parent link to compare.
    dummy.parent = 0;
    Node camera;
    // The chunk decides the kind of node. Field of view and roll keys go with this one, while the
    // light below has colour keys.
    camera.chunk = 0xB003;
    camera.id = 2;
    camera.name = "eye";
    camera.fov = {{{0, 0, {}}, 45.0f}};
    camera.roll = {{Spline(5), 3.0f}};
    Node light;
    light.chunk = 0xB005;
    light.id = 3;
    light.name = "lamp";
    light.colour = {{{0, 0, {}}, {1.0f, 0.5f, 0.0f}}, {{9, 0, {}}, {0.2f, 0.4f, 0.6f}}};
    model.nodes = {box, dummy, camera, light};
    return model;
}

// A tolerance of zero asks for equality, since EXPECT_NEAR accepts a difference no greater than
// the tolerance. Callers pass zero where reading and writing only swap and negate components or
// leave them alone.
void ExpectNear3(const float* got, const float* want, float tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << "element " << k;
}

void ExpectSameKey(const KeyHeader3DS& got, const KeyHeader3DS& want)
{
    EXPECT_EQ(got.frame, want.frame);
    EXPECT_EQ(got.tension, want.tension);
    EXPECT_EQ(got.continuity, want.continuity);
    EXPECT_EQ(got.bias, want.bias);
    EXPECT_EQ(got.easeTo, want.easeTo);
    EXPECT_EQ(got.easeFrom, want.easeFrom);
}

// Compares the headers here and leaves the value to compare, as it differs by key type. The size
// is asserted first because the loop indexes both lists by the length of got.
template <class Key, class Compare>
void ExpectSameTrack(const std::vector<Key>& got, const std::vector<Key>& want, Compare compare)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        ExpectSameKey(got[i].header, want[i].header);
        compare(got[i], want[i]);
    }
}

// Shininess and transparency are percentages in the file and fractions in the scene, yet they must
// match exactly: 45 read as 0.45 has to be written so that it reads as the same float again.
void ExpectSameMaterial(const Material3DS& got, const Material3DS& want)
{
    EXPECT_STREQ(got.name, want.name);
    EXPECT_EQ(got.shading, want.shading);
    EXPECT_EQ(got.ambient, want.ambient);
    EXPECT_EQ(got.diffuse, want.diffuse);
    EXPECT_EQ(got.specular, want.specular);
    EXPECT_EQ(got.shininess, want.shininess);
    EXPECT_EQ(got.transparency, want.transparency);
    EXPECT_EQ(got.twoSided, want.twoSided);
    EXPECT_EQ(got.additive, want.additive);
    EXPECT_EQ(got.wire, want.wire);
    // Every slot is compared, including the ones without a map.
    for (int slot = 0; slot < kMapCount3DS; ++slot) {
        SCOPED_TRACE("map " + std::to_string(slot));
        const TextureMap3DS& a = got.maps[slot];
        const TextureMap3DS& b = want.maps[slot];
        EXPECT_STREQ(a.fileName, b.fileName);
        EXPECT_EQ(a.tiling, b.tiling);
        EXPECT_EQ(a.uScale, b.uScale);
        EXPECT_EQ(a.vScale, b.vScale);
        EXPECT_EQ(a.uOffset, b.uOffset);
        EXPECT_EQ(a.vOffset, b.vOffset);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.blur, b.blur);
    }
}

void ExpectSameObject(const Object3DS& got, const Object3DS& want)
{
    EXPECT_STREQ(got.name, want.name);
    // The index counts named objects in the file, so equality here also means that the objects
    // were written in the same order.
    EXPECT_EQ(got.index, want.index);
    // The change of axes only moves and negates the matrix elements, so they are compared exactly,
    // unlike the vertices below.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(got.matrix[i], want.matrix[i]) << "matrix " << i;
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    for (size_t i = 0; i < got.vertices.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        // A placed mesh's vertices go through its matrix and back.
        ExpectNear3(got.vertices[i].position, want.vertices[i].position, 1e-5f);
        ExpectNear3(got.vertices[i].normal, want.vertices[i].normal, 1e-5f);
        EXPECT_EQ(got.vertices[i].u, want.vertices[i].u);
        EXPECT_EQ(got.vertices[i].v, want.vertices[i].v);
    }
    ASSERT_EQ(got.faces.size(), want.faces.size());
    for (size_t i = 0; i < got.faces.size(); ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        const Face3DS& a = got.faces[i];
        const Face3DS& b = want.faces[i];
        EXPECT_TRUE(a.a == b.a && a.b == b.b && a.c == b.c);
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.smoothing, b.smoothing);
        EXPECT_EQ(a.material, b.material);
    }
}

void ExpectSameLight(const Light3DS& got, const Light3DS& want)
{
    EXPECT_STREQ(got.name, want.name);
    EXPECT_EQ(got.index, want.index);
    ExpectNear3(got.position, want.position, 0.0f);
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.on, want.on);
    EXPECT_EQ(got.multiplier, want.multiplier);
    EXPECT_EQ(got.falloff, want.falloff);
    EXPECT_EQ(got.spotlight, want.spotlight);
    ExpectNear3(got.target, want.target, 0.0f);
    EXPECT_EQ(got.hotspot, want.hotspot);
    EXPECT_EQ(got.innerRange, want.innerRange);
    EXPECT_EQ(got.outerRange, want.outerRange);
    EXPECT_EQ(got.roll, want.roll);
}

void ExpectSameCamera(const Camera3DS& got, const Camera3DS& want)
{
    EXPECT_STREQ(got.name, want.name);
    EXPECT_EQ(got.index, want.index);
    ExpectNear3(got.position, want.position, 0.0f);
    ExpectNear3(got.target, want.target, 0.0f);
    EXPECT_EQ(got.bank, want.bank);
    EXPECT_EQ(got.lens, want.lens);
    EXPECT_EQ(got.near, want.near);
    EXPECT_EQ(got.far, want.far);
}

// Tracks a node does not have are compared too: two empty lists pass, and a key that appears on
// one side only fails on the size.
void ExpectSameNode(const Node3DS& got, const Node3DS& want)
{
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_STREQ(got.name, want.name);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.parent, want.parent);
    ExpectNear3(got.pivot, want.pivot, 0.0f);
    const auto sameVector = [](const VectorKey3DS& a, const VectorKey3DS& b) { ExpectNear3(a.value, b.value, 0.0f); };
    ExpectSameTrack(got.position, want.position, sameVector);
    ExpectSameTrack(got.scale, want.scale, sameVector);
    // Rotations go through an angle and an axis and back.
    ExpectSameTrack(got.rotation, want.rotation, [](const RotationKey3DS& a, const RotationKey3DS& b) {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(a.rotation[k], b.rotation[k], 1e-5f) << "element " << k;
    });
    const auto sameFloat = [](const FloatKey3DS& a, const FloatKey3DS& b) { EXPECT_EQ(a.value, b.value); };
    ExpectSameTrack(got.fov, want.fov, sameFloat);
    ExpectSameTrack(got.roll, want.roll, sameFloat);
    ExpectSameTrack(got.colour, want.colour,
                    [](const ColourKey3DS& a, const ColourKey3DS& b) { EXPECT_EQ(a.colour, b.colour); });
    ExpectSameTrack(got.morph, want.morph,
                    [](const MorphKey3DS& a, const MorphKey3DS& b) { EXPECT_STREQ(a.name, b.name); });
}

template <class Part, class Compare>
void ExpectSameParts(const char* what, const std::vector<Part>& got, const std::vector<Part>& want, Compare compare)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(i));
        compare(got[i], want[i]);
    }
}

// The first byte where two files differ, for a readable failure.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Where one list is the beginning of the other, the result is the shorter length: {1, 2}
    // against {1, 2, 3} gives 2. Equal lists give their full size.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

TEST(Writer3DS, SceneWrittenReadsBackAsTheSameScene)
{
    const auto read = ReadScene(WriteModel(RichModel()));
    // The fixture reaches every part, so nothing below compares empty lists.
    ASSERT_EQ(read->materials.size(), 2u);
    ASSERT_EQ(read->objects.size(), 2u);
    ASSERT_EQ(read->lights.size(), 2u);
    ASSERT_EQ(read->cameras.size(), 1u);
    ASSERT_EQ(read->nodes.size(), 4u);

    // The reference is the scene that was read, not RichModel itself, so defaults and carried
    // values that the reader added are part of what must survive.
    const std::vector<uint8_t> written = model3ds::WriteScene(*read);
    const auto again = ReadScene(written);
    ExpectSameParts("material", again->materials, read->materials, ExpectSameMaterial);
    ExpectSameParts("object", again->objects, read->objects, ExpectSameObject);
    ExpectSameParts("light", again->lights, read->lights, ExpectSameLight);
    ExpectSameParts("camera", again->cameras, read->cameras, ExpectSameCamera);
    ExpectSameParts("node", again->nodes, read->nodes, ExpectSameNode);
}

TEST(Writer3DS, ShippedShapesReadAndWriteBackByteForByte)
{
    std::string error;
    const auto package = reride::PackageArchive::Open(QM_RES_PAK, error);
    ASSERT_TRUE(package) << QM_RES_PAK << ": " << error;
    int shapes = 0;
    for (const std::string& member : package->ListMembers()) {
        // The size is tested first: for a shorter name, size() - 4 would wrap round to a huge
        // position and compare would throw.
        if (member.size() < 4 || member.compare(member.size() - 4, 4, ".3ds") != 0)
            continue;
        SCOPED_TRACE(member);
        ++shapes;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(package->ReadMember(member, bytes, error)) << error;
        const auto scene = ReadScene(bytes);
        ASSERT_FALSE(scene->objects.empty());
        const std::vector<uint8_t> written = model3ds::WriteScene(*scene);
        // This check alone would accept extra bytes at the end, since the difference is then found
        // at bytes.size(); the comparison of sizes after it rules that out.
        EXPECT_EQ(FirstDifference(written, bytes), bytes.size());
        EXPECT_EQ(written.size(), bytes.size());
    }
    // Without this, a package with no shapes would pass, as the loop would have checked nothing.
    EXPECT_GE(shapes, 3) << "the package holds no morph shapes";
}

// The file counts vertices and faces in 16 bits, so 65535 is the most a mesh can have. Each row
// goes one over in one of the two counts and keeps the other small.
TEST(Writer3DS, MeshBeyondTheFilesCountsIsRefused)
{
    const struct {
        size_t vertices;
        size_t faces;
    } rows[] = {{65536, 1}, {3, 65536}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.vertices);
        qmtest::ScenePtr scene(new Scene3DS());
        Object3DS object;
        object.name = "huge";
        object.vertices.resize(row.vertices);
        object.faces.resize(row.faces);
        scene->objects.push_back(object);
        EXPECT_THROW(model3ds::WriteScene(*scene), std::length_error);
    }
    // With both counts exactly at the limit, the mesh must still be written and read.
    qmtest::ScenePtr fits(new Scene3DS());
    Object3DS object;
    object.vertices.resize(65535);
    object.faces.resize(65535);
    fits->objects.push_back(object);
    EXPECT_EQ(ReadScene(model3ds::WriteScene(*fits))->objects.at(0).vertices.size(), 65535u);
}
