// The scene file: a written scene reads back to the same bytes; the header's
// checks and their log lines; chunks skipped, missing or cut short; content
// the format forbids rejects the scene; counts larger than the file are
// refused before anything is allocated; a damaged list element is stepped
// over by its size.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "SceneSupport.h"
#include "reride/MemoryStream.h"

using namespace scenetest;
using plenor::SC_Scene;

namespace {

// A scene that uses every chunk, with keys in every kind of track.
void FillFullScene(SC_Scene& scene)
{
    // The quad scene must supply exactly one element in each list used below, because the code
    // then reaches what it adds through index 1. If FillQuadScene grew a second object, objects[1]
    // here would be the wrong one and the group would get no keys.
    FillQuadScene(scene);
    scene.timeScale = 0.75f;
    scene.length = 4000;
    scene.ambient = 0xFF102030;
    // Object 2 has no indices and names object 1 as its parent. PrintDescribesEveryElement looks
    // for the id, the empty index list and the parent in the log.
    scene.objects.push_back(MakeObject(2, "group", {}, 1));
    SetKeys(scene.objects[1]->position, {{0, 1, 2, 3}, {1000, 4, 5, 6}, {2500, -1, 0, 7}});
    // Cleared so that the three keys added below are numbers 0 to 2, whatever MakeObject set up.
    // The read-back test expects keys[2].angle to be 1.0, which is 0.5 * 2.
    scene.objects[1]->rotation.Clear();
    for (int i = 0; i < 3; ++i) {
        vantor::AnimationKey key;
        key.position = i * 700;
        key.angle = 0.5f * static_cast<float>(i);
        key.axis = vantor::Vec3{0, 1, 0};
        key.tension = 0.25f;
        scene.objects[1]->rotation.AddKey(key);
    }
    scene.materials.push_back(MakeMaterial(1, "shiny", 0xFF8040C0));
    auto shader = MakeShader(1, "two stages", 0x21, "res.pak/textures/wood.png");
    shader->stageCount = 2;
    shader->stages[1].colorOp = 6;
    // Source and destination differ, so a swap of the two in Load or in Print shows up.
    shader->blendSource = 4;
    shader->blendDest = 5;
    scene.shaders.push_back(std::move(shader));
    scene.cameras.push_back(MakeCamera(1, "side", {10, 0, 0}, {0, 0, 0}, 60.0f, 0.5f, 200.0f));
    // The fifth number of a key is the w of its value, and that is where a roll is kept: the
    // second key reads back as value.w == -20.
    SetKeys(scene.cameras[1]->roll, {{0, 0, 0, 0, 10}, {900, 0, 0, 0, -20}});
    scene.lights.push_back(MakeLight(1, "spot", {0, 5, 0}, {0, 0, 0}));
    scene.lights[1]->light.type = 1;
    SetKeys(scene.lights[1]->diffuse, {{0, 1, 0.5f, 0.25f, 1}, {3000, 0, 0, 1, 0.5f}});
    // The quad scene's camera track already holds one key, so this one makes two, the count the
    // read-back and print tests expect.
    vantor::AnimationKey cut;
    cut.position = 2000;
    cut.intValue = 1;
    scene.cameraTrack.track.AddKey(cut);
    scene.fog.active = true;
    scene.fog.fog.mode = 2;
    SetVector(scene.fog.params, 10, 100, 0.5f);
    SetVector(scene.fog.color, 0.5f, 0.5f, 0.5f, 1);
}

// Returns a valid file with one object of 6 indices, one camera, one light and 4 vertices. It is
// built anew on each call, so a case may overwrite, grow or shrink its copy without touching the
// next case.
Bytes QuadBytes()
{
    SC_Scene scene;
    FillQuadScene(scene);
    return SaveScene(scene);
}

// Offset of the kind of an object's position track (its key count follows).
size_t PositionTrackOf(const Bytes& bytes, size_t objectOffset)
{
    // An object is a 12-byte chunk header, 36 bytes common to the elements, two 32-bit words of
    // which the second is the index count, 2 bytes per index, and 8 more bytes before the track.
    // The quad's 6 indices put the track at 12 + 36 + 8 + 12 + 8 = 76 bytes past the tag. The
    // count is read from the bytes, so find the track before damaging that count.
    const uint32_t indexCount = GetU32(bytes, objectOffset + 12 + 36 + 4);
    return objectOffset + 12 + 36 + 8 + 2 * indexCount + 8;
}

} // namespace

