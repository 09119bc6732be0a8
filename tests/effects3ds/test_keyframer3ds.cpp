// The 3D Studio reader's keyframer section: nodes, their kinds and ids, key
// headers and the tracks, rotations composed key by key.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixtures.h"

using namespace file3ds;
using qmtest::ExpectFloats;
using qmtest::KeyframerFile;
using qmtest::ReadScene;

namespace {

constexpr float kHalfPi = 1.57079632679f;
// Sine and cosine of 45 degrees. A rotation quaternion holds those of half its angle, so a quarter
// turn about y is (0, kRoot, 0, kRoot) in x, y, z, w order.
constexpr float kRoot = 0.70710678f;

Node MakeNode(uint16_t chunk, const char* name, const char* instance = "")
{
    Node node;
    node.chunk = chunk;
    node.name = name;
    node.instance = instance;
    return node;
}

KeyHeader Frame(uint32_t frame)
{
    KeyHeader header;
    header.frame = frame;
    return header;
}

// A node header with no node-id chunk before it.
void BareNode(ChunkWriter& out, const char* name)
{
    out.Begin(0xB002);
    out.Begin(0xB010);
    out.Name(name);
    out.U16(0);
    out.U16(0);
    out.U16(0xFFFF);
    out.End();
    out.End();
}

} // namespace

// The chunk id picks the kind, except that the name "$$$DUMMY" makes a dummy of a 0xB002 node. An
// instance name undoes that: it replaces the name and leaves an ordinary object.
TEST(Keyframer3DS, NodeChunksGiveTheirKinds)
{
    const struct {
        uint16_t chunk;
        const char* name;
        const char* instance;
        int kind;
        const char* finalName;
    } rows[] = {
        {0xB001, "ambient", "", kNodeAmbient, "ambient"},
        {0xB002, "box", "", kNodeObject, "box"},
        {0xB002, "$$$DUMMY", "", kNodeDummy, "$$$DUMMY"},
        {0xB002, "$$$DUMMY", "handle", kNodeObject, "handle"},
        {0xB003, "eye", "", kNodeCamera, "eye"},
        {0xB004, "eye", "", kNodeCameraTarget, "eye"},
        {0xB005, "lamp", "", kNodeLight, "lamp"},
        {0xB006, "lamp", "", kNodeLightTarget, "lamp"},
        {0xB007, "spot", "", kNodeSpotlight, "spot"},
    };
    // All rows go into one file, so the test also shows that nodes keep their file order and that
    // an instance name does not reach the next node.
    Model model;
    for (const auto& row : rows)
        model.nodes.push_back(MakeNode(row.chunk, row.name, row.instance));
    const auto scene = ReadScene(WriteModel(model));
    ASSERT_EQ(scene->nodes.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene->nodes[i].kind, rows[i].kind);
        EXPECT_STREQ(scene->nodes[i].name, rows[i].finalName);
    }
}

// Two meshes bring the counter to 2, which the first node takes for want of an id chunk. The
// explicit 7 then replaces it, and the last node gets 7 again because a node header does not
// advance the counter.
TEST(Keyframer3DS, NodeIdsFollowTheObjectCounter)
{
    Model model;
    model.meshes = {qmtest::LineMesh("a", 3), qmtest::LineMesh("b", 3)};
    Node parented = MakeNode(0xB002, "seven");
    parented.id = 7;
    parented.parent = 2;
    parented.pivot = {1, 2, 3};
    // Assembled by hand because WriteModel would put an id chunk in every node.
    ChunkWriter out;
    out.Begin(0x4D4D);
    out.Begin(0x3D3D);
    for (const Mesh& mesh : model.meshes)
        WriteMesh(out, mesh);
    out.End();
    out.Begin(0xB000);
    BareNode(out, "after objects");
    WriteNode(out, parented);
    BareNode(out, "after seven");
    out.End();
    out.End();

    const auto scene = ReadScene(out.Bytes());
    ASSERT_EQ(scene->nodes.size(), 3u);
    EXPECT_EQ(scene->nodes[0].id, 2);
    EXPECT_EQ(scene->nodes[0].parent, -1);
    EXPECT_EQ(scene->nodes[1].id, 7);
    EXPECT_EQ(scene->nodes[1].parent, 2);
    // The file's (x, y, z) becomes (-x, z, -y) in the scene, so (1, 2, 3) reads as (-1, 3, -2).
    ExpectFloats(scene->nodes[1].pivot, {-1, 3, -2});
    EXPECT_EQ(scene->nodes[2].id, 7);
}

