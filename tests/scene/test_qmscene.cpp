// qmscene run as people who make scenes run it: print, check with the place
// of every problem and exit status 1, import of a glTF 2.0 scene (the
// hierarchy, keyframes, material, camera and light arrive; what the format
// cannot hold is refused with a clear message), and bad command lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>

#include "SceneSupport.h"
#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/MemoryStream.h"

using namespace scenetest;
using plenor::SC_Scene;

namespace {

struct ToolRun {
    int status;
    std::string output; // stdout and stderr
};

// Runs qmscene with the arguments, after the shell words in `before` (a
// directory change, an environment).
ToolRun Qmscene(const std::string& arguments, const std::string& before = "")
{
    const std::string command = before + std::string(QMSCENE_PATH) + " " + arguments + " 2>&1";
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

// A picture one row high of the given ARGB pixels, in the format the
// extension names (png, jpg).
std::vector<uint8_t> EncodePicture(const std::vector<uint32_t>& pixels, const char* format)
{
    reride::Bitmap picture(static_cast<int>(pixels.size()), 1, reride::PixelFormat::ARGB8888());
    for (size_t x = 0; x < pixels.size(); ++x)
        picture.SetPixel(static_cast<int>(x), 0, pixels[x]);
    reride::MemoryStream encoded;
    reride::FindBitmapCodec(format)->Encode(picture, encoded, "test picture");
    const auto* bytes = static_cast<const uint8_t*>(encoded.GetData());
    return std::vector<uint8_t>(bytes, bytes + encoded.GetSize());
}

// The PNG with a text chunk after its header, as other programs write
// them and our encoder never does.
std::vector<uint8_t> WithTextChunk(const std::vector<uint8_t>& png)
{
    const std::string body = std::string("tEXt") + "Software" + '\0' + "another painter";
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    const auto bigEndian = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    };
    std::vector<uint8_t> chunk = bigEndian(static_cast<uint32_t>(body.size() - 4));
    chunk.insert(chunk.end(), body.begin(), body.end());
    const std::vector<uint8_t> check = bigEndian(crc);
    chunk.insert(chunk.end(), check.begin(), check.end());
    const size_t afterHeader = 8 + 25; // signature, IHDR
    std::vector<uint8_t> result(png.begin(), png.begin() + afterHeader);
    result.insert(result.end(), chunk.begin(), chunk.end());
    result.insert(result.end(), png.begin() + afterHeader, png.end());
    return result;
}

void WritePicture(const std::string& path, const std::vector<uint32_t>& pixels)
{
    const std::vector<uint8_t> png = EncodePicture(pixels, "png");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

// The first row of a picture file, or nothing when it cannot be read.
std::vector<uint32_t> PicturePixels(const std::string& path)
{
    std::vector<uint32_t> pixels;
    try {
        reride::Bitmap picture(path.c_str());
        for (int x = 0; x < picture.GetWidth(); ++x)
            pixels.push_back(picture.GetPixel(x, 0) | (picture.GetFormat().HasAlpha() ? 0 : 0xFF000000u));
    } catch (const reride::Exception& e) {
        ADD_FAILURE() << e.Describe();
    }
    return pixels;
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

    // Cut before its cameras, the scene is not blamed for lacking them.
    Bytes headerOnly = SaveScene(scene);
    headerOnly.resize(24);
    const ToolRun run = Qmscene("check " + dir.Write("damaged.sc", headerOnly));
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos, run.output.find("offset 24 (0x00000018): file: ends without the \"eof \" chunk"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("camera")) << run.output;
}

TEST(Qmscene, ImportsAGltfScene)
{
    qmtest::TempDir dir;
    const std::string input = dir.Write("car.gltf", Gltf());
    WritePicture(dir.Path() + "/wood.png", {0xFF996633, 0xFF663300});
    dir.Write("scenes/placeholder", std::string());
    const std::string output = dir.Path() + "/scenes/car.sc";
    const ToolRun run = Qmscene("import " + input + " " + output + " --time-scale 0.5 --texture-prefix res.pak/cars/");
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
    // The texture beside the model, written beside the scene as PNG.
    EXPECT_STREQ("res.pak/cars/wood.png", scene.shaders[material]->stages[0].textureName);
    EXPECT_EQ((std::vector<uint32_t>{0xFF996633, 0xFF663300}), PicturePixels(dir.Path() + "/scenes/wood.png"));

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
        {"--help", 0, "qmscene import IN OUT.sc [--time-scale F] [--camera NAME] [--texture-prefix P]"},
        {"--help", 0, "P defaults to \"res.pak/\" and the name of OUT.sc's directory"},
        {"import a.gltf b.sc --texture-prefix ../up/", 2, "--texture-prefix must stay inside the package"},
        {"import a.gltf b.sc --texture-prefix /abs/", 2, "--texture-prefix must stay inside the package"},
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

namespace {

std::string Without(std::string text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        const size_t at = text.find(part);
        EXPECT_NE(std::string::npos, at) << part;
        if (at != std::string::npos)
            text.erase(at, std::strlen(part));
    }
    return text;
}

struct ViewPoint {
    float x, y, z;
};

// Where a point lies in the view of a camera at eye looking at target
// (left-handed, y up, as the player's cameras): right, up and depth.
ViewPoint ViewOf(const vantor::Vec4& eye, const vantor::Vec4& target, float px, float py, float pz)
{
    float z[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& c : z)
        c /= zl;
    float x[3] = {z[2], 0.0f, -z[0]}; // (0, 1, 0) x z
    const float xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    x[0] /= xl;
    x[2] /= xl;
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const float v[3] = {px - eye.x, py - eye.y, pz - eye.z};
    return ViewPoint{v[0] * x[0] + v[1] * x[1] + v[2] * x[2], v[0] * y[0] + v[1] * y[1] + v[2] * y[2],
                        v[0] * z[0] + v[1] * z[1] + v[2] * z[2]};
}

} // namespace

TEST(Qmscene, ImportFramesAndLightsAModelWithoutCameraOrLight)
{
    qmtest::TempDir dir;
    const std::string input = dir.Write(
        "bare.gltf",
        Without(Gltf(), {"\"camera\":0,", "\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}},",
                         "\"cameras\":[{\"type\":\"perspective\",\"perspective\":{\"yfov\":0.785398,"
                         "\"aspectRatio\":1.333333,\"znear\":0.5,\"zfar\":200}}],",
                         "\"extensionsUsed\":[\"KHR_lights_punctual\"],\"extensions\":{\"KHR_lights_punctual\":"
                         "{\"lights\":[{\"type\":\"point\",\"color\":[1,1,1],\"intensity\":1}]}},"}));
    const std::string output = dir.Path() + "/bare.sc";
    const ToolRun run = Qmscene("import " + input + " " + output);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("added: camera \"framing camera\"")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("added: \"key light\"")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("left out: texture \"wood.png\"")) << run.output;

    SC_Scene scene;
    ASSERT_TRUE(scene.Load(output.c_str(), true));
    ASSERT_EQ(1u, scene.cameras.size());
    const plenor::SC_Camera& camera = *scene.cameras[0];
    EXPECT_STREQ("framing camera", camera.TrimmedName());
    EXPECT_FLOAT_EQ(45.0f, camera.fov.keys[0].value.w);
    ASSERT_EQ(1, scene.cameraTrack.track.GetKeyCount());
    EXPECT_EQ(0, scene.cameraTrack.track.keys[0].intValue);

    // The body and the wheel under it fill x 1..2, y 1..3 and, as the body
    // moves over two seconds, z -13..-3 once turned left-handed.
    const vantor::Vec4 eye = camera.position.keys[0].value;
    const vantor::Vec4 target = camera.target.keys[0].value;
    EXPECT_NEAR(1.5f, target.x, 1e-4f);
    EXPECT_NEAR(2.0f, target.y, 1e-4f);
    EXPECT_NEAR(-8.0f, target.z, 1e-4f);
    EXPECT_NEAR(1.5f, eye.x, 1e-4f);     // straight from the front,
    EXPECT_LT(eye.z, -13.0f);            // before the model,
    EXPECT_GT(eye.y, 3.0f);              // a little above it
    EXPECT_LT(eye.y - 2.0f, -8.0f - eye.z);
    const float slope = std::tan(22.5f / 57.29578f);
    for (int corner = 0; corner < 8; ++corner) {
        const ViewPoint v = ViewOf(eye, target, corner & 1 ? 2.0f : 1.0f, corner & 2 ? 3.0f : 1.0f,
                                      corner & 4 ? -3.0f : -13.0f);
        EXPECT_GT(v.z, camera.nearPlane) << corner;
        EXPECT_LT(v.z, camera.farPlane) << corner;
        EXPECT_LE(std::fabs(v.y), v.z * slope) << corner;
        EXPECT_LE(std::fabs(v.x), v.z * slope * 4.0f / 3.0f) << corner;
    }

    // A key light and an ambient term that shows the materials' colours.
    ASSERT_EQ(1u, scene.lights.size());
    EXPECT_EQ(2, scene.lights[0]->light.type);
    EXPECT_EQ(0xFF595959u, scene.ambient);
    for (const auto& material : scene.materials)
        EXPECT_EQ(material->material.diffuse | 0xFF000000u, material->material.ambient);

    const ToolRun check = Qmscene("check " + output);
    EXPECT_EQ(0, check.status) << check.output;
}

namespace {

// A Collada document as a modelling program writes one: a triangle at the
// origin, a camera at (0, 0, 10) looking down its -z at it, a second camera
// at (10, 0, 0) turned a quarter about y so that it looks along -x (both
// with a horizontal field of view of 60 degrees at an aspect of 4:3), and a
// point light at (0, 5, 0).
std::string Collada()
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_cameras>
    <camera id="front-camera" name="front">
      <optics><technique_common><perspective>
        <xfov>60</xfov><aspect_ratio>1.333333</aspect_ratio><znear>0.1</znear><zfar>100</zfar>
      </perspective></technique_common></optics>
    </camera>
    <camera id="side-camera" name="side">
      <optics><technique_common><perspective>
        <xfov>60</xfov><aspect_ratio>1.333333</aspect_ratio><znear>0.1</znear><zfar>100</zfar>
      </perspective></technique_common></optics>
    </camera>
  </library_cameras>
  <library_lights>
    <light id="lamp-light" name="lamp"><technique_common><point>
      <color>1 1 1</color><constant_attenuation>1</constant_attenuation>
    </point></technique_common></light>
  </library_lights>
  <library_geometries>
    <geometry id="tri-mesh" name="tri"><mesh>
      <source id="tri-positions">
        <float_array id="tri-positions-array" count="9">0 0 0 1 0 0 0 1 0</float_array>
        <technique_common><accessor source="#tri-positions-array" count="3" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common>
      </source>
      <vertices id="tri-vertices"><input semantic="POSITION" source="#tri-positions"/></vertices>
      <triangles count="1"><input semantic="VERTEX" source="#tri-vertices" offset="0"/><p>0 1 2</p></triangles>
    </mesh></geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="tri" name="tri"><instance_geometry url="#tri-mesh"/></node>
      <node id="front" name="front"><translate>0 0 10</translate><instance_camera url="#front-camera"/></node>
      <node id="side" name="side"><translate>10 0 0</translate><rotate>0 1 0 90</rotate>
        <instance_camera url="#side-camera"/></node>
      <node id="lamp" name="lamp"><translate>0 5 0</translate><instance_light url="#lamp-light"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// The direction from a camera's eye to its target, made unit length.
vantor::Vec3 Aim(const plenor::SC_Camera& camera)
{
    const vantor::Vec4 eye = camera.position.keys[0].value, target = camera.target.keys[0].value;
    const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    return vantor::Vec3{dx / length, dy / length, dz / length};
}

// A camera as the fixtures place them: eye, the direction it looks in,
// 60 degrees across a 4:3 picture (46.83 degrees from top to bottom) and
// clipping planes at 0.1 and 100.
void ExpectCamera(const plenor::SC_Camera& camera, const char* name, const float (&eye)[3], vantor::Vec3 aim)
{
    EXPECT_STREQ(name, camera.TrimmedName());
    const vantor::Vec4 at = camera.position.keys[0].value;
    EXPECT_NEAR(eye[0], at.x, 1e-4f) << name;
    EXPECT_NEAR(eye[1], at.y, 1e-4f) << name;
    EXPECT_NEAR(eye[2], at.z, 1e-4f) << name;
    const vantor::Vec3 looks = Aim(camera);
    EXPECT_NEAR(aim.x, looks.x, 1e-4f) << name;
    EXPECT_NEAR(aim.y, looks.y, 1e-4f) << name;
    EXPECT_NEAR(aim.z, looks.z, 1e-4f) << name;
    EXPECT_NEAR(46.83f, camera.fov.keys[0].value.w, 0.01f) << name;
    EXPECT_NEAR(0.1f, camera.nearPlane, 1e-6f) << name;
    EXPECT_NEAR(100.0f, camera.farPlane, 1e-4f) << name;
}

// An FBX file (its ASCII form) with a triangle at the origin and a camera
// at (0, 0, 10) turned a quarter about y: FBX cameras look along their +x,
// so it looks down -z at the triangle, 60 degrees across at 640 x 480.
std::string Fbx()
{
    return R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "",1
		P: "UpAxisSign", "int", "Integer", "",1
		P: "FrontAxis", "int", "Integer", "",2
		P: "FrontAxisSign", "int", "Integer", "",1
		P: "CoordAxis", "int", "Integer", "",0
		P: "CoordAxisSign", "int", "Integer", "",1
		P: "UnitScaleFactor", "double", "Number", "",1
	}
}
Objects:  {
	Geometry: 1000, "Geometry::tri", "Mesh" {
		Vertices: *9 {
			a: 0,0,0,1,0,0,0,1,0
		}
		PolygonVertexIndex: *3 {
			a: 0,1,-3
		}
		GeometryVersion: 124
	}
	Model: 2000, "Model::tri", "Mesh" {
		Version: 232
	}
	NodeAttribute: 3000, "NodeAttribute::front", "Camera" {
		Properties70:  {
			P: "FieldOfView", "FieldOfView", "", "A",60
			P: "AspectWidth", "double", "Number", "",640
			P: "AspectHeight", "double", "Number", "",480
			P: "NearPlane", "double", "Number", "",0.1
			P: "FarPlane", "double", "Number", "",100
		}
		TypeFlags: "Camera"
		GeometryVersion: 124
	}
	Model: 4000, "Model::front", "Camera" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",0,0,10
			P: "Lcl Rotation", "Lcl Rotation", "", "A",0,90,0
		}
	}
}
Connections:  {
	C: "OO",2000,0
	C: "OO",1000,2000
	C: "OO",4000,0
	C: "OO",3000,4000
}
)";
}

} // namespace

