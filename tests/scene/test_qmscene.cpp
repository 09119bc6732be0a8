// qmscene run as people who make scenes run it: print, check with the place
// of every problem and exit status 1, import of a glTF 2.0 scene (the
// hierarchy, keyframes, material, camera and light arrive; what the format
// cannot hold is refused with a clear message), and bad command lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/wait.h>

#include "SceneSupport.h"
#include "reride/FileStream.h"

using namespace scenetest;
using plenor::SC_Scene;

namespace {

struct ToolRun {
    int status;
    std::string output; // stdout and stderr
};

ToolRun Qmscene(const std::string& arguments)
{
    const std::string command = std::string(QMSCENE_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                       c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t triple = a << 16 | b << 8 | c;
        text += table[(triple >> 18) & 63];
        text += table[(triple >> 12) & 63];
        text += i + 1 < bytes.size() ? table[(triple >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? table[triple & 63] : '=';
    }
    return text;
}

template <class T>
void Append(std::vector<uint8_t>& bytes, std::initializer_list<T> values)
{
    for (T v : values) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
}

// A glTF 2.0 scene as Blender writes one: a triangle mesh used by a body and
// a wheel under it, the body moving from (1, 2, 3) to (1, 2, 13) over two
// seconds, a red textured material, a camera and a point light. With
// `vertices` above 3 the mesh is that many distinct vertices, every one used.
std::string Gltf(uint32_t vertices = 3)
{
    std::vector<uint8_t> buffer;
    Append<float>(buffer, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    for (uint32_t i = 3; i < vertices; ++i)
        Append<float>(buffer, {static_cast<float>(i), static_cast<float>(i % 2), 1});
    const size_t positions = buffer.size();
    for (uint32_t i = 0; i < vertices; ++i)
        Append<uint32_t>(buffer, {i});
    const size_t times = buffer.size();
    Append<float>(buffer, {0, 2});
    const size_t moves = buffer.size();
    Append<float>(buffer, {1, 2, 3, 1, 2, 13});
    const std::string view = [&] {
        char text[512];
        std::snprintf(text, sizeof text,
                      "[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%zu},"
                      "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu},"
                      "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":8},"
                      "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":24}]",
                      positions, positions, times - positions, times, moves);
        return std::string(text);
    }();
    return std::string("{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0,2,3]}],"
                       "\"nodes\":[{\"name\":\"body\",\"mesh\":0,\"translation\":[1,2,3],\"children\":[1]},"
                       "{\"name\":\"wheel\",\"mesh\":0,\"translation\":[0,-1,0]},"
                       "{\"name\":\"cam\",\"camera\":0,\"translation\":[0,0,10]},"
                       "{\"name\":\"lamp\",\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}},"
                       "\"translation\":[0,5,0]}],"
                       "\"meshes\":[{\"name\":\"tri\",\"primitives\":[{\"attributes\":{\"POSITION\":0},"
                       "\"indices\":1,\"material\":0}]}],"
                       "\"materials\":[{\"name\":\"red\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0,0,1],"
                       "\"baseColorTexture\":{\"index\":0}},\"emissiveFactor\":[0,0.5,0]}],"
                       "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"wood.png\"}],"
                       "\"cameras\":[{\"type\":\"perspective\",\"perspective\":{\"yfov\":0.785398,"
                       "\"aspectRatio\":1.333333,\"znear\":0.5,\"zfar\":200}}],"
                       "\"extensionsUsed\":[\"KHR_lights_punctual\"],"
                       "\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[{\"type\":\"point\","
                       "\"color\":[1,1,1],\"intensity\":1}]}},"
                       "\"animations\":[{\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,"
                       "\"path\":\"translation\"}}],\"samplers\":[{\"input\":2,\"output\":3}]}],"
                       "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":") +
           std::to_string(vertices) +
           ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[" + std::to_string(vertices) + ",1,1]},"
           "{\"bufferView\":1,\"componentType\":5125,\"count\":" + std::to_string(vertices) + ",\"type\":\"SCALAR\"},"
           "{\"bufferView\":2,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[2]},"
           "{\"bufferView\":3,\"componentType\":5126,\"count\":2,\"type\":\"VEC3\"}],"
           "\"bufferViews\":" +
           view + ",\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size()) +
           ",\"uri\":\"data:application/octet-stream;base64," + Base64(buffer) + "\"}]}";
}

const plenor::SC_Object* Named(const SC_Scene& scene, const char* name)
{
    for (const auto& object : scene.objects)
        if (std::string(object->TrimmedName()) == name)
            return object.get();
    return nullptr;
}

} // namespace

