// One animated 3D scene read from a binary scene file: the vertex pool, mesh
// objects in a hierarchy, materials and shaders, cameras with the track that
// switches between them, up to eight lights, and fog. Loaded once, its device
// objects made once, then evaluated at the demo time and drawn every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SC_Camera.h"
#include "SC_CameraTrack.h"
#include "SC_Fog.h"
#include "SC_Light.h"
#include "SC_Material.h"
#include "SC_Object.h"
#include "SC_Shader.h"
#include "SC_VertexPool.h"
#include "reride/Stream.h"

namespace plenor {

// The 24-byte header of a scene file.
struct SceneHeader {
    static constexpr uint32_t kMagic = 0x20206373; // "sc  "
    static constexpr uint32_t kSize = 24;
    uint32_t magic = kMagic;
    uint32_t version = 1;
    float timeScale = 1.0f;
    uint32_t length = 10000;
    uint32_t ambient = 0x16161616;
    uint32_t firstChunk = kSize;
};

class SC_Scene {
public:
    static constexpr int kLightSlots = 8;

    SC_Scene() = default;
    // Logs a warning when the device objects were never released.
    ~SC_Scene();
    SC_Scene(const SC_Scene&) = delete;
    SC_Scene& operator=(const SC_Scene&) = delete;

    // Reads the named file. Every failure goes to the report (the global
    // log unless given) and gives false.
    bool Load(const char* fileName, bool preserve, LoadReport& report = LogReport());
    bool Load(reride::Stream& stream, bool preserve, LoadReport& report = LogReport());
    // Writes the header and every chunk, each element through its own Save.
    bool Save(reride::Stream& stream) const;
    // Logs the header and every element's description.
    void Print() const;

    // Makes the device objects of every element and links the hierarchy.
    bool Initialize(Device3D* device);
    // Evaluates the scene at the demo time (ms); false past its length,
    // where it shows its time 0.
    bool Update(uint32_t time);
    void Render();
    void Release();

    // The scene time a demo time shows before the length is applied:
    // time * timeScale truncated, held at the largest frame rather than
    // overflowing.
    uint32_t FrameAt(uint32_t time) const;
    // Orders the objects for drawing by the depths of the last Update:
    // group nodes first, then opaque far to near, then blended far to near.
    // An array still in order costs one pass.
    void SortForDrawing();

    // The header as read (or as Save writes it).
    uint32_t version = 1;
    uint32_t firstChunk = SceneHeader::kSize;
    float timeScale = 1.0f;
    uint32_t length = 10000;
    uint32_t ambient = 0x16161616;
    SC_VertexPool vertexPool;
    std::vector<std::unique_ptr<SC_Object>> objects; // drawing order after Update
    std::vector<std::unique_ptr<SC_Material>> materials;
    std::vector<std::unique_ptr<SC_Light>> lights;
    std::vector<std::unique_ptr<SC_Camera>> cameras;
    std::vector<std::unique_ptr<SC_Shader>> shaders;
    SC_Fog fog;
    SC_CameraTrack cameraTrack;
    Device3D* device = nullptr; // one reference between Initialize and Release
    bool preserve = true;
    SC_Camera* currentCamera = nullptr;
    uint32_t frame = 0; // the scene time of the last Update

private:
    template <class T>
    bool LoadList(reride::Stream& stream, uint32_t tag, uint32_t count, std::vector<std::unique_ptr<T>>& list,
                  LoadReport& report);
    void LinkHierarchy();
    void UpdateHierarchy();
};

} // namespace plenor
