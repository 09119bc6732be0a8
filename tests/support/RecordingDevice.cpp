/*
 * Implements the render device without drawing: calls become text lines that a test compares or
 * searches. Objects it creates get a label such as tex#1 from Name(), and later lines print that
 * label through Label(), so the log shows which object was passed without printing addresses.
 * Shaders and buffers keep a reference to the device and log their own calls into the same list,
 * which keeps one common order. Beside the log, the device remembers transforms, render states,
 * enabled capabilities, the viewport and the last detail bitmap, so tests can ask for current
 * values. The device must therefore outlive any use of its shaders and buffers.
 */
#include "support/RecordingDevice.h"

#include <cstdio>
#include <cstring>

#include "reride/Debug.h"
#include "reride/Exception.h"

namespace qmtest {

// Always eight digits, so 0xFF prints as 0x000000FF and expected lines must be written that way.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// %g keeps six significant digits and drops trailing zeros: 1.0f prints as 1 and 0.1f as 0.1.
// Floats that differ only beyond the sixth digit give the same text.
std::string Float(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

namespace {

std::string Join(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts) {
        // The comma depends on the text so far, not on the position: an empty first part leaves no
        // comma behind.
        if (!text.empty())
            text += ", ";
        text += part;
    }
    return text;
}

// long long holds both int and uint32_t unchanged, so 0xFFFFFFFF prints as 4294967295 and not as
// -1. A bool prints as 0 or 1.
std::string Int(long long value)
{
    return std::to_string(value);
}

class RecordingImage : public DeviceImage {
};

// Keeps the size and no pixels; that is all a caller can ask of it here.
class RecordingTexture : public Texture {
public:
    RecordingTexture(int width, int height) : width_(width), height_(height) {}
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }

private:
    int width_;
    int height_;
};

class RecordingShader : public TextureShader {
public:
    RecordingShader(RecordingDevice& log, std::string label) : log_(log), label_(std::move(label)) {}
    // Gives back the references SetTexture() took; empty stages are null.
    ~RecordingShader() override
    {
        for (Texture*& texture : textures_)
            reride::SafeRelease(texture);
    }
    void SetTexture(int stage, Texture* texture) override
    {
        // Logged before the range check, so a call with a bad stage still shows up although it
        // changes nothing.
        Say("SetTexture", Join({Int(stage), log_.Label(texture)}));
        if (stage < 0 || stage >= kMaxTextureStages)
            return;
        // The new texture gains its reference before the old one loses its own. If the same
        // texture is set twice and the stage holds its last reference, the other order would
        // destroy it.
        if (texture)
            texture->AddRef();
        reride::SafeRelease(textures_[stage]);
        textures_[stage] = texture;
    }
    void SetColorOp(int stage, int op) override { Say("SetColorOp", Join({Int(stage), Int(op)})); }
    void SetAlphaOp(int stage, int op) override { Say("SetAlphaOp", Join({Int(stage), Int(op)})); }
    void SetColorArgs(int stage, int a, int b) override { Say("SetColorArgs", Join({Int(stage), Int(a), Int(b)})); }
    void SetAlphaArgs(int stage, int a, int b) override { Say("SetAlphaArgs", Join({Int(stage), Int(a), Int(b)})); }
    void SetAddressing(int stage, int u, int v) override { Say("SetAddressing", Join({Int(stage), Int(u), Int(v)})); }
    void SetFilters(int stage, int mn, int mg, int mp) override
    {
        Say("SetFilters", Join({Int(stage), Int(mn), Int(mg), Int(mp)}));
    }
    void SetBlendFactors(int source, int dest) override { Say("SetBlendFactors", Join({Int(source), Int(dest)})); }

private:
    // Puts the shader's label in front, as in "shader#1.SetColorOp(0, 4)", so a search for a
    // device call by its prefix does not match these lines.
    void Say(const char* what, const std::string& args) { log_.Record(label_ + "." + what + "(" + args + ")"); }

