// The 3D Studio reader on well-formed files: what each part of the editor
// section becomes in the scene, and the state the reader carries from one
// chunk to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SceneFixtures.h"

using namespace file3ds;
using qmtest::EditorFile;
using qmtest::ExpectFloats;
using qmtest::ReadScene;

namespace {

// Checks how the reader turns the bytes of a 3DS editor section into a scene. Input comes from two
// sides: a Model passed through WriteModel, or chunks set down by hand with a ChunkWriter inside
// EditorFile, where the order or absence of a chunk is the point. ReadScene then gives the scene
// whose fields are checked. Chunks act on state the reader keeps, such as the current colour,
// percentage, maps and material name, so the order in which they are written decides the expected
// values.
Model RoundTripModel()
{
    Model model;
    Material chrome;
    chrome.name = "chrome";
    chrome.ambient = {10, 20, 30};
    chrome.diffuse = {40, 50, 60};
    chrome.specular = {70, 80, 90};
    chrome.shininess = 45;
    chrome.transparency = 20;
    chrome.shading = 0x0103;
    chrome.twoSided = true;
    chrome.additive = true;
    TextureMap texture;
    texture.fileName = "chrome.png";
    texture.tiling = 2;
    texture.uScale = 3.0f;
    texture.vScale = 4.0f;
    texture.uOffset = 0.5f;
    texture.vOffset = 0.25f;
    texture.rotation = 30.0f;
    texture.blur = 0.125f;
    TextureMap bump;
    bump.chunk = 0xA230;
    bump.fileName = "bumps.png";
    chrome.maps = {texture, bump};
    Material matte;
    matte.name = "matte";
    matte.diffuse = {1, 2, 3};
    matte.wire = true;
    model.materials = {chrome, matte};

    Mesh mesh;
    mesh.name = "cube";
    mesh.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, 0, 2}};
    mesh.faces = {{0, 1, 2, 3}, {0, 2, 3, 5}};
    mesh.mapping = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
    mesh.smoothing = {1, 6};
    // Only face 1 is in a group. Face 0 is in none and must read back with material 0.
    mesh.groups = {{"matte", {1}}};
    model.meshes = {mesh};

    Light lamp;
    lamp.name = "lamp";
    lamp.position = {1, 2, 3};
    lamp.colour = {255, 128, 0};
    lamp.spotlight = true;
    lamp.target = {4, 5, 6};
    lamp.hotspot = 20.0f;
    lamp.falloff = 40.0f;
    lamp.multiplier = 2.0f;
    lamp.innerRange = 10.0f;
    lamp.outerRange = 100.0f;
    model.lights = {lamp};

    Camera eye;
    eye.name = "eye";
    eye.position = {0, -10, 5};
    eye.target = {0, 0, 0};
    eye.bank = 15.0f;
    eye.lens = 50.0f;
    eye.near = 2.0f;
    eye.far = 500.0f;
    model.cameras = {eye};
    return model;
}

Material Named(const char* name)
{
    Material material;
    material.name = name;
    return material;
}

} // namespace

