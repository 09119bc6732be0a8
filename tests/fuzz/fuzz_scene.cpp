// Fuzz target: the binary scene reader, then the scene made, evaluated and
// drawn on the recording device as the 3D scene object would. Besides not
// crashing or hanging, nothing read may be larger than the file's bytes could
// describe, and no object may keep an index buffer whose indices name
// vertices the pool does not have.
#include <cstdint>
#include <cstdlib>

#include "SC_Scene.h"
#include "reride/MemoryStream.h"
#include "support/RecordingDevice.h"

namespace {

// Textures named by the input are not looked for on disk.
class NoFilesDevice : public qmtest::RecordingDevice {
public:
    Texture* LoadTexture(const char*, uint32_t) override { return nullptr; }
};

void Check(const plenor::SC_Scene& scene, size_t size)
{
    if (scene.vertexPool.data.size() > size)
        std::abort();
    for (const auto& object : scene.objects) {
        if (object->indices.size() * 2 > size || object->indices.size() != object->indexCount)
            std::abort();
        // Beyond the one default key of each track, every key came from 40 bytes.
        const size_t keys = object->position.keys.size() + object->rotation.keys.size() + object->scale.keys.size();
        if (keys > 3 && (keys - 3) * 40 > size)
            std::abort();
        if (object->indexBuffer)
            for (uint16_t index : object->indices)
                if (index >= scene.vertexPool.vertexCount)
                    std::abort();
    }
    for (const auto& shader : scene.shaders)
        if (shader->stageCount > plenor::SC_Shader::kMaxStages)
            std::abort();
    if (scene.cameraTrack.track.keys.size() > size / 8 + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    auto* stream = new reride::MemoryStream(data, static_cast<uint32_t>(size));
    auto* device = new NoFilesDevice();
    {
        plenor::SC_Scene scene;
        const bool loaded = scene.Load(*stream, true);
        Check(scene, size);
        if (loaded && scene.Initialize(device)) {
            Check(scene, size);
            for (uint32_t time : {0u, 1000u, 123456u, 0xFFFFFFFFu}) {
                scene.Update(time);
                scene.Render();
                device->ClearCalls();
            }
        }
        scene.Release();
    }
    device->Release();
    stream->Release();
    return 0;
}