TEST(Keyframer3DS, KeyHeadersReadOneFloatPerFlag)
{
    // Spline floats belong to the set bits from the lowest up. Flags 0x0014 set bits 2 and 4, so 7
    // is the bias and 9 the ease from; fields without a bit keep their defaults, 0 for the first
    // three and 25 for the eases.
    const struct {
        uint16_t flags;
        std::vector<float> spline;
        float want[5]; // tension, continuity, bias, ease to, ease from
    } rows[] = {
        {0x0000, {}, {0, 0, 0, 25, 25}},
        {0x001F, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {0x0014, {7, 9}, {0, 0, 7, 25, 9}},
        {0x0021, {1, 99}, {1, 0, 0, 25, 25}},  // bit 5: read, dropped
        {0x8008, {4, 99}, {0, 0, 0, 4, 25}},   // bit 15 likewise
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        Node node = MakeNode(0xB002, "n");
        VectorKey key;
        key.header = Frame(12);
        key.header.flags = row.flags;
        key.header.spline = row.spline;
        key.value = {1, 2, 3};
        // The key is written twice because taking a wrong number of spline floats from the first
        // would shift the second, whose frame and value would then no longer match.
        node.position = {key, key};
        Model model;
        model.nodes = {node};
        const auto scene = ReadScene(WriteModel(model));
        ASSERT_EQ(scene->nodes.size(), 1u);
        ASSERT_EQ(scene->nodes[0].position.size(), 2u);
        for (const VectorKey3DS& got : scene->nodes[0].position) {
            const KeyHeader3DS& h = got.header;
            EXPECT_EQ(h.frame, 12);
            EXPECT_FLOAT_EQ(h.tension, row.want[0]);
            EXPECT_FLOAT_EQ(h.continuity, row.want[1]);
            EXPECT_FLOAT_EQ(h.bias, row.want[2]);
            EXPECT_FLOAT_EQ(h.easeTo, row.want[3]);
            EXPECT_FLOAT_EQ(h.easeFrom, row.want[4]);
            ExpectFloats(got.value, {-1, 3, -2});
        }
    }
}

TEST(Keyframer3DS, TracksHoldTheirValuesInThePlayersAxes)
{
    Node node = MakeNode(0xB002, "n");
    node.position = {{Frame(0), {1, 2, 3}}, {Frame(10), {4, 5, 6}}};
    node.scale = {{Frame(0), {1, 2, 3}}, {Frame(20), {7, 8, 9}}};
    node.fov = {{Frame(0), 45.0f}, {Frame(5), 60.0f}};
    node.roll = {{Frame(0), 0.5f}, {Frame(6), -0.5f}};
    node.colour = {{Frame(0), {1.0f, 0.5f, 0.0f}}, {Frame(7), {0.0f, 0.2f, 1.0f}}};
    node.morph = {{Frame(0), "first"}, {Frame(30), "second"}};
    Model model;
    model.nodes = {node};
    const auto scene = ReadScene(WriteModel(model));
    ASSERT_EQ(scene->nodes.size(), 1u);
    const Node3DS& got = scene->nodes[0];

    ASSERT_EQ(got.position.size(), 2u);
    EXPECT_EQ(got.position[1].header.frame, 10);
    ExpectFloats(got.position[1].value, {-4, 6, -5});
    ASSERT_EQ(got.scale.size(), 2u);
    EXPECT_EQ(got.scale[1].header.frame, 20);
    // Scales swap y and z like positions but take no sign change: (7, 8, 9) gives (7, 9, 8).
    ExpectFloats(got.scale[1].value, {7, 9, 8});
    ASSERT_EQ(got.fov.size(), 2u);
    EXPECT_FLOAT_EQ(got.fov[1].value, 60.0f);
    ASSERT_EQ(got.roll.size(), 2u);
    EXPECT_FLOAT_EQ(got.roll[1].value, -0.5f);
    EXPECT_EQ(got.roll[1].header.frame, 6);
    ASSERT_EQ(got.colour.size(), 2u);
    // Colours are packed as alpha, red, green, blue with full alpha, and fractions are cut off:
    // 0.5 * 255 = 127.5 gives 127, or 0x7F.
    EXPECT_EQ(got.colour[0].colour, 0xFFFF7F00u);
    EXPECT_EQ(got.colour[1].colour, 0xFF0033FFu);
    ASSERT_EQ(got.morph.size(), 2u);
    EXPECT_STREQ(got.morph[0].name, "first");
    EXPECT_STREQ(got.morph[1].name, "second");
    EXPECT_EQ(got.morph[1].header.frame, 30);
}

TEST(Keyframer3DS, RotationKeysComposeFromTheStartOfEachTrack)
{
    Node turning = MakeNode(0xB002, "turning");
    turning.rotation = {
        {Frame(0), kHalfPi, {0, 0, 1}},
        {Frame(10), kHalfPi, {0, 0, 1}},
        {Frame(20), 1.0f, {0, 0, 0}}, // no axis: no turn
    };
    // Two turns about different axes: the order of composition shows.
    Node tilting = MakeNode(0xB002, "tilting");
    // The axis lengths 5 and 2 must not affect the result, so the reader has to normalise them.
    tilting.rotation = {{Frame(0), kHalfPi, {0, 0, 5}}, {Frame(10), kHalfPi, {2, 0, 0}}};
    Model model;
    model.nodes = {turning, tilting};
    const auto scene = ReadScene(WriteModel(model));
    ASSERT_EQ(scene->nodes.size(), 2u);

    const auto& first = scene->nodes[0].rotation;
    ASSERT_EQ(first.size(), 3u);
    // The file's z axis is the scene's y axis, and a key's turn is added to the one before it: 90
    // degrees, then 180, which is (0, 1, 0, 0).
    ExpectFloats(first[0].rotation, {0, kRoot, 0, kRoot});
    ExpectFloats(first[1].rotation, {0, 1, 0, 0});
    ExpectFloats(first[2].rotation, {0, 1, 0, 0});
    EXPECT_EQ(first[1].header.frame, 10);

    const auto& second = scene->nodes[1].rotation;
    ASSERT_EQ(second.size(), 2u);
    // This track begins again from no turn; the 180 degrees reached by the other node do not carry
    // over.
    ExpectFloats(second[0].rotation, {0, kRoot, 0, kRoot});
    // The second turn multiplies from the left: (-kRoot, 0, 0, kRoot) times (0, kRoot, 0, kRoot).
    // The other order would give +0.5 for z.
    ExpectFloats(second[1].rotation, {-0.5f, 0.5f, -0.5f, 0.5f});
}