// Save, Load and Save again must agree byte for byte. That alone would miss a field that neither
// Save nor Load handles, so the values set by FillFullScene are also checked one by one in the
// loaded scene.
TEST(SceneFile, WrittenSceneReadsBackToTheSameBytes)
{
    SC_Scene original;
    FillFullScene(original);
    const Bytes written = SaveScene(original);

    SC_Scene loaded;
    ASSERT_TRUE(LoadScene(loaded, written));
    EXPECT_EQ(written, SaveScene(loaded));

    EXPECT_FLOAT_EQ(0.75f, loaded.timeScale);
    EXPECT_EQ(4000u, loaded.length);
    EXPECT_EQ(0xFF102030u, loaded.ambient);
    ASSERT_EQ(2u, loaded.objects.size());
    EXPECT_EQ(3, loaded.objects[1]->position.GetKeyCount());
    EXPECT_EQ(vantor::Rotation, loaded.objects[1]->rotation.kind);
    EXPECT_FLOAT_EQ(1.0f, loaded.objects[1]->rotation.keys[2].angle);
    EXPECT_EQ(0xFF8040C0u, loaded.materials[1]->material.diffuse);
    EXPECT_STREQ("res.pak/textures/wood.png", loaded.shaders[1]->stages[0].textureName);
    EXPECT_EQ(2u, loaded.shaders[1]->stageCount);
    EXPECT_FLOAT_EQ(-20.0f, loaded.cameras[1]->roll.keys[1].value.w);
    EXPECT_EQ(2, loaded.cameraTrack.track.GetKeyCount());
    EXPECT_TRUE(loaded.fog.active);
    EXPECT_EQ(2u, loaded.fog.fog.mode);
}

TEST(SceneFile, EveryElementWritesTheSizeItReports)
{
    // Readers step over unknown chunks and damaged elements by these sizes.
    SC_Scene scene;
    FillFullScene(scene);
    // The pointers are borrowed: the scene owns the elements and outlives this vector. A new kind
    // of element has to be added here by hand to be covered.
    std::vector<const plenor::SC_Element*> elements = {&scene.vertexPool, &scene.fog, &scene.cameraTrack};
    for (auto& e : scene.objects)
        elements.push_back(e.get());
    for (auto& e : scene.materials)
        elements.push_back(e.get());
    for (auto& e : scene.shaders)
        elements.push_back(e.get());
    for (auto& e : scene.cameras)
        elements.push_back(e.get());
    for (auto& e : scene.lights)
        elements.push_back(e.get());
    for (const plenor::SC_Element* element : elements) {
        // The stream is given back with Release at the end of the round, not with delete.
        auto* stream = new reride::MemoryStream();
        EXPECT_TRUE(element->Save(*stream));
        // GetSize leaves out the 12-byte chunk header, so the stream holds 12 bytes more. The next
        // check reads the size field at offset 8 of that header, which must hold the same number.
        EXPECT_EQ(12 + element->GetSize(), stream->GetSize()) << element->TrimmedName();
        EXPECT_EQ(element->GetSize(), GetU32(Bytes(stream->GetData(), stream->GetData() + 12), 8));
        stream->Release();
    }
}

// One change to the quad file and the result the load must then have. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct HeaderCase {
    const char* name;
    std::function<void(Bytes&)> change;
    bool loads;
    const char* logLine; // "" when nothing is expected
};

class SceneHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(SceneHeader, LoadsOrFailsWithItsLogLine)
{
    const HeaderCase& c = GetParam();
    Bytes bytes = QuadBytes();
    c.change(bytes);
    // Made before the load, so that the lines the loader logs are caught.
    LogCapture log;
    SC_Scene scene;
    EXPECT_EQ(c.loads, LoadScene(scene, bytes));
    // An empty logLine skips the check; it does not demand that the load was silent.
    if (*c.logLine) {
        EXPECT_TRUE(log.Contains(c.logLine)) << log.Text();
    }
    if (c.loads) {
        // Nothing after the header was lost.
        EXPECT_EQ(4u, scene.vertexPool.vertexCount);
        // Fatal on a mismatch, because the next line reads objects[0].
        ASSERT_EQ(1u, scene.objects.size());
        EXPECT_EQ(6u, scene.objects[0]->indexCount);
        EXPECT_EQ(1u, scene.cameras.size());
        EXPECT_EQ(1u, scene.lights.size());
    }
}