TEST(Qmscene, ImportPlacesFbxCamerasAsTheFileShowsThem)
{
    qmtest::TempDir dir;
    const std::string output = dir.Path() + "/camera.sc";
    const ToolRun run = Qmscene("import " + dir.Write("camera.fbx", Fbx()) + " " + output);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("added: camera")) << run.output;
    SC_Scene scene;
    ASSERT_TRUE(scene.Load(output.c_str(), true));
    ASSERT_EQ(1u, scene.cameras.size());
    ExpectCamera(*scene.cameras[0], "front", {0, 0, -10}, {0, 0, 1});
}

TEST(Qmscene, ImportPlacesColladaCamerasAndLightsAsTheFileShowsThem)
{
    qmtest::TempDir dir;
    const std::string input = dir.Write("cameras.dae", Collada());
    const std::string output = dir.Path() + "/cameras.sc";
    ToolRun run = Qmscene("import " + input + " " + output);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("added: camera")) << run.output; // the file's camera sees it
    EXPECT_EQ(std::string::npos, run.output.find("added: \"key light\"")) << run.output;

    SC_Scene scene;
    ASSERT_TRUE(scene.Load(output.c_str(), true));
    ASSERT_EQ(2u, scene.cameras.size());
    const struct {
        const char* name;
        float eye[3];
        vantor::Vec3 aim;
    } cameras[] = {
        {"front", {0, 0, -10}, {0, 0, 1}}, // left-handed: z turned over
        {"side", {10, 0, 0}, {-1, 0, 0}},
    };
    for (size_t i = 0; i < 2; ++i)
        ExpectCamera(*scene.cameras[i], cameras[i].name, cameras[i].eye, cameras[i].aim);
    EXPECT_EQ(0, scene.cameraTrack.track.keys[0].intValue);
    ASSERT_EQ(1u, scene.lights.size());
    EXPECT_EQ(0, scene.lights[0]->light.type); // point
    EXPECT_NEAR(5.0f, scene.lights[0]->position.keys[0].value.y, 1e-4f);

    // --camera starts the track with the named camera; a name the file does
    // not have is refused with the names it has.
    run = Qmscene("import " + input + " " + output + " --camera side");
    ASSERT_EQ(0, run.status) << run.output;
    SC_Scene side;
    ASSERT_TRUE(side.Load(output.c_str(), true));
    ASSERT_EQ(1, side.cameraTrack.track.GetKeyCount());
    EXPECT_EQ(1, side.cameraTrack.track.keys[0].intValue);
    run = Qmscene("import " + input + " " + dir.Path() + "/none.sc --camera top");
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos,
              run.output.find("cameras.dae: the model has no camera named \"top\"; its cameras: \"front\", \"side\""))
        << run.output;
}