    RecordingDevice& log_;
    std::string label_;
    Texture* textures_[kMaxTextureStages] = {};
};

// Stores vertices as raw bytes, VertexSize(format) for each, so a test can inspect them through
// VertexData() after the buffer is unlocked.
class RecordingVertexBuffer : public VertexBuffer {
public:
    RecordingVertexBuffer(RecordingDevice& log, std::string label, uint32_t format, uint32_t count)
        : log_(log), label_(std::move(label)), format_(format), count_(count), data_(VertexSize(format) * count)
    {
    }
    uint32_t GetFormat() const override { return format_; }
    uint32_t GetCount() const override { return count_; }
    bool Lock(uint32_t first, uint32_t count) override
    {
        log_.Record(label_ + ".Lock(" + Join({Int(first), Int(count)}) + ")");
        // Subtracting instead of adding first + count avoids overflow. In a buffer of 10, first 8
        // with count 3 fails because 3 is more than 2, while first 10 with count 0 locks an empty
        // range. A failed lock also ends an earlier one.
        locked_ = first <= count_ && count <= count_ - first;
        first_ = first;
        end_ = locked_ ? first + count : 0;
        return locked_;
    }
    void SetVertex(uint32_t index, const void* vertex) override
    {
        // Writes without a lock, outside the locked range or from null are dropped without a log
        // line, so a test notices them by the bytes that stay unchanged.
        if (!locked_ || index < first_ || index >= end_ || !vertex)
            return;
        // index counts vertices from the start of the buffer, not from the start of the lock.
        std::memcpy(data_.data() + static_cast<size_t>(index) * VertexSize(format_), vertex, VertexSize(format_));
    }
    void Unlock() override
    {
        log_.Record(label_ + ".Unlock()");
        locked_ = false;
    }
    void Commit() override { log_.Record(label_ + ".Commit()"); }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    RecordingDevice& log_;
    std::string label_;
    uint32_t format_;
    uint32_t count_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint32_t first_ = 0;
    uint32_t end_ = 0;
};

// Lock() checks its range but does not remember it; SetIndex() then tests against the size of the
// whole buffer.
class RecordingIndexBuffer : public IndexBuffer {
public:
    RecordingIndexBuffer(RecordingDevice& log, std::string label, uint32_t count)
        : log_(log), label_(std::move(label)), indices_(count)
    {
    }
    uint32_t GetCount() const override { return static_cast<uint32_t>(indices_.size()); }
    bool Lock(uint32_t first, uint32_t count) override
    {
        log_.Record(label_ + ".Lock(" + Join({Int(first), Int(count)}) + ")");
        return first <= indices_.size() && count <= indices_.size() - first;
    }
    void SetIndex(uint32_t index, const uint16_t* value) override
    {
        if (index < indices_.size() && value)
            indices_[index] = *value;
    }
    void Unlock() override { log_.Record(label_ + ".Unlock()"); }

private:
    RecordingDevice& log_;
    std::string label_;
    std::vector<uint16_t> indices_;
};

} // namespace

RecordingDevice::~RecordingDevice()
{
    // Drops the reference the cache took in LoadTexture(). A texture that a caller still holds
    // lives on.
    for (auto& entry : textures_)
        entry.second->Release();
}

size_t RecordingDevice::Count(const std::string& prefix) const
{
    return Matching(prefix).size();
}

// Returns copies in call order. "SetTexture" also matches SetTextureShader lines, so include the
// bracket to get one call. Buffer and shader lines start with their label, for example
// "vb#1.Lock(".
std::vector<std::string> RecordingDevice::Matching(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : calls_)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

std::string RecordingDevice::Label(const void* object) const
{
    if (!object)
        return "null";
    const auto found = labels_.find(object);
    // "unknown" marks a pointer that this device never named, which separates it from null in the
    // log.
    return found != labels_.end() ? found->second : "unknown";
}

