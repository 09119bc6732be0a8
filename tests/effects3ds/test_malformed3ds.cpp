// The 3D Studio reader on damaged files: cut short, lengths that lie, lists
// longer than their chunks, names without end, chunks out of place. It must
// finish, read nothing twice and keep what the file does say.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixtures.h"

using namespace file3ds;
using qmtest::EditorFile;
using qmtest::ExpectFloats;
using qmtest::KeyframerFile;
using qmtest::ReadScene;

namespace {

// One of each kind of item, with a texture map, a material group and three tracks, so that cuts
// land inside many kinds of chunk. The two position keys have x values 1 and 4, which the cut test
// relies on.
Model SmallModel()
{
    Model model;
    Material material;
    material.name = "paint";
    TextureMap map;
    map.fileName = "paint.png";
    material.maps = {map};
    model.materials = {material};
    Mesh mesh = qmtest::LineMesh("mesh", 4, {{0, 1, 2, 7}, {1, 2, 3, 7}});
    mesh.mapping = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.smoothing = {1, 1};
    mesh.groups = {{"paint", {0, 1}}};
    model.meshes = {mesh};
    model.lights = {Light()};
    model.cameras = {Camera()};
    Node node;
    node.name = "mesh";
    node.position = {{{}, {1, 2, 3}}, {{}, {4, 5, 6}}};
    node.rotation = {{{}, 1.0f, {0, 0, 1}}};
    node.morph = {{{}, "mesh"}};
    model.nodes = {node};
    return model;
}

// Corner indices must lie inside the object's own vertex list, even when damage has shortened it.
// Material 0 passes with an empty material list; a negative index becomes huge as size_t and
// fails.
void ExpectDrawable(const Scene3DS& scene)
{
    for (const Object3DS& object : scene.objects)
        for (const Face3DS& face : object.faces) {
            EXPECT_LT(face.a, object.vertices.size());
            EXPECT_LT(face.b, object.vertices.size());
            EXPECT_LT(face.c, object.vertices.size());
            EXPECT_TRUE(face.material == 0 || size_t(face.material) < scene.materials.size());
        }
}

void MeshChunk(ChunkWriter& out, const char* name, int vertices)
{
    WriteMesh(out, qmtest::LineMesh(name, vertices, {{0, 1, 2, 0}}));
}

} // namespace

TEST(Malformed3DS, EveryCutOfAFileReadsWhatLiesBeforeTheCut)
{
    const std::vector<uint8_t> whole = WriteModel(SmallModel());
    // The uncut file is read first, because a reader that found nothing at all would also meet the
    // upper limits below.
    const auto full = ReadScene(whole);
    ASSERT_EQ(full->objects.size(), 1u);
    ASSERT_EQ(full->nodes.size(), 1u);
    ASSERT_EQ(full->nodes[0].position.size(), 2u);

    // The chunk lengths stay as they were, so after a cut the enclosing chunks claim more bytes
    // than the stream holds. The sizes tried run from 0 to one byte short of the whole.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const auto scene = ReadScene(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        ExpectDrawable(*scene);
        EXPECT_LE(scene->materials.size(), 1u);
        EXPECT_LE(scene->objects.size(), 1u);
        EXPECT_LE(scene->lights.size(), 1u);
        EXPECT_LE(scene->cameras.size(), 1u);
        EXPECT_LE(scene->nodes.size(), 1u);
        for (const Object3DS& object : scene->objects) {
            EXPECT_LE(object.vertices.size(), 4u);
            EXPECT_LE(object.faces.size(), 2u);
        }
        // File x values 1 and 4 read as -1 and -4, so another number, such as 0, would betray a
        // key filled out past the cut.
        for (const Node3DS& node : scene->nodes) {
            EXPECT_LE(node.position.size(), 2u);
            // A key is kept whole or not at all.
            for (const VectorKey3DS& key : node.position)
                EXPECT_TRUE(key.value[0] == -1.0f || key.value[0] == -4.0f);
        }
    }
}