namespace {

template <class T>
void Put(std::vector<uint8_t>& bytes, T value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// A binary glTF (.glb) of one square from (-1, -1) to (1, 1) at z 0 whose
// material shows a picture stored inside the file.
std::vector<uint8_t> Glb(const std::vector<uint8_t>& png)
{
    std::vector<uint8_t> bin;
    for (float v : {-1.f, -1.f, 0.f, 1.f, -1.f, 0.f, 1.f, 1.f, 0.f, -1.f, 1.f, 0.f})
        Put(bin, v);
    for (float v : {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f})
        Put(bin, v);
    for (uint16_t i : {0, 1, 2, 0, 2, 3})
        Put(bin, i);
    bin.insert(bin.end(), png.begin(), png.end());
    while (bin.size() % 4)
        bin.push_back(0);
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"name\":\"square\",\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1},\"indices\":2,"
        "\"material\":0}]}],"
        "\"materials\":[{\"name\":\"painted\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"bufferView\":3,\"mimeType\":\"image/png\"}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\","
        "\"min\":[-1,-1,0],\"max\":[1,1,0]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},"
        "{\"bufferView\":2,\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":48},"
        "{\"buffer\":0,\"byteOffset\":48,\"byteLength\":32},{\"buffer\":0,\"byteOffset\":80,\"byteLength\":12},"
        "{\"buffer\":0,\"byteOffset\":92,\"byteLength\":" +
        std::to_string(png.size()) + "}],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
    while (json.size() % 4)
        json += ' ';
    std::vector<uint8_t> glb;
    Put<uint32_t>(glb, 0x46546C67); // "glTF"
    Put<uint32_t>(glb, 2);
    Put<uint32_t>(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    Put<uint32_t>(glb, static_cast<uint32_t>(json.size()));
    Put<uint32_t>(glb, 0x4E4F534A); // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    Put<uint32_t>(glb, static_cast<uint32_t>(bin.size()));
    Put<uint32_t>(glb, 0x004E4942); // "BIN"
    glb.insert(glb.end(), bin.begin(), bin.end());
    return glb;
}

// The same square as an OBJ file with its MTL: the material "painted" shows
// pictures/paint.jpg; a second square's material "outside" names a picture
// above the model's directory.
void WriteObj(const qmtest::TempDir& dir)
{
    dir.Write("model/square.obj", std::string("mtllib square.mtl\n"
                                              "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                              "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                              "o painted\nusemtl painted\nf 1/1 2/2 3/3 4/4\n"
                                              "o outside\nusemtl outside\nf 1/1 2/2 3/3\n"));
    dir.Write("model/square.mtl",
              std::string("newmtl painted\nKd 1 1 1\nmap_Kd pictures/paint.jpg\n"
                          "newmtl outside\nKd 1 1 1\nmap_Kd ../secret.png\n"));
    dir.Write("model/pictures/paint.jpg", EncodePicture(std::vector<uint32_t>(16, 0xFFFF0000), "jpg"));
    dir.Write("secret.png", EncodePicture({0xFF0000FF}, "png"));
}

// The picture a scene's shader names, read from the directory the scene
// was written to, with the prefix the name begins with.
std::vector<uint32_t> ShaderPicture(const std::string& sceneFile, const std::string& prefix, std::string& name)
{
    SC_Scene scene;
    EXPECT_TRUE(scene.Load(sceneFile.c_str(), true));
    for (const auto& shader : scene.shaders)
        if (shader->stages[0].textureName[0]) {
            name = shader->stages[0].textureName;
            break;
        }
    if (name.compare(0, prefix.size(), prefix) != 0) {
        ADD_FAILURE() << name << " does not begin with " << prefix;
        return {};
    }
    return PicturePixels(sceneFile.substr(0, sceneFile.find_last_of('/') + 1) + name.substr(prefix.size()));
}

} // namespace

// The scene and its textures may go where no directory is yet; where none
// can be made, the import says so and writes nothing.
TEST(Qmscene, ImportMakesTheDirectoryOfTheScene)
{
    qmtest::TempDir dir;
    const std::string glb = dir.Write("square.glb", Glb(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png")));
    ToolRun run = Qmscene("import " + glb + " " + dir.Path() + "/new/deeper/square.sc");
    ASSERT_EQ(0, run.status) << run.output;
    std::string name;
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}),
              ShaderPicture(dir.Path() + "/new/deeper/square.sc", "res.pak/deeper/", name));