std::string RecordingDevice::Name(const char* kind, const void* object)
{
    // Each kind counts by itself from 1: a missing counter starts at 0 and is raised before use,
    // so the first texture is tex#1 even after several buffers.
    const std::string label = std::string(kind) + "#" + std::to_string(++counters_[kind]);
    labels_[object] = label;
    return label;
}

// Reading the flag clears it, so one request makes one creation fail and the next call works
// again.
bool RecordingDevice::TakeFailure()
{
    const bool fail = failNext_;
    failNext_ = false;
    return fail;
}

const std::vector<uint8_t>* RecordingDevice::VertexData(const VertexBuffer* buffer) const
{
    // The label lookup comes before the cast, so a pointer this device did not name gives null
    // instead of being read as a recording buffer.
    if (!buffer || labels_.find(buffer) == labels_.end())
        return nullptr;
    return &static_cast<const RecordingVertexBuffer*>(buffer)->Data();
}

const std::vector<uint8_t>* RecordingDevice::VertexData(const std::string& label) const
{
    // labels_ mixes all kinds of objects as untyped pointers. The vb# prefix is given only by
    // CreateVertexBuffer(), and that is what allows the cast. The labelled buffer must still exist
    // when this is called.
    for (const auto& entry : labels_)
        if (entry.second == label && label.compare(0, 3, "vb#") == 0)
            return &static_cast<const RecordingVertexBuffer*>(entry.first)->Data();
    return nullptr;
}

void RecordingDevice::SetClearColor(uint32_t color) { Record("SetClearColor(" + Hex(color) + ")"); }
void RecordingDevice::SetClearDepth(float depth) { Record("SetClearDepth(" + Float(depth) + ")"); }
void RecordingDevice::Clear(uint32_t mask) { Record("Clear(" + Int(mask) + ")"); }
void RecordingDevice::BeginScene() { Record("BeginScene()"); }
void RecordingDevice::EndScene() { Record("EndScene()"); }
void RecordingDevice::Present(int flags) { Record("Present(" + Int(flags) + ")"); }

void RecordingDevice::BeginOverlay()
{
    Record("BeginOverlay()");
    // This call also goes to the debug output, besides the device's own log.
    reride::dprintf("device BeginOverlay()");
}

void RecordingDevice::SetViewport(const Viewport& v)
{
    // Kept so that GetViewport() returns what was last set, as code that saves and restores the
    // viewport expects.
    viewport_ = v;
    Record("SetViewport(" +
           Join({Int(v.x), Int(v.y), Int(v.width), Int(v.height), Float(v.minDepth), Float(v.maxDepth)}) + ")");
}

Viewport RecordingDevice::GetViewport() const
{
    return viewport_;
}

void RecordingDevice::Resize(int width, int height) { Record("Resize(" + Join({Int(width), Int(height)}) + ")"); }

bool RecordingDevice::CopyToBitmap(int source, reride::Bitmap* bitmap, int x, int y)
{
    Record("CopyToBitmap(" + Join({Int(source), bitmap ? "bitmap" : "null", Int(x), Int(y)}) + ")");
    // The bitmap is left untouched; the result only says whether one was passed.
    return bitmap != nullptr;
}

DeviceImage* RecordingDevice::LoadImage(const char* file, uint32_t flags)
{
    RecordingImage* image = new RecordingImage();
    try {
        image->LoadImage(file);
    } catch (...) {
        // A failed load gives the image back, logs the failure and passes the same exception on.
        // Name() is not reached, so a failed load uses up no img number.
        image->Release();
        Record(std::string("LoadImage(") + (file ? file : "null") + ", " + Int(flags) + ") failed");
        throw;
    }
    Record(std::string("LoadImage(") + file + ", " + Int(flags) + ") -> " + Name("img", image));
    return image;
}