// Returns a copy with the new bytes placed in front of offset at, which must not be larger than
// the file. No size or offset stored in the file is adjusted, so a caller that moves the first
// chunk away from where the header points must patch the header too.
Bytes Insert(const Bytes& bytes, size_t at, const Bytes& inserted)
{
    Bytes result(bytes.begin(), bytes.begin() + static_cast<long>(at));
    result.insert(result.end(), inserted.begin(), inserted.end());
    result.insert(result.end(), bytes.begin() + static_cast<long>(at), bytes.end());
    return result;
}

// The 24-byte header holds the magic at 0, the version at 4, the time scale at 8 and the offset of
// the first chunk at 20. The skipped "note" chunk has a size of 8, so the reader moves on by 12 +
// 8 = 20 bytes and meets the quad's own first chunk. NoEndChunk cuts off 12 bytes, which is the
// whole end chunk: a header without a body. ShortHeader leaves 23 bytes, one too few.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneHeader,
    ::testing::Values(
        HeaderCase{"UpperCaseMagic", [](Bytes& b) { b[0] = 'S', b[1] = 'C'; }, false, "SC_Scene::Load, Invalid magic"},
        HeaderCase{"Version2", [](Bytes& b) { PutU32(b, 4, 2); }, false,
                   "SC_Scene::Load, File version 2 not supported"},
        HeaderCase{"Version0", [](Bytes& b) { PutU32(b, 4, 0); }, true, ""},
        HeaderCase{"Version1", [](Bytes&) {}, true, ""},
        HeaderCase{"NegativeTimeScale", [](Bytes& b) { PutF32(b, 8, -1.0f); }, false, "Invalid time scale"},
        HeaderCase{"InfiniteTimeScale", [](Bytes& b) { PutF32(b, 8, std::numeric_limits<float>::infinity()); }, false,
                   "Invalid time scale"},
        HeaderCase{"NaNTimeScale", [](Bytes& b) { PutF32(b, 8, std::nanf("")); }, false, "Invalid time scale"},
        HeaderCase{"LaterFirstChunk",
                   [](Bytes& b) {
                       // Sixteen bytes that are no chunk go between the header and the first
                       // chunk, which moves from 24 to 24 + 16 = 40. A loader that took 24 for
                       // granted instead of reading the offset would try to parse the 0xEE bytes.
                       b = Insert(b, 24, Bytes(16, 0xEE));
                       PutU32(b, 20, 40);
                   },
                   true, ""},
        HeaderCase{"UnknownChunkSkipped",
                   [](Bytes& b) { b = Insert(b, 24, {'n', 'o', 't', 'e', 1, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}); },
                   true, ""},
        HeaderCase{"UnknownChunkPastTheEnd",
                   [](Bytes& b) { b = Insert(b, 24, {'n', 'o', 't', 'e', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}); }, false,
                   "SC_Scene::Load, Chunk \"note\" at offset 24 runs past the end of the file"},
        HeaderCase{"NoEndChunk", [](Bytes& b) { b.resize(b.size() - 12); }, false,
                   "without the \"eof \" chunk"},
        HeaderCase{"ShortHeader", [](Bytes& b) { b.resize(23); }, false,
                   "SC_Scene::Load, The file is shorter than the 24-byte header"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Every cut is refused with a reason, which is all qmscene print can show.
TEST(SceneFile, EveryCutOfTheFileFailsCleanly)
{
    // Gathers what the loader tells a caller's report. If the text is still empty after a failed
    // load, the refusal came without a reason.
    struct Lines : plenor::LoadReport {
        void Finding(const std::string& text) override { all += text + "\n"; }
        std::string all;
    };
    SC_Scene full;
    FillFullScene(full);
    const Bytes bytes = SaveScene(full);
    // Runs from the empty file to one byte short of the whole, so cuts fall inside headers, names
    // and keys as well as exactly between chunks. The full length is left out because that file
    // loads.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        SC_Scene scene;
        EXPECT_FALSE(LoadScene(scene, cut)) << "cut at " << length;
        // A fresh scene for the second overload, so nothing the first load left behind can affect
        // it.
        SC_Scene again;
        Lines report;
        EXPECT_FALSE(LoadScene(again, cut, report)) << "cut at " << length;
        EXPECT_NE("", report.all) << "cut at " << length;
    }
}

// Like HeaderCase, but each case must fail with a message. Do not leave logLine empty: searching
// the report for an empty string succeeds on any text, and the check would prove nothing.
struct InvalidCase {
    const char* name;
    std::function<void(Bytes&)> change;
    const char* logLine;
};

class SceneInvalidContent : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(SceneInvalidContent, RejectsTheSceneWithALogLine)
{
    // The bytes are sound until the case changes them, so the failure comes from that one change.
    Bytes bytes = QuadBytes();
    GetParam().change(bytes);
    LogCapture log;
    SC_Scene scene;
    EXPECT_FALSE(LoadScene(scene, bytes));
    EXPECT_TRUE(log.Contains(GetParam().logLine)) << log.Text();
}

// A caller's report gets the same line, and the log none.
TEST_P(SceneInvalidContent, GoesToTheCallersReportInsteadOfTheLog)
{
    struct Lines : plenor::LoadReport {
        void Finding(const std::string& text) override { all += text + "\n"; }
        std::string all;
    } report;
    Bytes bytes = QuadBytes();
    GetParam().change(bytes);
    LogCapture log;
    SC_Scene scene;
    EXPECT_FALSE(LoadScene(scene, bytes, report));
    EXPECT_NE(std::string::npos, report.all.find(GetParam().logLine)) << report.all;
    EXPECT_EQ("", log.Text());
}

// Offsets count from the element's tag: 12 bytes of chunk header, 36 common bytes, then the
// element's own fields. The messages carry the element's name in braces, so the name has to be
// read before the content is checked. The two vertex size cases reach different checks: 8 is
// refused for itself, 12 because of the pool's vertex format.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneInvalidContent,
    ::testing::Values(
        InvalidCase{"TrackKind4",
                    [](Bytes& b) { PutU32(b, PositionTrackOf(b, FindTag(b, "obj ")), 4); },
                    "SC_Object::Load {quad}, Invalid track kind 4"},
        InvalidCase{"CameraTrackKindHuge",
                    [](Bytes& b) { PutU32(b, FindTag(b, "cam ") + 12 + 36 + 8, 0x80000000u); },
                    "SC_Camera::Load {eye}, Invalid track kind 2147483648"},
        InvalidCase{"NineStages", [](Bytes& b) { PutU32(b, FindTag(b, "shad") + 12 + 36 + 12, 9); },
                    "SC_Shader::Load {plain}, 9 stages defined"},
        InvalidCase{"TextureNameWithoutZero",
                    [](Bytes& b) {
                        // The stages start 16 bytes into the shader's own fields, and the texture
                        // name 24 bytes into its stage. Filling 128 bytes leaves no zero for the
                        // name to end at.
                        const size_t name = FindTag(b, "shad") + 12 + 36 + 16 + 24;
                        std::fill(b.begin() + static_cast<long>(name), b.begin() + static_cast<long>(name) + 128, 'a');
                    },
                    "SC_Shader::Load {plain}, Texture name of stage 0 has no terminating zero"},
        InvalidCase{"VertexSize8", [](Bytes& b) { PutU32(b, FindTag(b, "vpol") + 12 + 36 + 4, 8); },
                    "SC_VertexPool::Load {pool}, Vertex size 8 is too small"},
        InvalidCase{"VertexSmallerThanItsFormat", [](Bytes& b) { PutU32(b, FindTag(b, "vpol") + 12 + 36 + 4, 12); },
                    "SC_VertexPool::Load {pool}, Vertex size 12 is too small for vertex format 0x00000104"}),
    [](const ::testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

// The change raises a count or size but leaves the file's length alone, so the loader can tell
// from the bytes that remain that the number cannot be true.
struct CountCase {
    const char* name;
    std::function<void(Bytes&)> change;
    // Counts inside a list element cost the element (stepped over by its
    // size); counts of a chunk cost the scene.
    bool loads;
};

class SceneCountBeyondFile : public ::testing::TestWithParam<CountCase> {};

TEST_P(SceneCountBeyondFile, IsRefusedWithoutAllocatingForIt)
{
    // The sanitizer build fails any allocation above a gigabyte, which every
    // one of these counts would need.
    Bytes bytes = QuadBytes();
    GetParam().change(bytes);
    SC_Scene scene;
    // Fatal on a mismatch, since the rest depends on whether the scene was loaded.
    ASSERT_EQ(GetParam().loads, LoadScene(scene, bytes));
    if (GetParam().loads) {
        // The damaged object is kept with what it could read, consistent
        // enough to be made and drawn.
        ASSERT_EQ(1u, scene.objects.size());
        // The refused number must not survive in indexCount. If 0x7FFFFFFF stayed there, code that
        // runs up to indexCount would read past the end of indices.
        EXPECT_EQ(scene.objects[0]->indices.size(), scene.objects[0]->indexCount);
        // The device lives in this inner block and is destroyed before the scene, so the scene has
        // to let go of its device objects through Release before the block ends.
        Device device;
        EXPECT_TRUE(scene.Initialize(device));
        scene.Update(0);
        scene.Render();
        scene.Release();
    }
}

// Vertices, Objects and Lights overwrite the count in the chunk header, 4 bytes past the tag; the
// others overwrite a field behind the common 36 bytes. For Indices, 0x7FFFFFFF entries of 2 bytes
// come to 4294967294 bytes. For VertexSize, 4 vertices of 0x7FFFFFFF bytes come to 0x1FFFFFFFC,
// which no longer fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneCountBeyondFile,
    ::testing::Values(
        CountCase{"Vertices", [](Bytes& b) { PutU32(b, FindTag(b, "vpol") + 4, 0xFFFFFFFFu); }, false},
        CountCase{"VertexSize", [](Bytes& b) { PutU32(b, FindTag(b, "vpol") + 12 + 40, 0x7FFFFFFFu); }, false},
        CountCase{"Indices", [](Bytes& b) { PutU32(b, FindTag(b, "obj ") + 12 + 40, 0x7FFFFFFFu); }, true},
        CountCase{"Keys", [](Bytes& b) { PutU32(b, PositionTrackOf(b, FindTag(b, "obj ")) + 4, 0x40000000u); }, true},
        CountCase{"Objects", [](Bytes& b) { PutU32(b, FindTag(b, "objs") + 4, 0x10000000u); }, false},
        CountCase{"Lights", [](Bytes& b) { PutU32(b, FindTag(b, "lits") + 4, 0xFFFFFFFFu); }, false},
        CountCase{"CameraKeys", [](Bytes& b) { PutU32(b, FindTag(b, "camt") + 12 + 36, 0xFFFFFFFFu); }, false}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(SceneFile, DamagedListElementIsSteppedOverBySize)
{
    SC_Scene original;
    FillQuadScene(original);
    // The elements to be damaged go to the front of their lists, so the sound ones come after them
    // and load only if the reader steps over the damage correctly.
    original.materials.insert(original.materials.begin(), MakeMaterial(7, "broken", 0xFF111111));
    original.shaders.insert(original.shaders.begin(), MakeShader(7, "no stages"));
    // Index 1 is now the quad's own material, "matte". Its colour is changed because it otherwise
    // equals the default 0xFFCCCCCC, and a material that was never read would pass the check
    // below.
    original.materials[1]->material.diffuse = 0xFF00FF00;
    Bytes bytes = SaveScene(original);
    // This tag belongs to "broken", the first material in the file. Only the tag is damaged; the
    // size behind it stays right, and that is what lets the reader find the next material.
    const size_t firstMaterial = FindTag(bytes, "mat ");
    bytes[firstMaterial + 1] = 't', bytes[firstMaterial + 2] = 'l'; // "mtl "
    PutU32(bytes, FindTag(bytes, "shad") + 12 + 36 + 12, 0);       // 0 stages

    LogCapture log;
    SC_Scene scene;
    ASSERT_TRUE(LoadScene(scene, bytes));
    // The chunk ID is checked before the name is read, so the message shows the blank name of a
    // new element. The shader fails later, at its stage count, and is already called "no stages"
    // by then.
    EXPECT_TRUE(log.Contains("SC_Material::Load { }, Invalid chunk ID")) << log.Text();
    EXPECT_TRUE(log.Contains("SC_Shader::Load {no stages}, 0 stages defined")) << log.Text();
    // Both damaged elements are kept at what they read; the ones after them
    // load whole.
    ASSERT_EQ(2u, scene.materials.size());
    // This is the default colour, not the 0xFF111111 that was saved: nothing after the bad tag was
    // taken from the file.
    EXPECT_EQ(0xFFCCCCCCu, scene.materials[0]->material.diffuse);
    EXPECT_EQ(0xFF00FF00u, scene.materials[1]->material.diffuse);
    EXPECT_STREQ("matte", scene.materials[1]->TrimmedName());
    ASSERT_EQ(2u, scene.shaders.size());
    EXPECT_STREQ("plain", scene.shaders[1]->TrimmedName());
    EXPECT_EQ(1u, scene.objects.size());
    EXPECT_EQ(1u, scene.cameras.size());
}

TEST(SceneFile, SecondListChunkReplacesTheFirst)
{
    Bytes bytes = QuadBytes();
    const size_t lights = FindTag(bytes, "lits");
    // The size excludes the chunk header, so the whole chunk is 12 + size bytes.
    const uint32_t size = GetU32(bytes, lights + 8);
    const Bytes chunk(bytes.begin() + static_cast<long>(lights), bytes.begin() + static_cast<long>(lights + 12 + size));
    // The copy goes directly in front of the original, giving two equal light lists in a row. A
    // loader that appended instead of replacing would end up with 2 lights.
    bytes = Insert(bytes, lights, chunk);
    SC_Scene scene;
    ASSERT_TRUE(LoadScene(scene, bytes));
    EXPECT_EQ(1u, scene.lights.size());
}

TEST(SceneFile, TrimmedNames)
{
    // An empty name turns into one space, trailing spaces go but inner ones stay, and the 35
    // characters of the last name are cut to 32.
    const struct {
        const char* name;
        const char* trimmed;
    } cases[] = {
        {"", " "},
        {"camera", "camera"},
        {"two words  ", "two words"},
        {"0123456789abcdef0123456789abcdefXYZ", "0123456789abcdef0123456789abcdef"},
    };
    for (const auto& c : cases) {
        plenor::SC_Material element;
        element.SetName(c.name);
        EXPECT_STREQ(c.trimmed, element.TrimmedName()) << c.name;
    }
}

TEST(SceneFile, PrintDescribesEveryElement)
{
    SC_Scene scene;
    FillFullScene(scene);
    // Checks how a nameless element prints: its name becomes one space, and with the space before
    // the brace the log shows two, as in "SC_Material(0):  {0x".
    scene.materials[0]->SetName("");
    LogCapture log;
    scene.Print();
    const std::string text = log.Text();
    // Each fragment is looked up in the whole log by itself, so the order of the elements is not
    // tested.
    for (const char* expected : {"SC_VertexPool(0):pool {0x", "\t\tVertex_format(0x00000104)\n\t\tVertex_size(0x00000020)",
                                 "SC_Material(0):  {0x", "\t\tdiffuse(0xffcccccc)\n", "\t\tshininess(10.000000)\n",
                                 "SC_Shader(1):two stages {0x", "\t\t#stages(2)\n", "Blend_factors(src=0x00000004,dst=0x00000005)",
                                 "\t\t0x00000003 0x00000002 0000000000 ", " 0x00000021 res.pak/textures/wood.png\n",
                                 "SC_Object(2):group {0x", "\t\tParent(1) {", "# indices=0 pool{0000000000} preserve=true",
                                 "\t\ttrack: position (#keys=3)\n", "SC_Camera(1):side {0x", "\t\trange(0.500000-200.000000)\n",
                                 "SC_Light(1):spot {0x", "\t\ttype(1)\n\t\tattenuation(1.000000,0.000000,0.000000)\n",
                                 "\t\tambient(0xff333333)\tspecular(0xffcccccc)\n", "\t\ttrack: diffuse (#keys=2)\n",
                                 "SC_CameraTrack(0):  {0x", "\t\ttrack: camera_ids (#keys=2)\n", "SC_Fog(0):  {0x",
                                 "\t\tactive=true\n\t\tmode(0x00000002)\n"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
}