// File coordinates (x, y, z) come out as (-x, z, -y), so the vertex (1, 2, 3) becomes (-1, 3, -2).
// The same holds for the positions and targets of lights and cameras.
TEST(Reader3DS, WholeFileReadsBackInThePlayersAxes)
{
    const auto scene = ReadScene(WriteModel(RoundTripModel()));

    ASSERT_EQ(scene->materials.size(), 2u);
    const Material3DS& chrome = scene->materials[0];
    EXPECT_STREQ(chrome.name, "chrome");
    // Colours pack as alpha, red, green, blue with full alpha: 10, 20, 30 are 0x0A, 0x14, 0x1E.
    EXPECT_EQ(chrome.ambient, 0xFF0A141Eu);
    EXPECT_EQ(chrome.diffuse, 0xFF28323Cu);
    EXPECT_EQ(chrome.specular, 0xFF46505Au);
    // Percentages become fractions: 45 is read as 0.45 and 20 as 0.2.
    EXPECT_FLOAT_EQ(chrome.shininess, 0.45f);
    EXPECT_FLOAT_EQ(chrome.transparency, 0.2f);
    // The bit above the low byte is dropped: 0x0103 reads as 3.
    EXPECT_EQ(chrome.shading, 3);
    EXPECT_TRUE(chrome.twoSided);
    EXPECT_TRUE(chrome.additive);
    EXPECT_FALSE(chrome.wire);
    const TextureMap3DS& texture = chrome.maps[kMapTexture1];
    EXPECT_STREQ(texture.fileName, "chrome.png");
    EXPECT_EQ(texture.tiling, 2);
    EXPECT_FLOAT_EQ(texture.uScale, 3.0f);
    EXPECT_FLOAT_EQ(texture.vScale, 4.0f);
    EXPECT_FLOAT_EQ(texture.uOffset, 0.5f);
    EXPECT_FLOAT_EQ(texture.vOffset, 0.25f);
    EXPECT_FLOAT_EQ(texture.rotation, 30.0f);
    EXPECT_FLOAT_EQ(texture.blur, 0.125f);
    EXPECT_STREQ(chrome.maps[kMapBump].fileName, "bumps.png");

    const Material3DS& matte = scene->materials[1];
    EXPECT_STREQ(matte.name, "matte");
    EXPECT_EQ(matte.diffuse, 0xFF010203u);
    EXPECT_TRUE(matte.wire);
    EXPECT_FALSE(matte.twoSided);
    EXPECT_EQ(matte.shading, 3);

    ASSERT_EQ(scene->objects.size(), 1u);
    const Object3DS& cube = scene->objects[0];
    EXPECT_STREQ(cube.name, "cube");
    // Indices count the named objects in file order across kinds: the cube is 0, the lamp 1 and
    // the camera 2.
    EXPECT_EQ(cube.index, 0);
    ASSERT_EQ(cube.vertices.size(), 4u);
    const float positions[4][3] = {{-1, 3, -2}, {-4, 6, -5}, {-7, 9, -8}, {1, 2, 0}};
    // The v coordinate changes sign on reading while u stays as it is.
    const float uvs[4][2] = {{0.1f, -0.2f}, {0.3f, -0.4f}, {0.5f, -0.6f}, {0.7f, -0.8f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectFloats(cube.vertices[i].position, {positions[i][0], positions[i][1], positions[i][2]});
        EXPECT_FLOAT_EQ(cube.vertices[i].u, uvs[i][0]);
        EXPECT_FLOAT_EQ(cube.vertices[i].v, uvs[i][1]);
    }
    ASSERT_EQ(cube.faces.size(), 2u);
    const Face3DS& first = cube.faces[0];
    const Face3DS& second = cube.faces[1];
    // The corners come out in reverse order: the file's 0, 1, 2 reads as 2, 1, 0. The change of
    // axes mirrors the mesh, so without the reversal the faces would point the other way.
    EXPECT_EQ((std::vector<int>{first.a, first.b, first.c, first.flags}), (std::vector<int>{2, 1, 0, 3}));
    EXPECT_EQ((std::vector<int>{second.a, second.b, second.c, second.flags}), (std::vector<int>{3, 2, 0, 5}));
    EXPECT_EQ(first.smoothing, 1u);
    EXPECT_EQ(second.smoothing, 6u);
    EXPECT_EQ(first.material, 0);
    EXPECT_EQ(second.material, 1);

    ASSERT_EQ(scene->lights.size(), 1u);
    const Light3DS& lamp = scene->lights[0];
    EXPECT_STREQ(lamp.name, "lamp");
    EXPECT_EQ(lamp.index, 1);
    ExpectFloats(lamp.position, {-1, 3, -2});
    EXPECT_EQ(lamp.colour, 0xFFFF8000u);
    EXPECT_TRUE(lamp.on);
    EXPECT_TRUE(lamp.spotlight);
    ExpectFloats(lamp.target, {-4, 6, -5});
    EXPECT_FLOAT_EQ(lamp.hotspot, 20.0f);
    EXPECT_FLOAT_EQ(lamp.falloff, 40.0f);
    EXPECT_FLOAT_EQ(lamp.multiplier, 2.0f);
    EXPECT_FLOAT_EQ(lamp.innerRange, 10.0f);
    EXPECT_FLOAT_EQ(lamp.outerRange, 100.0f);

    ASSERT_EQ(scene->cameras.size(), 1u);
    const Camera3DS& eye = scene->cameras[0];
    EXPECT_STREQ(eye.name, "eye");
    EXPECT_EQ(eye.index, 2);
    ExpectFloats(eye.position, {0, 5, 10});
    ExpectFloats(eye.target, {0, 0, 0});
    EXPECT_FLOAT_EQ(eye.bank, 15.0f);
    EXPECT_FLOAT_EQ(eye.lens, 50.0f);
    EXPECT_FLOAT_EQ(eye.near, 2.0f);
    EXPECT_FLOAT_EQ(eye.far, 500.0f);
}

// Two complete files stand one after the other in the same buffer. The scene must hold the mesh of
// the first alone, so what follows the first top-level chunk is ignored.
TEST(Reader3DS, OnlyTheFirstTopLevelChunkIsRead)
{
    Model model;
    model.meshes = {qmtest::LineMesh("first", 3)};
    std::vector<uint8_t> bytes = WriteModel(model);
    model.meshes[0].name = "second";
    const std::vector<uint8_t> more = WriteModel(model);
    bytes.insert(bytes.end(), more.begin(), more.end());

    const auto scene = ReadScene(bytes);
    ASSERT_EQ(scene->objects.size(), 1u);
    EXPECT_STREQ(scene->objects[0].name, "first");
}

// Float components are scaled by 255, cut to an integer and reduced to its low byte. 2.0 gives
// 0x1FE, which leaves 0xFE or 254, and -255 ends in the byte 1. NaN and 1e30 fit no integer and
// must give 0.
TEST(Reader3DS, ColourChunksSetTheColourThatLaterChunksTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        uint16_t chunk;
        float red;
        uint8_t want;
    } rows[] = {
        {0x0010, 0.5f, 127}, // truncated, not rounded
        {0x0013, 1.0f, 255},
        {0x0010, 2.0f, 254}, // 510: the low eight bits
        {0x0010, -1.0f, 1},  // -255
        {0x0010, nan, 0},
        {0x0010, 1e30f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.red);
        // The colour stands outside the material; the material's ambient
        // chunk has no colour of its own and takes the current one.
        const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
            out.Begin(row.chunk);
            out.Floats({row.red, 0.0f, 1.0f});
            out.End();
            out.Begin(0xAFFF);
            out.Empty(0xA010);
            out.End();
        }));
        ASSERT_EQ(scene->materials.size(), 1u);
        EXPECT_EQ(scene->materials[0].ambient, 0xFF0000FFu | (uint32_t(row.want) << 16));
        // No diffuse chunk was present, so diffuse keeps its default of white and does not take
        // the current colour.
        EXPECT_EQ(scene->materials[0].diffuse, 0xFFFFFFFFu);
    }
}