    dir.Write("plain", std::string());
    run = Qmscene("import " + glb + " " + dir.Path() + "/plain/square.sc");
    EXPECT_NE(0, run.status);
    EXPECT_NE(std::string::npos, run.output.find("plain: the directory cannot be made")) << run.output;
}

// A write that fails (here the file size limit) leaves the scene an earlier
// import wrote as it was, and no half-written file beside it.
TEST(Qmscene, ImportThatCannotWriteTheSceneKeepsTheEarlierOne)
{
    qmtest::TempDir dir;
    const std::string glb = dir.Write("square.glb", Glb(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png")));
    const std::string scene = dir.Path() + "/out/square.sc";
    ToolRun run = Qmscene("import " + glb + " " + scene);
    ASSERT_EQ(0, run.status) << run.output;
    const std::string before = qmtest::ReadFileText(scene);
    ASSERT_GT(before.size(), 512u); // more than the limit below lets through

    run = Qmscene("import " + glb + " " + scene, "ulimit -f 1 && trap '' XFSZ && ");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("square.sc.part: cannot be written")) << run.output;
    EXPECT_EQ(before, qmtest::ReadFileText(scene));
    EXPECT_FALSE(std::ifstream(scene + ".part").good());
}

TEST(Qmscene, ImportWritesTheTexturesBesideTheSceneAsPng)
{
    qmtest::TempDir dir;
    // Embedded in a .glb, the scene beside a res.pak directory of its own.
    const std::string glb = dir.Write("square.glb", Glb(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png")));
    dir.Write("out/placeholder", std::string());
    ToolRun run = Qmscene("import " + glb + " " + dir.Path() + "/out/square.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("added: 1 textures written as PNG")) << run.output;
    std::string name;
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}), ShaderPicture(dir.Path() + "/out/square.sc",
                                                                            "res.pak/out/", name));

    // Beside an OBJ file, in JPEG, the scene inside a res.pak directory: the
    // path below it is the prefix. The picture above the model's directory
    // is not read.
    WriteObj(dir);
    dir.Write("res.pak/scenes/placeholder", std::string());
    const std::string scene = dir.Path() + "/res.pak/scenes/square.sc";
    run = Qmscene("import " + dir.Path() + "/model/square.obj " + scene);
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<uint32_t> painted = ShaderPicture(scene, "res.pak/scenes/", name);
    EXPECT_EQ("res.pak/scenes/paint.png", name);
    ASSERT_EQ(16u, painted.size());
    EXPECT_GT(painted[8] >> 16 & 0xFF, 0xF0u); // red, within JPEG's loss
    EXPECT_LT(painted[8] >> 8 & 0xFF, 0x10u);
    EXPECT_NE(std::string::npos, run.output.find("left out: texture \"../secret.png\"")) << run.output;
    EXPECT_FALSE(std::ifstream(dir.Path() + "/res.pak/scenes/secret.png").good());

    const ToolRun check = Qmscene("check " + scene);
    EXPECT_EQ(0, check.status) << check.output;

    // A PNG is carried as it is, not decoded and written again.
    const std::vector<uint8_t> foreign = WithTextChunk(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png"));
    const std::string kept = dir.Write("kept.glb", Glb(foreign));
    run = Qmscene("import " + kept + " " + dir.Path() + "/kept/square.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00}),
              ShaderPicture(dir.Path() + "/kept/square.sc", "res.pak/kept/", name));
    std::ifstream written(dir.Path() + "/kept/" + name.substr(std::string("res.pak/kept/").size()), std::ios::binary);
    EXPECT_EQ(foreign, std::vector<uint8_t>(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()));

    // A model made where file names ignore case names its picture in another
    // case than the file has.
    // A second material naming the same file another way shares its texture.
    dir.Write("dos/box.obj", std::string("mtllib box.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                                         "usemtl shouting\nf 1/1 2/2 3/3\nusemtl quiet\nf 1/1 3/3 2/2\n"));
    dir.Write("dos/box.mtl", std::string("newmtl shouting\nKd 1 1 1\nmap_Kd MAPS\\PAINT.PNG\n"
                                         "newmtl quiet\nKd 1 1 1\nmap_Kd maps/paint.png\n"));
    dir.Write("dos/maps/paint.png", EncodePicture({0xFF0000FF}, "png"));
    run = Qmscene("import " + dir.Path() + "/dos/box.obj " + dir.Path() + "/dosout/box.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("left out")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("added: 1 textures")) << run.output;
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000FF}), ShaderPicture(dir.Path() + "/dosout/box.sc", "res.pak/dosout/", name));
    SC_Scene dos;
    ASSERT_TRUE(dos.Load((dir.Path() + "/dosout/box.sc").c_str(), true));
    std::vector<std::string> textured;
    for (const auto& shader : dos.shaders)
        if (shader->stages[0].textureName[0])
            textured.push_back(shader->stages[0].textureName);
    EXPECT_EQ((std::vector<std::string>{name, name}), textured);
}

// Pictures without a name are written as texture0.png and so on. Each model
// imported into the same directory keeps its own: a name another file holds
// is not written over, and the import says what it wrote instead. Imported
// again, a model writes over its own pictures (its earlier scene names them)
// rather than leaving them behind under new names.
TEST(Qmscene, ImportsIntoOneDirectoryKeepTheirOwnPictures)
{
    qmtest::TempDir dir;
    const std::string red = dir.Write("red.glb", Glb(EncodePicture({0xFFFF0000}, "png")));
    const std::string blue = dir.Write("blue.glb", Glb(EncodePicture({0xFF0000FF}, "png")));
    const std::string out = dir.Path() + "/out/";
    const auto picture = [&](const std::string& scene) {
        std::string name;
        const std::vector<uint32_t> pixels = ShaderPicture(out + scene, "res.pak/out/", name);
        return name.substr(name.find_last_of('/') + 1) + (pixels.size() == 1 ? "" : " unreadable");
    };
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    ToolRun run = Qmscene("import " + red + " " + out + "red.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ("texture0.png", picture("red.sc"));
    EXPECT_EQ(std::string::npos, run.output.find("renamed")) << run.output;

    run = Qmscene("import " + blue + " " + out + "blue.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ("texture0_2.png", picture("blue.sc"));
    EXPECT_NE(std::string::npos, run.output.find("renamed: texture \"*0\" written as texture0_2.png: texture0.png is "
                                                 "already there and not this scene's"))
        << run.output;
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF0000}), PicturePixels(out + "texture0.png"));
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000FF}), PicturePixels(out + "texture0_2.png"));

    // Again, unchanged, and then with the red square painted green: each
    // writes over its own picture.
    for (const std::string& model : {red, blue}) {
        run = Qmscene("import " + model + " " + out + (model == red ? "red.sc" : "blue.sc"));
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("renamed")) << run.output;
    }
    dir.Write("red.glb", Glb(EncodePicture({0xFF00FF00}, "png")));
    run = Qmscene("import " + red + " " + out + "red.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ("texture0.png", picture("red.sc"));
    EXPECT_EQ("texture0_2.png", picture("blue.sc"));
    EXPECT_EQ((std::vector<uint32_t>{0xFF00FF00}), PicturePixels(out + "texture0.png"));
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000FF}), PicturePixels(out + "texture0_2.png"));
    EXPECT_EQ((std::vector<std::string>{"blue.sc", "red.sc", "texture0.png", "texture0_2.png"}), listing());

    // A file of that name put there by hand is no scene's: kept, whatever it holds.
    dir.Write("out/mine/texture0.png", std::string("not a picture"));
    run = Qmscene("import " + blue + " " + out + "mine/blue.sc");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ("not a picture", qmtest::ReadFileText(out + "mine/texture0.png"));
    EXPECT_NE(std::string::npos, run.output.find("written as texture0_2.png")) << run.output;
}