TEST(Qmscene, PrintShowsTheHeaderAndEveryElement)
{
    qmtest::TempDir dir;
    SC_Scene scene;
    FillQuadScene(scene);
    const std::string file = dir.Write("quad.sc", SaveScene(scene));
    const ToolRun run = Qmscene("print " + file);
    EXPECT_EQ(0, run.status);
    for (const char* expected : {"\t\tversion(1)\n", "\t\tlength(10000)\n", "SC_VertexPool(0):pool {", "SC_Material(0):matte {",
                                 "SC_Shader(0):plain {", "SC_Object(1):quad {", "SC_Camera(0):eye {", "SC_Light(0):lamp {",
                                 "SC_CameraTrack(0):  {", "SC_Fog(0):  {"})
        EXPECT_NE(std::string::npos, run.output.find(expected)) << expected << "\n" << run.output;
}

TEST(Qmscene, CheckNamesEveryProblemAndItsPlace)
{
    const struct {
        const char* name;
        std::function<void(SC_Scene&)> change;
        std::vector<std::string> expected; // "" alone: no problems
    } cases[] = {
        {"valid", [](SC_Scene&) {}, {"no problems found"}},
        {"index beyond the pool",
         [](SC_Scene& s) { s.objects.push_back(MakeObject(2, "past", {0, 1, 9})); },
         {"object \"past\": index 2 names vertex 9 beyond the vertex pool's 4 vertices"}},
        {"material outside",
         [](SC_Scene& s) { s.objects[0]->materialIndex = 2; },
         {"object \"quad\": material index 2 is outside the 1 materials and 1 shaders"}},
        {"camera track",
         [](SC_Scene& s) {
             vantor::AnimationKey key;
             key.position = 500;
             key.intValue = 4;
             s.cameraTrack.track.AddKey(key);
         },
         {"key at 500 names camera 4 of 1"}},
        {"nine lights",
         [](SC_Scene& s) {
             for (int i = 0; i < 8; ++i)
                 s.lights.push_back(MakeLight(i + 1, "l", {0, 0, 0}, {0, 0, 1}));
         },
         {"lights: 9 lights: only the first 8 are used"}},
        {"parents in a ring",
         [](SC_Scene& s) {
             s.objects.push_back(MakeObject(2, "a", {0, 1, 2}, 3));
             s.objects.push_back(MakeObject(3, "b", {0, 1, 2}, 2));
         },
         {"object \"a\": parent 3 makes the object its own ancestor", "object \"b\": parent 2 makes"}},
        {"no camera", [](SC_Scene& s) { s.cameras.clear(); s.cameraTrack.track.Clear(); },
         {"scene: has objects but no camera"}},
        {"texture outside", [](SC_Scene& s) { std::strcpy(s.shaders[0]->stages[0].textureName, "../../etc/x.png"); },
         {"shader \"plain\": texture \"../../etc/x.png\" lies outside"}},
    };
    qmtest::TempDir dir;
    for (const auto& c : cases) {
        SC_Scene scene;
        FillQuadScene(scene);
        c.change(scene);
        const std::string file = dir.Write("check.sc", SaveScene(scene));
        const ToolRun run = Qmscene("check " + file);
        const bool valid = c.expected[0] == "no problems found";
        EXPECT_EQ(valid ? 0 : 1, run.status) << c.name << "\n" << run.output;
        for (const std::string& line : c.expected)
            EXPECT_NE(std::string::npos, run.output.find(line)) << c.name << ": " << line << "\n" << run.output;
        if (!valid) {
            EXPECT_NE(std::string::npos, run.output.find(file + ": offset ")) << run.output;
        }
    }
}

