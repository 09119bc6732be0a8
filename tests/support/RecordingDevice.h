// A Device3D that draws nothing and records every call with its arguments, so
// tests can check the call sequences drawing code makes. The objects it hands
// out (images, textures, shaders, buffers) record their calls into the same log.
//
// Log lines look like "SetRenderState(17, 1)", "DrawImage(1, img#2, 320, 240)",
// "shader#1.SetColorOp(0, 3)". Colours are written as 0xAARRGGBB, floats with
// %g, objects by their label: img#n, tex#n, shader#n, vb#n, ib#n, or null.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Device3D.h"

namespace qmtest {

class RecordingDevice : public Device3D {
public:
    RecordingDevice() = default;

    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // How many log lines begin with the prefix.
    size_t Count(const std::string& prefix) const;
    // The log lines that begin with the prefix, in order.
    std::vector<std::string> Matching(const std::string& prefix) const;
    // The label the log uses for an object handed out by this device.
    std::string Label(const void* object) const;
    void Record(const std::string& line) { calls_.push_back(line); }

    // When set, the next Create*Buffer / CreateTextureShader returns null.
    void FailNextCreation() { failNext_ = true; }

    // What GetDetailFactor answers (a screen that shows the design larger),
    // and the last finer picture handed over with SetImageDetail (empty
    // when it was taken back).
    int detailFactor = 1;
    const reride::Bitmap& LastDetail() const { return lastDetail_; }

    // The vertices written to a vertex buffer (raw bytes of its format),
    // by the buffer or by its label ("vb#1").
    const std::vector<uint8_t>* VertexData(const VertexBuffer* buffer) const;
    const std::vector<uint8_t>* VertexData(const std::string& label) const;

    void SetClearColor(uint32_t color) override;
    void SetClearDepth(float depth) override;
    void Clear(uint32_t mask) override;
    void BeginScene() override;
    void EndScene() override;
    void Present(int flags) override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override;
    void Resize(int width, int height) override;
    bool CopyToBitmap(int source, reride::Bitmap* bitmap, int x, int y) override;

    DeviceImage* LoadImage(const char* file, uint32_t flags) override;
    DeviceImage* CreateImage(const reride::Bitmap* bitmap, uint32_t flags) override;
    void SetColorKey(DeviceImage* image, uint32_t color) override;
    void EnableColorKey(DeviceImage* image, bool on) override;
    void DrawImage(int mode, DeviceImage* image, int x, int y) override;
    int GetDetailFactor() const override { return detailFactor; }
    // Recorded, and written to the debug log too, so that its place among
    // what others log shows.
    void BeginOverlay() override;
    void SetImageDetail(DeviceImage* image, const reride::Bitmap* detail, int factor) override;

    Texture* LoadTexture(const char* name, uint32_t flags) override;
    Texture* GetTexture(const char* name) override;
    Texture* CreateTexture(const reride::Bitmap* bitmap, uint32_t flags) override;
    void SetTexture(int stage, Texture* texture) override;
    TextureShader* CreateTextureShader() override;
    void SetTextureShader(TextureShader* shader) override;
    void SetTexCoordMode(int stage, uint32_t mode, uint32_t reserved) override;

    VertexBuffer* CreateVertexBuffer(uint32_t format, uint32_t count) override;
    IndexBuffer* CreateIndexBuffer(uint32_t flags, uint32_t count) override;
    void SetVertexBuffer(VertexBuffer* buffer) override;
    void DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices) override;
    void DrawIndexedPrimitive(int type, const uint16_t* indices, uint32_t count) override;
    void DrawIndexedBuffer(int type, IndexBuffer* indices) override;

    void SetTransform(int which, const float* matrix) override;
    void ResetTransform(int which) override;
    void SetOrthoProjection(float left, float right, float top, float bottom, float nearZ, float farZ) override;
    void SetPerspective(float fovY, float aspect, float nearZ, float farZ) override;

    void SetMaterial(const Material& material) override;
    void SetLight(int index, const Light& light) override;
    void EnableLight(int index, bool on) override;
    void SetFog(const Fog& fog) override;
    void Enable(int capability) override;
    void Disable(int capability) override;
    void SetRenderState(int state, uint32_t value) override;

    // The last values set, for tests that check state rather than sequence.
    const float* Transform(int which) const;
    uint32_t RenderState(int state) const;
    bool IsEnabled(int capability) const;

private:
    std::string Name(const char* kind, const void* object);
    bool TakeFailure();

    std::vector<std::string> calls_;
    std::map<const void*, std::string> labels_;
    std::map<std::string, Texture*> textures_; // by name, one reference each
    std::map<std::string, int> counters_;
    std::map<int, std::vector<float>> transforms_;
    std::map<int, uint32_t> states_;
    std::map<int, bool> enabled_;
    Viewport viewport_{0, 0, 640, 480, 0.0f, 1.0f};
    bool failNext_ = false;
    reride::Bitmap lastDetail_;

protected:
    ~RecordingDevice() override;
};

// Text helpers shared by the recording objects.
std::string Hex(uint32_t value);
std::string Float(float value);

} // namespace qmtest