// Chunk 0x0031 holds the percentage as a float, and 62.5 becomes 0.625. The value stays current
// after its parent chunk ends, so the empty 0xA050 that follows gives transparency the same
// number.
TEST(Reader3DS, PercentagesComeAsWholeNumbersOrFloats)
{
    const auto scene = ReadScene(EditorFile([](ChunkWriter& out) {
        out.Begin(0xAFFF);
        out.Begin(0xA040);
        out.Begin(0x0031);
        out.Float(62.5f);
        out.End();
        out.End();
        // No percentage of its own: the last one read.
        out.Empty(0xA050);
        out.End();
    }));
    ASSERT_EQ(scene->materials.size(), 1u);
    EXPECT_FLOAT_EQ(scene->materials[0].shininess, 0.625f);
    EXPECT_FLOAT_EQ(scene->materials[0].transparency, 0.625f);
}

// Three materials in a row show what is carried over and what is reset. The first sets one map,
// the second a name, a different map and the two-sided flag, and the third is empty. Maps and name
// pass on from one material to the next; twoSided does not.
TEST(Reader3DS, MapsAndMaterialNamesCarryOverBetweenMaterials)
{
    const auto scene = ReadScene(EditorFile([](ChunkWriter& out) {
        out.Begin(0xAFFF);
        out.Begin(0xA200);
        out.Begin(0xA300);
        out.Name("a.png");
        out.End();
        out.Begin(0xA354);
        out.Float(2.0f);
        out.End();
        out.End();
        out.End();

        out.Begin(0xAFFF);
        out.Begin(0xA000);
        out.Name("two");
        out.End();
        // This map has a scale but no file name chunk, so its name must come from the map read
        // before it.
        out.Begin(0xA210);
        out.Begin(0xA356);
        out.Float(3.0f);
        out.End();
        out.End();
        out.Empty(0xA081);
        out.End();

        out.Empty(0xAFFF);
    }));
    ASSERT_EQ(scene->materials.size(), 3u);
    const Material3DS& one = scene->materials[0];
    const Material3DS& two = scene->materials[1];
    const Material3DS& three = scene->materials[2];
    EXPECT_STREQ(one.name, "");
    EXPECT_STREQ(one.maps[kMapTexture1].fileName, "a.png");
    EXPECT_FLOAT_EQ(one.maps[kMapTexture1].uScale, 2.0f);
    EXPECT_STREQ(one.maps[kMapOpacity].fileName, "");

    EXPECT_STREQ(two.maps[kMapTexture1].fileName, "a.png");
    EXPECT_FLOAT_EQ(two.maps[kMapTexture1].uScale, 2.0f);
    // A map starts from the defaults but keeps the last file name.
    EXPECT_STREQ(two.maps[kMapOpacity].fileName, "a.png");
    EXPECT_FLOAT_EQ(two.maps[kMapOpacity].uScale, 1.0f);
    EXPECT_FLOAT_EQ(two.maps[kMapOpacity].vScale, 3.0f);
    EXPECT_TRUE(two.twoSided);

    EXPECT_STREQ(three.name, "two");
    EXPECT_FALSE(three.twoSided);
    EXPECT_FLOAT_EQ(three.maps[kMapOpacity].vScale, 3.0f);
}

