// A renderer library for whole-program tests: it loads the real renderer,
// forwards every call to its device, and saves each of the first presented
// frames as a PNG picture (QM_CAPTURE_DIR/frame-N.png, N from 1; at most
// QM_CAPTURE_FRAMES, default 1), so a test can see exactly what was shown.
// With QM_PRESENT_TIMES set, it appends the wall-clock time (nanoseconds) of
// every presented frame to that file instead, for start-up measurements.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Device3D.h"
#include "reride/Plugin.h"

namespace {

// Stands in for the real device and adds behaviour in Present alone; every other call goes
// straight through. It takes over the device and the library it is given and releases both in its
// destructor.
class CaptureDevice : public Device3D {
public:
    CaptureDevice(Device3D* real, reride::Plugin* library) : real_(real), library_(library) {}
    ~CaptureDevice() override
    {
        // The device goes first: its code lives in the library, which may be unloaded by the
        // second Release.
        real_->Release();
        library_->Release();
    }

    void Present(int flags) override
    {
        // This branch returns before the capture code, so no pictures are saved while times are
        // being written.
        if (const char* times = std::getenv("QM_PRESENT_TIMES")) {
            // Presented before the clock is read, so the time includes the present itself.
            real_->Present(flags);
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            if (FILE* file = std::fopen(times, "a")) {
                // Widened before multiplying, so the product is computed in 64 bits. 2 s and 5 ns
                // are written as 2000000005.
                std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                // Closed for each frame, which writes the line out. The _Exit below need not flush
                // open streams, so a file left open could lose its last time.
                std::fclose(file);
            }
            // For profiling start-up: end the process right at the n-th present.
            const char* exitAfter = std::getenv("QM_EXIT_AFTER_PRESENTS");
            // Presents are counted only while the variable is set. "3" ends the process at the
            // third; "0" or text that is no number reads as 0 and ends it at the first.
            if (exitAfter && ++presents_ >= std::atoi(exitAfter))
                std::_Exit(0);
            return;
        }
        const char* dir = std::getenv("QM_CAPTURE_DIR");
        const char* limit = std::getenv("QM_CAPTURE_FRAMES");
        // The counter moves before the comparison, so numbering starts at 1. With a limit of 2,
        // frames 1 and 2 are saved and the third fails 3 <= 2. Without a directory nothing is
        // counted.
        if (dir && ++frames_ <= (limit ? std::atoi(limit) : 1)) {
            reride::Bitmap frame(640, 480, reride::PixelFormat::RGB888());
            // Taken before the frame is passed on to the real Present below. If the copy fails, no
            // file is written but the number is used up, which leaves a gap in the names.
            if (real_->CopyToBitmap(1, &frame, 0, 0))
                frame.SaveImage((std::string(dir) + "/frame-" + std::to_string(frames_) + ".png").c_str());
        }
        real_->Present(flags);
    }

    // From here on each call is forwarded unchanged. Images, textures, shaders and buffers are the
    // real device's own objects, handed out unwrapped, so they can be passed back to it as they
    // are.
    void SetClearColor(uint32_t c) override { real_->SetClearColor(c); }
    void SetClearDepth(float d) override { real_->SetClearDepth(d); }
    void Clear(uint32_t m) override { real_->Clear(m); }
    void BeginScene() override { real_->BeginScene(); }
    void EndScene() override { real_->EndScene(); }
    void SetViewport(const Viewport& v) override { real_->SetViewport(v); }
    Viewport GetViewport() const override { return real_->GetViewport(); }
    void Resize(int w, int h) override { real_->Resize(w, h); }
    bool CopyToBitmap(int s, reride::Bitmap* b, int x, int y) override { return real_->CopyToBitmap(s, b, x, y); }
    DeviceImage* LoadImage(const char* f, uint32_t fl) override { return real_->LoadImage(f, fl); }
    DeviceImage* CreateImage(const reride::Bitmap* b, uint32_t f) override { return real_->CreateImage(b, f); }
    void SetColorKey(DeviceImage* i, uint32_t c) override { real_->SetColorKey(i, c); }
    void EnableColorKey(DeviceImage* i, bool on) override { real_->EnableColorKey(i, on); }
    void DrawImage(int m, DeviceImage* i, int x, int y) override { real_->DrawImage(m, i, x, y); }
    Texture* LoadTexture(const char* n, uint32_t f) override { return real_->LoadTexture(n, f); }
    Texture* GetTexture(const char* n) override { return real_->GetTexture(n); }
    Texture* CreateTexture(const reride::Bitmap* b, uint32_t f) override { return real_->CreateTexture(b, f); }
    void SetTexture(int s, Texture* t) override { real_->SetTexture(s, t); }
    TextureShader* CreateTextureShader() override { return real_->CreateTextureShader(); }
    void SetTextureShader(TextureShader* s) override { real_->SetTextureShader(s); }
    void SetTexCoordMode(int s, uint32_t m, uint32_t r) override { real_->SetTexCoordMode(s, m, r); }
    VertexBuffer* CreateVertexBuffer(uint32_t f, uint32_t c) override { return real_->CreateVertexBuffer(f, c); }
    IndexBuffer* CreateIndexBuffer(uint32_t f, uint32_t c) override { return real_->CreateIndexBuffer(f, c); }
    void SetVertexBuffer(VertexBuffer* b) override { real_->SetVertexBuffer(b); }
    void DrawPrimitive(int t, uint32_t f, uint32_t c, const void* v) override { real_->DrawPrimitive(t, f, c, v); }
    void DrawIndexedPrimitive(int t, const uint16_t* i, uint32_t c) override { real_->DrawIndexedPrimitive(t, i, c); }
    void DrawIndexedBuffer(int t, IndexBuffer* i) override { real_->DrawIndexedBuffer(t, i); }
    void SetTransform(int w, const float* m) override { real_->SetTransform(w, m); }
    void ResetTransform(int w) override { real_->ResetTransform(w); }
    void SetOrthoProjection(float l, float r, float t, float b, float n, float f) override
    {
        real_->SetOrthoProjection(l, r, t, b, n, f);
    }
    void SetPerspective(float fov, float a, float n, float f) override { real_->SetPerspective(fov, a, n, f); }
    void SetMaterial(const Material& m) override { real_->SetMaterial(m); }
    void SetLight(int i, const Light& l) override { real_->SetLight(i, l); }
    void EnableLight(int i, bool on) override { real_->EnableLight(i, on); }
    void SetFog(const Fog& f) override { real_->SetFog(f); }
    void Enable(int c) override { real_->Enable(c); }
    void Disable(int c) override { real_->Disable(c); }
    void SetRenderState(int s, uint32_t v) override { real_->SetRenderState(s, v); }

private:
    Device3D* real_;
    reride::Plugin* library_;
    int frames_ = 0;
    int presents_ = 0;
};

} // namespace

// Exported under the same unmangled name as the real renderer's function, so a program can load
// this library in its place. The version goes through unchecked, for the real renderer to judge.
extern "C" __attribute__((visibility("default"))) Device3D* CreateDevice3D(uint32_t version, int kind, void* window,
                                                                           const DeviceMode* mode)
{
    auto* library = new reride::Plugin("voDuzOR7", false);
    CreateDevice3DFn create = nullptr;
    // A missing export and a refused device both end as null and share the way out below.
    Device3D* real = library->GetAddress(create, "CreateDevice3D") ? create(version, kind, window, mode) : nullptr;
    if (!real) {
        // No CaptureDevice exists to release the library in this case, so it is done here.
        library->Release();
        return nullptr;
    }
    return new CaptureDevice(real, library);
}