// Models made elsewhere often give their materials TGA and BMP pictures;
// the import carries them as PNG like any other.
TEST(Qmscene, ImportConvertsTgaAndBmpTexturesToPng)
{
    qmtest::TempDir dir;
    // One red pixel as TGA (true colour, 24 bits) and one green one as BMP
    // (24 bits, the row padded to four bytes).
    const std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 0xFF};
    std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                1, 0, 24, 0};
    bmp.resize(54, 0);
    bmp.insert(bmp.end(), {0, 0xFF, 0, 0});
    dir.Write("max/Maps/WOOD.TGA", tga);
    dir.Write("max/stone.bmp", bmp);
    dir.Write("max/box.obj", std::string("mtllib box.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                                         "usemtl wood\nf 1/1 2/2 3/3\nusemtl stone\nf 1/1 3/3 2/2\n"));
    dir.Write("max/box.mtl", std::string("newmtl wood\nKd 1 1 1\nmap_Kd maps\\wood.tga\n"
                                         "newmtl stone\nKd 1 1 1\nmap_Kd stone.bmp\n"));
    const std::string scene = dir.Path() + "/out/box.sc";
    const ToolRun run = Qmscene("import " + dir.Path() + "/max/box.obj " + scene);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("left out")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("added: 2 textures written as PNG")) << run.output;

    SC_Scene written;
    ASSERT_TRUE(written.Load(scene.c_str(), true));
    std::vector<std::vector<uint32_t>> pictures;
    for (const auto& shader : written.shaders)
        if (shader->stages[0].textureName[0])
            pictures.push_back(PicturePixels(dir.Path() + "/out/" +
                                             std::string(shader->stages[0].textureName).substr(strlen("res.pak/out/"))));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0xFFFF0000}, {0xFF00FF00}}), pictures);
    EXPECT_EQ(0, Qmscene("check " + scene).status);
}