// A map's file name is made from its expected slot number, so a chunk that landed in another slot
// would put the wrong name there. For example, the map written under 0xA230 must be found at
// maps[kMapBump].
TEST(Reader3DS, EveryMapChunkFillsItsOwnSlot)
{
    const struct {
        uint16_t chunk;
        int slot;
    } rows[] = {
        {0xA200, kMapTexture1}, {0xA33A, kMapTexture2}, {0xA210, kMapOpacity},
        {0xA230, kMapBump},     {0xA204, kMapSpecular}, {0xA33C, kMapShininess},
        {0xA33D, kMapSelfIllumination}, {0xA220, kMapReflection},
    };
    Material material;
    for (const auto& row : rows) {
        TextureMap map;
        map.chunk = row.chunk;
        map.fileName = "slot" + std::to_string(row.slot);
        material.maps.push_back(map);
    }
    Model model;
    model.materials = {material};
    const auto scene = ReadScene(WriteModel(model));
    ASSERT_EQ(scene->materials.size(), 1u);
    for (const auto& row : rows)
        EXPECT_EQ(scene->materials[0].maps[row.slot].fileName, ("slot" + std::to_string(row.slot)).c_str());
}

// Groups name materials by string, and the reader looks the name up while it reads the mesh. Two
// materials called b give index 1, the first of them. The name later belongs to index 3 but is
// read after the mesh, so face 2 gets 0, as does face 0, whose group names a material that is not
// in the file.
TEST(Reader3DS, FaceMaterialGroupsNameTheFirstMaterialReadSoFar)
{
    Mesh mesh = qmtest::LineMesh("mesh", 3, {{0, 1, 2, 0}, {0, 1, 2, 0}, {0, 1, 2, 0}, {0, 1, 2, 0}});
    mesh.groups = {{"b", {1}}, {"absent", {0}}, {"later", {2}}, {"a", {3, 9}}};
    const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
        for (const char* name : {"a", "b", "b"})
            WriteMaterial(out, Named(name));
        WriteMesh(out, mesh);
        WriteMaterial(out, Named("later"));
    }));
    ASSERT_EQ(scene->materials.size(), 4u);
    ASSERT_EQ(scene->objects.size(), 1u);
    const auto& faces = scene->objects[0].faces;
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(faces[0].material, 0);
    EXPECT_EQ(faces[1].material, 1);
    EXPECT_EQ(faces[2].material, 0);
    EXPECT_EQ(faces[3].material, 0);
}