DeviceImage* RecordingDevice::CreateImage(const reride::Bitmap* bitmap, uint32_t flags)
{
    if (!bitmap) {
        Record("CreateImage(null, " + Int(flags) + ")");
        return nullptr;
    }
    // The caller gets the only reference the device knows of; images are not cached as loaded
    // textures are.
    RecordingImage* image = new RecordingImage();
    image->SetImage(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetFormat(), bitmap->GetImage(),
                    bitmap->GetPitch());
    Record("CreateImage(" + Int(bitmap->GetWidth()) + "x" + Int(bitmap->GetHeight()) + ", " + Int(flags) + ") -> " +
           Name("img", image));
    return image;
}

void RecordingDevice::SetColorKey(DeviceImage* image, uint32_t color)
{
    Record("SetColorKey(" + Join({Label(image), Hex(color)}) + ")");
}

void RecordingDevice::EnableColorKey(DeviceImage* image, bool on)
{
    Record("EnableColorKey(" + Join({Label(image), Int(on)}) + ")");
}

void RecordingDevice::DrawImage(int mode, DeviceImage* image, int x, int y)
{
    Record("DrawImage(" + Join({Int(mode), Label(image), Int(x), Int(y)}) + ")");
}

void RecordingDevice::SetImageDetail(DeviceImage* image, const reride::Bitmap* detail, int factor)
{
    if (!detail) {
        Record("SetImageDetail(" + Label(image) + ", null)");
        // An empty 0 x 0 bitmap stands for no detail, so a test does not see the picture from an
        // earlier call.
        lastDetail_.SetImage(0, 0, reride::PixelFormat::ARGB8888());
        return;
    }
    Record("SetImageDetail(" + Join({Label(image), Int(detail->GetWidth()) + "x" + Int(detail->GetHeight()), Int(factor)}) +
           ")");
    // The log line holds just the size and factor; the pixels are kept here for tests that compare
    // them.
    lastDetail_.SetImage(detail->GetWidth(), detail->GetHeight(), detail->GetFormat(), detail->GetImage(),
                         detail->GetPitch());
}

Texture* RecordingDevice::LoadTexture(const char* name, uint32_t flags)
{
    // A null name becomes the empty key, the same one GetTexture() looks up.
    const std::string key = name ? name : "";
    const auto found = textures_.find(key);
    if (found != textures_.end()) {
        // A hit gives the caller a further reference to the same object under its first label. The
        // file is not read again, and the flags are logged but not compared.
        found->second->AddRef();
        Record("LoadTexture(" + key + ", " + Int(flags) + ") -> " + Label(found->second));
        return found->second;
    }
    // The picture is read only for its size and dropped at the end of the call. If reading fails,
    // nothing enters the cache, so a later call with the same name tries the file again.
    reride::Bitmap picture;
    try {
        picture.LoadImage(key.c_str());
    } catch (...) {
        Record("LoadTexture(" + key + ", " + Int(flags) + ") failed");
        throw;
    }
    Texture* texture = new RecordingTexture(picture.GetWidth(), picture.GetHeight());
    textures_[key] = texture; // the cache's own reference
    texture->AddRef();        // the caller's
    Record("LoadTexture(" + key + ", " + Int(flags) + ") -> " + Name("tex", texture));
    return texture;
}

// Looks in the cache and never loads. No reference is added, unlike LoadTexture(), so the caller
// must not release the result unless it calls AddRef() itself.
Texture* RecordingDevice::GetTexture(const char* name)
{
    const auto found = textures_.find(name ? name : "");
    Texture* texture = found != textures_.end() ? found->second : nullptr;
    Record(std::string("GetTexture(") + (name ? name : "null") + ") -> " + Label(texture));
    return texture;
}

Texture* RecordingDevice::CreateTexture(const reride::Bitmap* bitmap, uint32_t flags)
{
    if (!bitmap) {
        Record("CreateTexture(null, " + Int(flags) + ")");
        return nullptr;
    }
    // Not entered in the cache: GetTexture() cannot find it, and its one reference belongs to the
    // caller.
    Texture* texture = new RecordingTexture(bitmap->GetWidth(), bitmap->GetHeight());
    Record("CreateTexture(" + Int(bitmap->GetWidth()) + "x" + Int(bitmap->GetHeight()) + ", " + Int(flags) + ") -> " +
           Name("tex", texture));
    return texture;
}