TEST(Malformed3DS, BrokenLengthsNeitherLoopNorReadTwice)
{
    // A sound keyframer chunk follows the damaged editor chunk; finding its node shows that the
    // reader came out of the damage at the right place.
    const auto nodeAfter = [](ChunkWriter& out) {
        out.Begin(0xB000);
        Node node;
        node.name = "after";
        WriteNode(out, node);
        out.End();
    };
    const struct Row {
        const char* what;
        std::function<void(ChunkWriter&)> editor;
        std::vector<const char*> objects;
        size_t nodes;
    } rows[] = {
        {"length below six ends its parent",
         [](ChunkWriter& out) {
             MeshChunk(out, "before", 3);
             // A length of 3 cannot even cover the six-byte header, so nothing tells where the
             // next chunk starts. "lost" is given up, though the editor chunk's own length still
             // leads to the keyframer.
             out.Begin(0x4000);
             out.EndWithLength(3);
             MeshChunk(out, "lost", 3);
         },
         {"before"}, 1},
        {"length past the parent is held to it",
         [](ChunkWriter& out) {
             out.Begin(0x4000);
             out.Name("outer");
             out.Begin(0x4100);
             out.End();
             // The false length is cut back to the editor chunk's end, which places "inner" inside
             // "outer". It is still read as an object, and once: reading it again as a sibling
             // would make three.
             out.EndWithLength(100000);
             MeshChunk(out, "inner", 3);
         },
         {"outer", "inner"}, 1},
        {"a list reaching past its chunk stops at the chunk's end",
         [](ChunkWriter& out) {
             out.Begin(0x4000);
             out.Name("short");
             out.Begin(0x4100);
             out.Begin(0x4110);
             out.U16(3);
             out.Floats({1, 2, 3, 4, 5, 6, 7, 8, 9});
             // Header 6, count 2, one whole vertex 12 and half of another 6 make 26 bytes, where
             // three vertices would need 44.
             out.EndWithLength(6 + 2 + 12 + 6);
             // The rest of the vertices now lie inside the mesh chunk,
             // where they read as chunks of unknown kinds.
             out.End();
             out.End();
             MeshChunk(out, "next", 3);
         },
         {"short", "next"}, 1},
        {"zero-length chunks end the list they are in",
         [](ChunkWriter& out) {
             MeshChunk(out, "one", 3);
             // Id 0 with length 0: a reader that stepped forward by the length alone would stay
             // here for ever.
             out.U16(0);
             out.U32(0);
             MeshChunk(out, "two", 3);
         },
         {"one"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChunkWriter out;
        out.Begin(0x4D4D);
        out.Begin(0x3D3D);
        row.editor(out);
        out.End();
        nodeAfter(out);
        out.End();
        const auto scene = ReadScene(out.Bytes());
        ExpectDrawable(*scene);
        ASSERT_EQ(scene->objects.size(), row.objects.size());
        for (size_t i = 0; i < row.objects.size(); ++i)
            EXPECT_STREQ(scene->objects[i].name, row.objects[i]);
        EXPECT_EQ(scene->nodes.size(), row.nodes);
    }
}

TEST(Malformed3DS, ListsLongerThanTheirChunksKeepWhatIsThere)
{
    const auto scene = ReadScene(EditorFile([](ChunkWriter& out) {
        out.Begin(0x4000);
        out.Name("mesh");
        out.Begin(0x4100);
        out.Begin(0x4110);
        // The list promises 65535 vertices but holds three whole ones, so the count must not set
        // the size of the result.
        out.U16(65535);
        out.Floats({1, 0, 0, 2, 0, 0, 3, 0, 0});
        out.Float(4); // part of a fourth vertex
        out.End();
        out.Begin(0x4120);
        out.U16(65535);
        for (uint16_t value : {0, 1, 2, 0})
            out.U16(value);
        out.End();
        out.End();
        out.End();
    }));
    ASSERT_EQ(scene->objects.size(), 1u);
    const Object3DS& mesh = scene->objects[0];
    ASSERT_EQ(mesh.vertices.size(), 3u);
    ExpectFloats(mesh.vertices[2].position, {-3, 0, 0});
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faces[0].a, 2);
}

TEST(Malformed3DS, ValuesCutByTheirChunksEndReadAsZero)
{
    const auto scene = ReadScene(EditorFile([](ChunkWriter& out) {
        out.Begin(0x4000);
        out.Name("lamp");
        out.Begin(0x4600);
        // x and y are present and z is missing, so the position is (1, 2, 0) in the file and (-1,
        // 0, -2) in the scene. Unlike a cut list entry, the light is kept.
        out.Floats({1, 2});
        out.End();
        out.End();
        WriteLight(out, Light());
    }));
    ASSERT_EQ(scene->lights.size(), 2u);
    ExpectFloats(scene->lights[0].position, {-1, 0, -2});
    EXPECT_STREQ(scene->lights[1].name, "");
    EXPECT_EQ(scene->lights[1].index, 1);
}

TEST(Malformed3DS, NamesAreCutAt255CharactersOrTheChunksEnd)
{
    const std::string longName(300, 'n');
    const auto scene = ReadScene(EditorFile([&](ChunkWriter& out) {
        MeshChunk(out, longName.c_str(), 3);
        // A name that runs to the end of its chunk without a terminator.
        out.Begin(0x4000);
        out.Raw("open", 4);
        out.End();
        out.Begin(0x4000);
        out.Name("closed");
        out.Begin(0x4100);
        out.End();
        out.End();
    }));
    ASSERT_EQ(scene->objects.size(), 2u);
    EXPECT_EQ(std::string(scene->objects[0].name), longName.substr(0, 255));
    // The vertices come after the name, so finding all three shows that the reader skips the 45
    // characters it does not keep.
    EXPECT_EQ(scene->objects[0].vertices.size(), 3u);
    EXPECT_STREQ(scene->objects[1].name, "closed");
    // The unterminated chunk made no object but was counted, so this one has index 2.
    EXPECT_EQ(scene->objects[1].index, 2);
}

TEST(Malformed3DS, NodeChunksWithoutANodeAreIgnored)
{
    const auto scene = ReadScene(KeyframerFile([](ChunkWriter& out) {
        out.Begin(0xB011);
        out.Name("instance");
        out.End();
        out.Begin(0xB013);
        out.Floats({1, 2, 3});
        out.End();
        // These node chunks hold no 0xB010 header, so they create no node, and the tracks after
        // them have nothing to attach to.
        out.Empty(0xB002);
        out.Empty(0xB007);
        for (uint16_t track : {0xB020, 0xB021, 0xB022, 0xB023, 0xB024, 0xB025, 0xB026}) {
            out.Begin(track);
            WriteTrackHeader(out, 1);
            WriteKeyHeader(out, {});
            out.Floats({1, 2, 3, 4});
            out.End();
        }
        Node node;
        node.name = "real";
        WriteNode(out, node);
    }));
    ASSERT_EQ(scene->nodes.size(), 1u);
    const Node3DS& node = scene->nodes[0];
    EXPECT_STREQ(node.name, "real");
    EXPECT_EQ(node.kind, kNodeObject);
    // The stray pivot and tracks must not be saved up and given to the next node.
    ExpectFloats(node.pivot, {0, 0, 0});
    EXPECT_TRUE(node.position.empty());
    EXPECT_TRUE(node.rotation.empty());
}

TEST(Malformed3DS, KeyCountsBeyondTheDataKeepOnlyWholeKeys)
{
    const auto scene = ReadScene(KeyframerFile([](ChunkWriter& out) {
        out.Begin(0xB002);
        out.Begin(0xB010);
        out.Name("n");
        for (uint16_t value : {0, 0, 0xFFFF})
            out.U16(value);
        out.End();
        out.Begin(0xB020);
        WriteTrackHeader(out, 0xFFFFFFFFu);
        WriteKeyHeader(out, {});
        out.Floats({1, 2, 3});
        // A second key whose flags promise more floats than remain.
        KeyHeader greedy;
        greedy.flags = 0x1F;
        // The header is written without the five floats its flags announce. The three that follow
        // would be taken as spline values, which leaves none for the position, so the key is
        // dropped.
        WriteKeyHeader(out, greedy);
        out.Floats({1, 2, 3});
        out.End();
        out.Begin(0xB026);
        WriteTrackHeader(out, 2);
        WriteKeyHeader(out, {});
        out.Name("whole");
        WriteKeyHeader(out, {});
        // Three letters and no terminator before the chunk ends: the name is incomplete, and so
        // the key is dropped.
        out.Raw("cut", 3);
        out.End();
        out.End();
    }));
    ASSERT_EQ(scene->nodes.size(), 1u);
    ASSERT_EQ(scene->nodes[0].position.size(), 1u);
    ExpectFloats(scene->nodes[0].position[0].value, {-1, 3, -2});
    ASSERT_EQ(scene->nodes[0].morph.size(), 1u);
    EXPECT_STREQ(scene->nodes[0].morph[0].name, "whole");
}

TEST(Malformed3DS, DeepNestingAndTinyStreamsEndQuietly)
{
    // Deep enough to exhaust the stack if every level were followed.
    ChunkWriter deep;
    for (int i = 0; i < 500000; ++i)
        deep.Begin(0x4D4D);
    // With each level closed, the input is 500000 headers of 6 bytes, 3000000 bytes in all, and
    // its depth is what the reader has to limit.
    for (int i = 0; i < 500000; ++i)
        deep.End();
    // An empty stream, headers cut at 3 and 5 bytes, a header claiming the largest length, an
    // object chunk with no main chunk around it, and the deep nesting.
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {0x4D, 0x4D, 0x06},
        {0x4D, 0x4D, 0x06, 0x00, 0x00},
        {0x4D, 0x4D, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x00, 0x40, 0x10, 0x00, 0x00, 0x00, 'a'},
        deep.Bytes(),
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.size());
        const auto scene = ReadScene(input);
        EXPECT_TRUE(scene->objects.empty());
        EXPECT_TRUE(scene->nodes.empty());
    }
}