// The mesh has 3 vertices and 3 faces, so only counts of 3 fit. A mapping chunk with 2 or 4
// entries is passed over and the coordinates stay 0. A smoothing chunk holds no count and can only
// be judged by its size, 12 bytes for 3 faces. In each row the chunks after these two must still
// be read.
TEST(Reader3DS, MappingAndSmoothingOfTheWrongSizeAreSkipped)
{
    const struct {
        uint16_t mappingCount;
        uint16_t smoothingCount;
        bool mapped;
        bool smoothed;
    } rows[] = {
        {3, 3, true, true},
        {2, 4, false, false},
        {4, 2, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mappingCount);
        const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
            // Material x comes first so that m has index 1, which a face without a group would not
            // get.
            WriteMaterial(out, Named("x"));
            WriteMaterial(out, Named("m"));
            out.Begin(0x4000);
            out.Name("mesh");
            out.Begin(0x4100);
            out.Begin(0x4110);
            out.U16(3);
            for (float x : {1.0f, 2.0f, 3.0f})
                out.Floats({x, 0.0f, 0.0f});
            out.End();
            out.Begin(0x4140);
            out.U16(row.mappingCount);
            for (int i = 0; i < row.mappingCount; ++i)
                out.Floats({0.5f, 0.25f});
            out.End();
            // Read only if the skip above landed on the chunk's end.
            out.Begin(0x4160);
            out.Floats({2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0});
            out.End();
            out.Begin(0x4120);
            out.U16(3);
            for (int i = 0; i < 3; ++i)
                for (uint16_t value : {0, 1, 2, 0})
                    out.U16(value);
            out.Begin(0x4150);
            for (int i = 0; i < row.smoothingCount; ++i)
                out.U32(0x10u + i);
            out.End();
            out.Begin(0x4130);
            out.Name("m");
            out.U16(1);
            out.U16(2);
            out.End();
            out.End();
            out.End();
            out.End();
        }));
        ASSERT_EQ(scene->objects.size(), 1u);
        const Object3DS& object = scene->objects[0];
        ASSERT_EQ(object.vertices.size(), 3u);
        for (const Vertex3DS& vertex : object.vertices) {
            EXPECT_FLOAT_EQ(vertex.u, row.mapped ? 0.5f : 0.0f);
            EXPECT_FLOAT_EQ(vertex.v, row.mapped ? -0.25f : 0.0f);
        }
        // The matrix scales by 2 and its inverse is applied: 3 becomes 1.5, and the change of axes
        // makes it -1.5. Had the matrix been missed, the value would be -3.
        EXPECT_FLOAT_EQ(object.vertices[2].position[0], -1.5f);
        ASSERT_EQ(object.faces.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(object.faces[i].smoothing, row.smoothed ? 0x10u + i : 0u);
        // The group follows the smoothing chunk, so its material shows that the reader resumed at
        // the right place.
        EXPECT_EQ(object.faces[2].material, 1);
    }
}

