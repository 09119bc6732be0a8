// The scene: loading by file name, finding materials, and completing meshes
// (the mesh matrix's inverse, smooth normals, faces that cannot be drawn).
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <string>

#include "SceneFixtures.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/TempDir.h"

using namespace file3ds;
using qmtest::ExpectFloats;
using qmtest::ReadScene;

// Covers building a Scene3DS and what it does with meshes. A scene is made by file name, from disk
// or from the package directory, or empty and filled by hand. The matrix tests pass through
// WriteModel and ReadScene and so include the change of axes, while the normals test calls
// CompleteMesh directly on coordinates as given. The package location is set by a static call and
// outlives a scene, so the test that sets it replaces it at its end.
TEST(Scene3DS, LoadsPlainFilesAndPackageMembers)
{
    qmtest::TempDir dir;
    Model model;
    model.meshes = {qmtest::LineMesh("line", 3, {{0, 1, 2, 0}})};
    const std::vector<uint8_t> bytes = WriteModel(model);
    const std::string plain = dir.Write("plain.3ds", bytes);
    dir.Write("res.pak/morph/member.3ds", bytes);
    reride::Package::SetLocation(dir.Path() + "/res.pak");

    for (const std::string& name : {plain, std::string("res.pak/morph/member.3ds")}) {
        SCOPED_TRACE(name);
        qmtest::ScenePtr scene(new Scene3DS(name.c_str()));
        ASSERT_EQ(scene->objects.size(), 1u);
        EXPECT_EQ(scene->objects[0].vertices.size(), 3u);
    }
    for (const std::string& name : {dir.Path() + "/absent.3ds", std::string("res.pak/morph/absent.3ds")}) {
        // The message must name the file that failed, so the exception is caught here and not just
        // expected.
        try {
            qmtest::ScenePtr scene(new Scene3DS(name.c_str()));
            ADD_FAILURE() << "no exception for " << name;
        } catch (const reride::Exception& e) {
            EXPECT_NE(std::string(e.GetMessage()).find("absent.3ds"), std::string::npos) << e.GetMessage();
        }
    }
    reride::Package::SetLocation("");
}

// Zero means both the first material and no match, so a caller cannot tell the two apart from the
// result. The rows also rule out matches that ignore case or stop at a prefix: B and du give 0
// although b and dup exist.
TEST(Scene3DS, FindMaterialGivesTheFirstExactMatchOrZero)
{
    qmtest::ScenePtr scene(new Scene3DS());
    for (const char* name : {"a", "b", "dup", "dup"}) {
        Material3DS material;
        material.name = name;
        scene->materials.push_back(material);
    }
    const struct {
        const char* name;
        int32_t want;
    } rows[] = {{"a", 0}, {"b", 1}, {"dup", 2}, {"missing", 0}, {"B", 0}, {"", 0}, {"du", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(scene->FindMaterial(row.name), row.want) << row.name;
}

// The matrix part is inverted and the translation left out, so a shift of (10, 20, 30) gives the
// same result as identity. For scale, (2, 4, 8) becomes (1, 1, 1) and then (-1, 1, -1) in the
// player's axes. The flat matrix cannot be inverted; applied as it is, it turns (1, 2, 3) into (1,
// 0, 3).
TEST(Scene3DS, MeshMatricesBringVerticesBackWithoutTranslation)
{
    const struct {
        const char* what;
        std::array<float, 12> matrix; // the file's four rows of three
        Vec3 vertex;                  // in the file
        Vec3 want;                    // in the player's axes
    } rows[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {1, 2, 3}, {-1, 3, -2}},
        {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}, {1, 2, 3}, {-1, 3, -2}},
        {"scale", {2, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0}, {2, 4, 8}, {-1, 1, -1}},
        // No inverse: the matrix itself is applied.
        {"flat", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {1, 2, 3}, {-1, 3, 0}},
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Model model;
        Mesh mesh;
        mesh.vertices = {row.vertex};
        mesh.matrix = row.matrix;
        model.meshes = {mesh};
        const auto scene = ReadScene(WriteModel(model));
        ASSERT_EQ(scene->objects.size(), 1u);
        ASSERT_EQ(scene->objects[0].vertices.size(), 1u);
        ExpectFloats(scene->objects[0].vertices[0].position, {row.want[0], row.want[1], row.want[2]});
    }
}

TEST(Scene3DS, MeshMatrixIsKeptInThePlayersAxes)
{
    Model model;
    Mesh mesh;
    mesh.matrix = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    model.meshes = {mesh};
    const auto scene = ReadScene(WriteModel(model));
    ASSERT_EQ(scene->objects.size(), 1u);
    // Read this as rows of four with the translation in the last column: (10, 11, 12) becomes
    // (-10, 12, -11). The change of axes acts on both sides of the 3 by 3 part, so the 7 that
    // starts the file's third row ends up as -7 in the first.
    ExpectFloats(scene->objects[0].matrix,
                 {1, -7, 4, -10, -3, 9, -6, 12, 2, -8, 5, -11, 0, 0, 0, 1});
}

// Cross products are added before any scaling to unit length, which weights each face by its area.
// Vertices 0 and 2 belong to both good faces and sum to (2, 0, 1), whose length is the square root
// of 5. Vertices 3 and 5 are used only by the dropped face and end at zero.
TEST(Scene3DS, NormalsAreAreaWeightedSumsOfTheFacesAround)
{
    Object3DS mesh;
    const float positions[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {0, 0, 2}, {9, 9, 9}};
    for (const auto& p : positions) {
        Vertex3DS vertex;
        std::copy(p, p + 3, vertex.position);
        vertex.normal[0] = 7.0f; // whatever came in is replaced
        mesh.vertices.push_back(vertex);
    }
    auto face = [](uint16_t a, uint16_t b, uint16_t c) {
        Face3DS f;
        f.a = a;
        f.b = b;
        f.c = c;
        return f;
    };
    // (0,0,1) with weight 1, then (2,0,0) with weight 2; the last face names
    // a vertex that does not exist and neither counts nor stays.
    mesh.faces = {face(0, 1, 2), face(0, 2, 4), face(5, 3, 6)};

    qmtest::ScenePtr scene(new Scene3DS());
    scene->CompleteMesh(std::move(mesh), "normals", 4);
    ASSERT_EQ(scene->objects.size(), 1u);
    const Object3DS& object = scene->objects[0];
    EXPECT_STREQ(object.name, "normals");
    EXPECT_EQ(object.index, 4);
    ASSERT_EQ(object.faces.size(), 2u);
    const float s = 1.0f / std::sqrt(5.0f);
    const float want[6][3] = {{2 * s, 0, s}, {0, 0, 1}, {2 * s, 0, s}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectFloats(object.vertices[i].normal, {want[i][0], want[i][1], want[i][2]});
    }
}