TEST(Qmscene, CheckGivesTheOffsetOfADamagedElement)
{
    qmtest::TempDir dir;
    SC_Scene scene;
    FillQuadScene(scene);
    Bytes bytes = SaveScene(scene);
    const size_t object = FindTag(bytes, "obj ");
    const size_t kind = object + 12 + 36 + 8 + 12 + 8;
    PutU32(bytes, kind, 7);
    Bytes cut = SaveScene(scene);
    cut.resize(cut.size() - 20);
    const struct {
        const char* name;
        Bytes bytes;
        std::string expected;
    } cases[] = {
        {"bad kind", bytes,
         "offset " + std::to_string(object) + " (0x" + [&] {
             char text[16];
             std::snprintf(text, sizeof text, "%08zx", object);
             return std::string(text);
         }() + "): object \"quad\": SC_Object::Load {quad}, Invalid track kind 7"},
        {"cut short", cut, "ends"},
        {"not a scene", Bytes{'S', 'C', ' ', ' ', 1, 0, 0, 0}, "the file is shorter than the 24-byte header"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Qmscene("check " + dir.Write("damaged.sc", c.bytes));
        EXPECT_EQ(1, run.status) << c.name;
        EXPECT_NE(std::string::npos, run.output.find(c.expected)) << c.name << "\n" << run.output;
    }
}

TEST(Qmscene, ImportsAGltfScene)
{
    qmtest::TempDir dir;
    const std::string input = dir.Write("car.gltf", Gltf());
    const std::string output = dir.Path() + "/car.sc";
    const ToolRun run = Qmscene("import " + input + " " + output + " --time-scale 0.5");
    ASSERT_EQ(0, run.status) << run.output;

    SC_Scene scene;
    ASSERT_TRUE(scene.Load(output.c_str(), true)) << run.output;
    EXPECT_FLOAT_EQ(0.5f, scene.timeScale);
    EXPECT_EQ(2000u, scene.length);
    EXPECT_EQ(3u, scene.vertexPool.vertexCount);
    EXPECT_EQ(260u, scene.vertexPool.vertexFormat);

    const plenor::SC_Object* body = Named(scene, "body");
    const plenor::SC_Object* wheel = Named(scene, "wheel");
    ASSERT_NE(nullptr, body);
    ASSERT_NE(nullptr, wheel);
    EXPECT_EQ(3u, body->indexCount);
    EXPECT_EQ(body->id, wheel->parentId);
    // Keys at 0 and 2000 ms; z turned over into the left-handed system.
    ASSERT_EQ(2, body->position.GetKeyCount());
    EXPECT_EQ(2000, body->position.keys[1].position);
    EXPECT_FLOAT_EQ(1.0f, body->position.keys[0].value.x);
    EXPECT_FLOAT_EQ(-3.0f, body->position.keys[0].value.z);
    EXPECT_FLOAT_EQ(-13.0f, body->position.keys[1].value.z);
    EXPECT_FLOAT_EQ(-1.0f, wheel->position.keys[0].value.y);

    const size_t material = static_cast<size_t>(body->materialIndex);
    ASSERT_LT(material, scene.materials.size());
    ASSERT_LT(material, scene.shaders.size());
    EXPECT_EQ(0xFFFF0000u, scene.materials[material]->material.diffuse);
    EXPECT_EQ(0xFF007F00u, scene.materials[material]->material.emission);
    EXPECT_STREQ("wood.png", scene.shaders[material]->stages[0].textureName);

    ASSERT_EQ(1u, scene.cameras.size());
    EXPECT_NEAR(45.0f, scene.cameras[0]->fov.keys[0].value.w, 0.01f);
    EXPECT_FLOAT_EQ(0.5f, scene.cameras[0]->nearPlane);
    // At z 10 looking down its -z, left-handed: at z -10 looking towards +z.
    EXPECT_FLOAT_EQ(-10.0f, scene.cameras[0]->position.keys[0].value.z);
    EXPECT_FLOAT_EQ(-9.0f, scene.cameras[0]->target.keys[0].value.z);
    ASSERT_EQ(1u, scene.lights.size());
    EXPECT_FLOAT_EQ(5.0f, scene.lights[0]->position.keys[0].value.y);

    // What it wrote draws: every index inside the pool, every material there.
    const ToolRun check = Qmscene("check " + output);
    EXPECT_EQ(0, check.status) << check.output;
}

TEST(Qmscene, ImportRefusesWhatTheFormatCannotHold)
{
    qmtest::TempDir dir;
    const std::string big = dir.Write("big.gltf", Gltf(70002));
    ToolRun run = Qmscene("import " + big + " " + dir.Path() + "/big.sc");
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos, run.output.find("the scene needs 70002 vertices, but the format's 16-bit indices "
                                                 "reach only the first 65,536"))
        << run.output;

    run = Qmscene("import " + dir.Write("broken.gltf", std::string("{\"asset\":")) + " " + dir.Path() + "/x.sc");
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos, run.output.find("broken.gltf: cannot be imported")) << run.output;
}

TEST(Qmscene, CommandLines)
{
    const struct {
        std::string arguments;
        int status;
        const char* expected;
    } cases[] = {
        {"--help", 0, "qmscene import IN OUT.sc [--time-scale F]"},
        {"", 2, "no command given"},
        {"frobnicate x", 2, "unknown command \"frobnicate\""},
        {"print", 2, "print needs exactly one file"},
        {"print /no/such/file.sc", 1, "/no/such/file.sc: cannot be opened"},
        {"import a.gltf b.sc --time-scale -1", 2, "--time-scale needs a positive number"},
        {"import a.gltf b.sc --time-scale nan", 2, "--time-scale needs a positive number"},
        {"import a.gltf b.sc --speed 2", 2, "unknown option --speed"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Qmscene(c.arguments);
        EXPECT_EQ(c.status, run.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.expected)) << c.arguments << "\n" << run.output;
    }
}