// The second light has a position and nothing else. Colour, ranges, multiplier and hotspot keep
// what the first light set, while on and spotlight go back to their defaults.
TEST(Reader3DS, LightsTakeTheLastColourAndRangesAndKeepEarlierSettings)
{
    Light first;
    first.name = "first";
    first.colour = {1, 2, 3};
    first.off = true;
    first.spotlight = true;
    first.hotspot = 5.0f;
    first.multiplier = 2.5f;
    first.innerRange = 7.0f;
    first.outerRange = 70.0f;
    const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
        WriteLight(out, first);
        out.Begin(0x4000);
        out.Name("second");
        out.Begin(0x4600);
        out.Vector({1, 2, 3});
        out.End();
        out.End();
    }));
    ASSERT_EQ(scene->lights.size(), 2u);
    const Light3DS& a = scene->lights[0];
    const Light3DS& b = scene->lights[1];
    EXPECT_FALSE(a.on);
    EXPECT_TRUE(a.spotlight);
    EXPECT_STREQ(b.name, "second");
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(b.colour, 0xFF010203u);
    EXPECT_FLOAT_EQ(b.innerRange, 7.0f);
    EXPECT_FLOAT_EQ(b.outerRange, 70.0f);
    EXPECT_TRUE(b.on);
    EXPECT_FALSE(b.spotlight);
    EXPECT_FLOAT_EQ(b.multiplier, 2.5f);
    EXPECT_FLOAT_EQ(b.hotspot, 5.0f);
}

// Lights carry their ranges over but cameras do not: after a camera with a range of 3 to 300, one
// without a range chunk must have 0 to 1.
TEST(Reader3DS, EachCameraStartsFromTheDefaults)
{
    Camera first;
    first.near = 3.0f;
    first.far = 300.0f;
    const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
        WriteCamera(out, first);
        out.Begin(0x4000);
        out.Name("plain");
        out.Begin(0x4700);
        out.Floats({1, 2, 3, 4, 5, 6, 7, 8});
        out.End();
        out.End();
    }));
    ASSERT_EQ(scene->cameras.size(), 2u);
    EXPECT_FLOAT_EQ(scene->cameras[0].near, 3.0f);
    const Camera3DS& plain = scene->cameras[1];
    ExpectFloats(plain.position, {-1, 3, -2});
    ExpectFloats(plain.target, {-4, 6, -5});
    EXPECT_FLOAT_EQ(plain.bank, 7.0f);
    EXPECT_FLOAT_EQ(plain.lens, 8.0f);
    EXPECT_FLOAT_EQ(plain.near, 0.0f);
    EXPECT_FLOAT_EQ(plain.far, 1.0f);
}

// The index goes up by one for each named object, whatever is inside. Here m0 is 0, lit with both
// a mesh and a light is 1, m1 is 2 and the camera is 3.
TEST(Reader3DS, EveryNamedObjectCountsTowardsTheIndices)
{
    Model model;
    model.meshes = {qmtest::LineMesh("m0", 3), qmtest::LineMesh("m1", 3)};
    model.lights = {Light()};
    model.cameras = {Camera()};
    const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
        WriteMesh(out, model.meshes[0]);
        // A light inside the mesh's named object shares its index.
        out.Begin(0x4000);
        out.Name("lit");
        // An empty mesh chunk still adds an object, which is why three are expected below.
        out.Begin(0x4100);
        out.End();
        out.Begin(0x4600);
        out.Vector({0, 0, 0});
        out.End();
        out.End();
        WriteMesh(out, model.meshes[1]);
        WriteCamera(out, model.cameras[0]);
    }));
    ASSERT_EQ(scene->objects.size(), 3u);
    ASSERT_EQ(scene->lights.size(), 1u);
    ASSERT_EQ(scene->cameras.size(), 1u);
    EXPECT_EQ(scene->objects[0].index, 0);
    EXPECT_EQ(scene->objects[1].index, 1);
    EXPECT_STREQ(scene->lights[0].name, "lit");
    EXPECT_EQ(scene->lights[0].index, 1);
    EXPECT_EQ(scene->objects[2].index, 2);
    EXPECT_EQ(scene->cameras[0].index, 3);
}
