// Fixtures for the 3D Studio tests: files described in the file's own terms, read back
// into scenes through a memory stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Reader3DS.h"
#include "Scene3DS.h"
#include "FileModel3DS.h"
#include "reride/MemoryStream.h"

namespace qmtest {

struct SceneRelease {
    void operator()(Scene3DS* scene) const { scene->Release(); }
};
using ScenePtr = std::unique_ptr<Scene3DS, SceneRelease>;

inline ScenePtr ReadScene(const std::vector<uint8_t>& bytes)
{
    auto* stream = new reride::MemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ScenePtr scene(new Scene3DS());
    Reader3DS reader(scene.get(), stream);
    stream->Release();
    return scene;
}

using ChunkBody = std::function<void(model3ds::ChunkWriter&)>;

// The main chunk around an editor chunk around body.
inline std::vector<uint8_t> EditorFile(const ChunkBody& body)
{
    model3ds::ChunkWriter out;
    out.Begin(0x4D4D);
    out.Begin(0x3D3D);
    body(out);
    out.End();
    out.End();
    return out.Bytes();
}

// The main chunk around a keyframer chunk around body.
inline std::vector<uint8_t> KeyframerFile(const ChunkBody& body)
{
    model3ds::ChunkWriter out;
    out.Begin(0x4D4D);
    out.Begin(0xB000);
    body(out);
    out.End();
    out.End();
    return out.Bytes();
}

inline void ExpectFloats(const float* got, std::initializer_list<float> want, float tolerance = 1e-5f)
{
    size_t i = 0;
    for (float value : want) {
        EXPECT_NEAR(got[i], value, tolerance) << "element " << i;
        ++i;
    }
}

// A mesh of n vertices along the file's x axis and the given faces.
inline file3ds::Mesh LineMesh(const char* name, int n, std::vector<file3ds::Face> faces = {})
{
    file3ds::Mesh mesh;
    mesh.name = name;
    for (int i = 0; i < n; ++i)
        mesh.vertices.push_back({float(i), 0.0f, 0.0f});
    mesh.faces = std::move(faces);
    return mesh;
}

} // namespace qmtest
