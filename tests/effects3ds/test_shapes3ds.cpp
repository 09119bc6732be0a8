// The morph key shapes as shipped: qm_shapes run into a package directory,
// every shape read back by name the way the player reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "SceneFixtures.h"
#include "reride/Package.h"
#include "support/TempDir.h"

namespace {

// Runs the shape program and checks what it writes. RunShapes fills a directory and ShippedNames
// gives the file names expected in it; the tests then load each shape through the package path, or
// compare the files of two runs. For the orientation check, WindingNumber tells whether a point
// just off the surface is inside the solid, and kPi turns its sum of solid angles into a number of
// turns. The package location must be set before the first shape is loaded by name.
constexpr double kPi = 3.14159265358979323846;

// Splits a comma-separated list that comes in as a macro. The names include their extension, as
// they are compared with directory entries just as they stand.
std::vector<std::string> ShippedNames()
{
    std::vector<std::string> names;
    std::stringstream list(QM_MORPH_SHAPES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// The paths are quoted so that the shell does not split them at a space. The function returns void
// because the ASSERT macros need that.
void RunShapes(const std::string& dir)
{
    const std::string command = std::string("\"") + QM_SHAPES_PROGRAM + "\" \"" + dir + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// How many times the surface winds round the point: near 1 inside, near 0
// outside, whatever the surface's shape, and degenerate faces add nothing.
double WindingNumber(const Object3DS& object, const double q[3])
{
    double total = 0.0;
    for (const Face3DS& face : object.faces) {
        double v[3][3];
        double length[3];
        const uint16_t corners[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; ++k) {
            for (int d = 0; d < 3; ++d)
                v[k][d] = object.vertices[corners[k]].position[d] - q[d];
            length[k] = std::sqrt(v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]);
        }
        auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
        const double cross[3] = {v[1][1] * v[2][2] - v[1][2] * v[2][1], v[1][2] * v[2][0] - v[1][0] * v[2][2],
                                 v[1][0] * v[2][1] - v[1][1] * v[2][0]};
        const double det = dot(v[0], cross);
        const double div = length[0] * length[1] * length[2] + dot(v[0], v[1]) * length[2] +
                           dot(v[1], v[2]) * length[0] + dot(v[2], v[0]) * length[1];
        // The arctangent gives half the solid angle of one face seen from q, with a sign for its
        // orientation, hence the factor 2. A whole sphere is 4 pi, so a closed surface round q
        // sums to 1 or -1 after the division. atan2 also handles a negative div, which a large or
        // near face can give.
        total += 2.0 * std::atan2(det, div);
    }
    return total / (4.0 * kPi);
}

} // namespace

TEST(MorphShapes, ShippedShapesShareOneGridAndFaceOutward)
{
    qmtest::TempDir dir;
    RunShapes(dir.Path() + "/res.pak/morph");
    const std::vector<std::string> names = ShippedNames();
    ASSERT_GE(names.size(), 3u);
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "/res.pak/morph"))
        written.insert(entry.path().filename().string());
    // Sets are compared, so both a missing shape and an unexpected extra file fail.
    EXPECT_EQ(written, std::set<std::string>(names.begin(), names.end()));

    reride::Package::SetLocation(dir.Path() + "/res.pak");
    std::vector<Face3DS> sharedFaces;
    size_t sharedVertices = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        qmtest::ScenePtr scene(new Scene3DS(("res.pak/morph/" + name).c_str()));
        ASSERT_FALSE(scene->objects.empty());
        const Object3DS& shape = scene->objects[0];
        // The first shape becomes the reference for the vertex count and the faces; the ones after
        // it must match it corner by corner.
        if (sharedFaces.empty()) {
            sharedFaces = shape.faces;
            sharedVertices = shape.vertices.size();
            EXPECT_GE(sharedVertices, 2000u);
            EXPECT_LE(sharedVertices, 6000u);
        }
        ASSERT_EQ(shape.vertices.size(), sharedVertices);
        ASSERT_EQ(shape.faces.size(), sharedFaces.size());
        for (size_t i = 0; i < sharedFaces.size(); ++i)
            ASSERT_TRUE(shape.faces[i].a == sharedFaces[i].a && shape.faces[i].b == sharedFaces[i].b &&
                        shape.faces[i].c == sharedFaces[i].c)
                << "face " << i;

        double reach = 0.0;
        for (const Vertex3DS& vertex : shape.vertices) {
            const float* p = vertex.position;
            reach = std::max(reach, std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]));
        }
        EXPECT_GT(reach, 2.0);
        EXPECT_LT(reach, 3.3);

        // A step along each normal must leave the solid; a sample of the
        // vertices keeps the test quick.
        int outward = 0, sampled = 0;
        for (size_t i = 0; i < shape.vertices.size(); i += 5) {
            const Vertex3DS& vertex = shape.vertices[i];
            const double q[3] = {vertex.position[0] + 0.01 * vertex.normal[0],
                                 vertex.position[1] + 0.01 * vertex.normal[1],
                                 vertex.position[2] + 0.01 * vertex.normal[2]};
            ++sampled;
            // The absolute value is taken because the sign depends on the order of the corners.
            // Inside gives about 1, outside about 0, and 0.5 lies between.
            if (std::fabs(WindingNumber(shape, q)) < 0.5)
                ++outward;
        }
        // About one sample in a hundred may fail, for instance 4 of 400.
        EXPECT_GE(outward, sampled * 99 / 100) << outward << " of " << sampled;
    }
    reride::Package::SetLocation("");
}

// The two runs use different directories, so the output may depend on neither the run nor the
// path.
TEST(MorphShapes, OutputIsTheSameOnEveryRun)
{
    qmtest::TempDir dir;
    RunShapes(dir.Path() + "/a");
    RunShapes(dir.Path() + "/b");
    for (const std::string& name : ShippedNames())
        EXPECT_EQ(qmtest::ReadFileText(dir.Path() + "/a/" + name), qmtest::ReadFileText(dir.Path() + "/b/" + name))
            << name;
}