void RecordingDevice::SetTexture(int stage, Texture* texture)
{
    Record("SetTexture(" + Join({Int(stage), Label(texture)}) + ")");
}

TextureShader* RecordingDevice::CreateTextureShader()
{
    if (TakeFailure()) {
        Record("CreateTextureShader() -> null");
        return nullptr;
    }
    // The shader needs its label when it is constructed, before Name() raises the counter, so the
    // next number is worked out ahead. With the counter at 0 both give shader#1; naming another
    // shader in between would make the two differ. The buffers below do the same.
    const std::string label = "shader#" + std::to_string(counters_["shader"] + 1);
    TextureShader* shader = new RecordingShader(*this, label);
    Record("CreateTextureShader() -> " + Name("shader", shader));
    return shader;
}

void RecordingDevice::SetTextureShader(TextureShader* shader)
{
    Record("SetTextureShader(" + Label(shader) + ")");
}

void RecordingDevice::SetTexCoordMode(int stage, uint32_t mode, uint32_t reserved)
{
    Record("SetTexCoordMode(" + Join({Int(stage), Int(mode), Int(reserved)}) + ")");
}

VertexBuffer* RecordingDevice::CreateVertexBuffer(uint32_t format, uint32_t count)
{
    // TakeFailure() stands first, so a pending failure is used up even when the arguments would be
    // refused anyway. The mask allows the bits 0x001, 0x004 and 0x100: 0x104 passes, while 0x107
    // leaves 0x002 and gives null.
    if (TakeFailure() || count == 0 || (format & ~0x105u) != 0) {
        Record("CreateVertexBuffer(" + Join({Int(format), Int(count)}) + ") -> null");
        return nullptr;
    }
    const std::string label = "vb#" + std::to_string(counters_["vb"] + 1);
    VertexBuffer* buffer = new RecordingVertexBuffer(*this, label, format, count);
    Record("CreateVertexBuffer(" + Join({Int(format), Int(count)}) + ") -> " + Name("vb", buffer));
    return buffer;
}

IndexBuffer* RecordingDevice::CreateIndexBuffer(uint32_t flags, uint32_t count)
{
    // The flags are logged and not checked; only a pending failure or a zero count gives null.
    if (TakeFailure() || count == 0) {
        Record("CreateIndexBuffer(" + Join({Int(flags), Int(count)}) + ") -> null");
        return nullptr;
    }
    const std::string label = "ib#" + std::to_string(counters_["ib"] + 1);
    IndexBuffer* buffer = new RecordingIndexBuffer(*this, label, count);
    Record("CreateIndexBuffer(" + Join({Int(flags), Int(count)}) + ") -> " + Name("ib", buffer));
    return buffer;
}

void RecordingDevice::SetVertexBuffer(VertexBuffer* buffer)
{
    Record("SetVertexBuffer(" + Label(buffer) + ")");
}

void RecordingDevice::DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices)
{
    // Says whether vertices were passed, not what they held. Tests that need the contents have to
    // use a vertex buffer.
    Record("DrawPrimitive(" + Join({Int(type), Int(format), Int(count), vertices ? "data" : "null"}) + ")");
}

void RecordingDevice::DrawIndexedPrimitive(int type, const uint16_t* indices, uint32_t count)
{
    Record("DrawIndexedPrimitive(" + Join({Int(type), indices ? "data" : "null", Int(count)}) + ")");
}

void RecordingDevice::DrawIndexedBuffer(int type, IndexBuffer* indices)
{
    Record("DrawIndexedBuffer(" + Join({Int(type), Label(indices)}) + ")");
}