// A model is viewed through an import into a directory of the view's own,
// made where $TMPDIR says and gone afterwards, whether the view worked or
// not; where none can be made, the view says so.
TEST(Qmscene, ViewKeepsItsImportInTmpdirAndRemovesIt)
{
    qmtest::TempDir dir;
    const std::string glb = dir.Write("square.glb", Glb(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png")));
    dir.Write("broken.glb", std::string("glTF and nothing more"));
    dir.Write("tmp/placeholder", std::string());
    const std::string before = "cd '" + dir.Path() + "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen " +
                               "ASAN_OPTIONS=detect_leaks=0 TMPDIR='" + dir.Path() + "/tmp' ";
    struct Case {
        const char* arguments;
        int status;
    };
    for (const Case& c : {Case{"square.glb --frame 0 --out view.png", 0}, Case{"broken.glb --frame 0 --out b.png", 1},
                          Case{"square.glb --frame 0 --out nowhere/view.png", 1}}) {
        const ToolRun run = Qmscene(std::string("view ") + c.arguments, before);
        EXPECT_EQ(c.status, run.status) << c.arguments << "\n" << run.output;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "/tmp"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(std::vector<std::string>{"placeholder"}, left) << c.arguments;
    }

    const ToolRun nowhere = Qmscene("view square.glb --frame 0 --out view.png",
                                    "cd '" + dir.Path() + "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen " +
                                        "ASAN_OPTIONS=detect_leaks=0 TMPDIR='" + dir.Path() + "/none' ");
    EXPECT_EQ(1, nowhere.status) << nowhere.output;
    EXPECT_NE(std::string::npos, nowhere.output.find("no temporary directory can be made")) << nowhere.output;
}

// A frame of the textured square: red on the left, green on the right, lit.
void ExpectRedLeftGreenRight(const std::string& file)
{
    reride::Bitmap frame(file.c_str());
    // The square fills the middle of the picture; sample well inside each half.
    const uint32_t left = frame.GetPixel(320 - 60, 240), right = frame.GetPixel(320 + 60, 240);
    const auto channel = [](uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
    EXPECT_GT(channel(left, 16), 0x90) << file << std::hex << " " << left;
    EXPECT_LT(channel(left, 8), channel(left, 16) / 4) << file << std::hex << " " << left;
    EXPECT_GT(channel(right, 8), 0x90) << file << std::hex << " " << right;
    EXPECT_LT(channel(right, 16), channel(right, 8) / 4) << file << std::hex << " " << right;
}

// The whole way a new user goes: import, then a frame of a demo that shows
// the scene over a black background, rendered by qmdemo. The square's
// picture, red on the left and green on the right, shows the right way round
// in the added camera, lit by the added light.
TEST(Qmscene, ImportedSceneShowsItsTexturesInAFrame)
{
    qmtest::TempDir dir;
    const std::string glb = dir.Write("square.glb", Glb(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png")));
    dir.Write("pak/square/placeholder", std::string());
    ToolRun run = Qmscene("import " + glb + " " + dir.Path() + "/pak/square/scene.sc");
    ASSERT_EQ(0, run.status) << run.output;
    dir.Write("demo.xml", std::string(R"(<DEMO><CONFIG endframe="1000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
<SCENEOBJECT type="BackgroundCleaner" name="background" priority="0">
  <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK><TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
  <TRACK name="color" ID="v4"><KEY P="0" X="0" Y="0" Z="0" W="1"/></TRACK></SCENEOBJECT>
<SCENEOBJECT type="3DScene" name="square" priority="1"><TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
  <CONFIG scene="res.pak/square/scene.sc"/></SCENEOBJECT></DEMO>)"));
    const std::string command = "cd '" + dir.Path() +
                                "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=0 '" QM_QMDEMO "' --pak pak --frame 0 --out frame.png "
                                "demo.xml >qmdemo.txt 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << qmtest::ReadFileText(dir.Path() + "/qmdemo.txt");
    ExpectRedLeftGreenRight(dir.Path() + "/frame.png");
    reride::Bitmap frame((dir.Path() + "/frame.png").c_str());
    EXPECT_EQ(0u, frame.GetPixel(4, 4) & 0xFFFFFF); // the background
}

// qmscene view renders the same square, from the model itself and from the
// scene an import wrote, whose textures it finds where the import put them.
TEST(Qmscene, ViewRendersAModelOrAnImportedSceneHeadless)
{
    qmtest::TempDir dir;
    const std::string glb = dir.Write("square.glb", Glb(EncodePicture({0xFFFF0000, 0xFF00FF00}, "png")));
    dir.Write("scenes/square/placeholder", std::string());
    const ToolRun imported = Qmscene("import " + glb + " " + dir.Path() + "/scenes/square/scene.sc");
    ASSERT_EQ(0, imported.status) << imported.output;
    for (const std::string& shown : {glb, dir.Path() + "/scenes/square/scene.sc"}) {
        const std::string frame = dir.Path() + "/view.png";
        std::remove(frame.c_str());
        const ToolRun run = Qmscene("view " + shown + " --frame 0 --out " + frame,
                                    "cd '" + dir.Path() +
                                        "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ");
        ASSERT_EQ(0, run.status) << shown << "\n" << run.output;
        ExpectRedLeftGreenRight(frame);
    }

    // A scene file the player refuses: the reason and its place are shown,
    // not only kept in the log.
    const std::string whole = qmtest::ReadFileText(dir.Path() + "/scenes/square/scene.sc");
    const std::string cut = dir.Write("scenes/square/cut.sc", whole.substr(0, whole.size() - 4));
    const ToolRun refused = Qmscene("view " + cut + " --frame 0 --out " + dir.Path() + "/cut.png",
                                    "cd '" + dir.Path() +
                                        "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ");
    EXPECT_EQ(1, refused.status) << refused.output;
    EXPECT_NE(std::string::npos, refused.output.find("cut.sc")) << refused.output;
    EXPECT_NE(std::string::npos, refused.output.find("without the \"eof \" chunk")) << refused.output;
}