void RecordingDevice::SetTransform(int which, const float* m)
{
    // Null is logged but leaves the stored matrix as it was.
    if (!m) {
        Record("SetTransform(" + Int(which) + ", null)");
        return;
    }
    // Copies 16 floats, so m must point to that many and may change after the call.
    transforms_[which].assign(m, m + 16);
    std::string values;
    for (int i = 0; i < 16; ++i)
        values += (i ? " " : "") + Float(m[i]);
    Record("SetTransform(" + Int(which) + ", [" + values + "])");
}

void RecordingDevice::ResetTransform(int which)
{
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Stores an identity matrix instead of removing the entry, so Transform() then returns real
    // values and not null.
    transforms_[which].assign(identity, identity + 16);
    Record("ResetTransform(" + Int(which) + ")");
}

// Null means this matrix was never set or reset. The pointer leads into the stored copy, so a
// later SetTransform() with the same number changes the values behind it; copy them to compare
// before and after.
const float* RecordingDevice::Transform(int which) const
{
    const auto found = transforms_.find(which);
    return found != transforms_.end() ? found->second.data() : nullptr;
}

void RecordingDevice::SetOrthoProjection(float l, float r, float t, float b, float n, float f)
{
    // Logged only: the matrix is not worked out, and Transform() does not reflect it.
    // SetPerspective() behaves the same way.
    Record("SetOrthoProjection(" + Join({Float(l), Float(r), Float(t), Float(b), Float(n), Float(f)}) + ")");
}

void RecordingDevice::SetPerspective(float fovY, float aspect, float n, float f)
{
    Record("SetPerspective(" + Join({Float(fovY), Float(aspect), Float(n), Float(f)}) + ")");
}

void RecordingDevice::SetMaterial(const Material& m)
{
    Record("SetMaterial(" + Join({Hex(m.ambient), Hex(m.diffuse), Hex(m.specular), Hex(m.emission), Float(m.shininess)}) +
           ")");
}

void RecordingDevice::SetLight(int index, const Light& l)
{
    // Fourteen values in a fixed order: index, type, three colours in hex, then attenuation,
    // position and direction with three numbers each.
    Record("SetLight(" +
           Join({Int(index), Int(l.type), Hex(l.ambient), Hex(l.diffuse), Hex(l.specular), Float(l.attenuation[0]),
                 Float(l.attenuation[1]), Float(l.attenuation[2]), Float(l.position[0]), Float(l.position[1]),
                 Float(l.position[2]), Float(l.direction[0]), Float(l.direction[1]), Float(l.direction[2])}) +
           ")");
}

void RecordingDevice::EnableLight(int index, bool on) { Record("EnableLight(" + Join({Int(index), Int(on)}) + ")"); }

void RecordingDevice::SetFog(const Fog& fog)
{
    Record("SetFog(" + Join({Int(fog.mode), Hex(fog.color), Float(fog.params[0]), Float(fog.params[1]),
                             Float(fog.params[2])}) +
           ")");
}

void RecordingDevice::Enable(int capability)
{
    enabled_[capability] = true;
    Record("Enable(" + Int(capability) + ")");
}

void RecordingDevice::Disable(int capability)
{
    enabled_[capability] = false;
    Record("Disable(" + Int(capability) + ")");
}

bool RecordingDevice::IsEnabled(int capability) const
{
    const auto found = enabled_.find(capability);
    // A capability that was never touched counts as disabled, and asking does not add an entry.
    return found != enabled_.end() && found->second;
}

void RecordingDevice::SetRenderState(int state, uint32_t value)
{
    states_[state] = value;
    Record("SetRenderState(" + Join({Int(state), Int(value)}) + ")");
}

uint32_t RecordingDevice::RenderState(int state) const
{
    const auto found = states_.find(state);
    // A state never set reads as 0, just like one set to 0; search the log for SetRenderState to
    // tell them apart.
    return found != states_.end() ? found->second : 0;
}

} // namespace qmtest
