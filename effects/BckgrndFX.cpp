/*
 * Blends pairs of key shapes on the processor into one vertex buffer and draws the result spinning
 * under a point light. Init loads the shapes into entries_, takes the triangles of the first one
 * and sets up camera, light, material and shader. On each Draw the frame clock goes through
 * FrameAt to a morph frame and through ChooseBlend to two shapes and a weight, from which the
 * vertices are rewritten. FrameAt and ChooseBlend read entries_ and period_, so they need a
 * completed Init. The device is borrowed, while scenes, vertex buffer and shader are released by
 * Release.
 */
#include "BckgrndFX.h"

#include <cmath>
#include <sched.h>
#include <string>

#include "Globals.h"
#include "Scene3DS.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "reride/Exception.h"

namespace {

[[noreturn]] void Fail(const std::string& message)
{
    throw reride::Exception("CBckgrndFX::Init", message.c_str(), "BckgrndFX");
}

// SetVertex takes this struct as a bare pointer, so the order and size of its fields must match
// the kVertexNormal format the buffer is created with: position first, then normal.
struct MorphVertex {
    float x, y, z;
    float nx, ny, nz;
};

// Left-handed look-at for row vectors.
void LookAt(const float eye[3], const float target[3], const float up[3], float m[16])
{
    // The view's z axis points from the eye to the target. The two must differ, and up must not be
    // parallel to the line between them, or a length below is 0 and the division breaks the
    // matrix.
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& c : z)
        c /= zl;
    float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    const float xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (float& c : x)
        c /= xl;
    // z and x are already perpendicular and of unit length, so their cross product needs no
    // normalising.
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // The axes stand in the columns because vectors multiply from the left. The last row is the
    // eye projected on each axis and negated, which moves the eye to the origin.
    const float rows[16] = {x[0], y[0], z[0], 0,
                            x[1], y[1], z[1], 0,
                            x[2], y[2], z[2], 0,
                            -(x[0] * eye[0] + x[1] * eye[1] + x[2] * eye[2]),
                            -(y[0] * eye[0] + y[1] * eye[1] + y[2] * eye[2]),
                            -(z[0] * eye[0] + z[1] * eye[1] + z[2] * eye[2]), 1};
    std::copy(rows, rows + 16, m);
}

} // namespace

CBckgrndFX::~CBckgrndFX()
{
    Release();
}

void CBckgrndFX::Init(Device3D* device, const skinxml::MorphSection& section)
{
    Release();
    device_ = device;
    if (!section.complete)
        Fail("Configuration file couldn't be parsed");
    fps_ = section.fps;
    scale_ = section.scale;
    position_[0] = section.posx;
    position_[1] = section.posy;
    position_[2] = section.posz;
    const int count = section.number;
    // The period below reads entries_[1], and a blend needs a second shape.
    if (count < 2)
        Fail("The morph section needs at least two shapes");

    for (int i = 0; i < count; ++i) {
        const skinxml::MorphEntry* entry = skinxml::Whole(section.entries, i);
        if (!entry)
            Fail("Configuration file couldn't be parsed");
        const float frame = entry->frame;
        const float previous = entries_.empty() ? 0.0f : entries_.back().frame;
        // Strictly ascending frames keep the divisors in ChooseBlend above 0. The test is written
        // as !(frame > previous) so that a NaN is refused as well.
        if ((entries_.empty() && frame != 0.0f) || (!entries_.empty() && !(frame > previous)))
            Fail("Morph frames must start at 0 and ascend");
        Scene3DS* scene = new Scene3DS(entry->scene.c_str());
        // The scene goes into entries_ before it is checked, so that Release finds and frees it if
        // one of the checks below throws.
        entries_.push_back(MorphEntry{frame, scene});
        if (scene->objects.empty() || scene->objects[0].vertices.empty())
            Fail(entry->scene + " holds no object");
        // Centre the shape on its mean vertex; normals do not change.
        auto& vertices = scene->objects[0].vertices;
        // The world matrix turns a shape about its own origin, so without centring an off-centre
        // model would swing round in a circle instead of spinning in place.
        double mean[3] = {0, 0, 0};
        for (const auto& vertex : vertices)
            for (int k = 0; k < 3; ++k)
                mean[k] += vertex.position[k];
        for (double& m : mean)
            m /= static_cast<double>(vertices.size());
        for (auto& vertex : vertices)
            for (int k = 0; k < 3; ++k)
                vertex.position[k] -= static_cast<float>(mean[k]);
    }
    // The way back from the last shape to the first is given the length of the first gap. Key
    // frames 0, 30 and 80 make a period of 80 + 30 = 110.
    period_ = entries_.back().frame + entries_[1].frame;

    const auto& first = entries_[0].scene->objects[0];
    vertexCount_ = static_cast<int>(first.vertices.size());
    // Draw blends vertex j of one shape with vertex j of another, so the counts have to agree.
    for (const MorphEntry& morph : entries_)
        if (static_cast<int>(morph.scene->objects[0].vertices.size()) != vertexCount_)
            Fail("Object in 3DS files has different number of vertices");
    vertexBuffer_ = device_->CreateVertexBuffer(kVertexNormal, static_cast<uint32_t>(vertexCount_));
    if (!vertexBuffer_)
        Fail("Could not create vertex buffer");
    for (const auto& face : first.faces) {
        // A face that names a vertex beyond the buffer is dropped, since drawing it would fetch
        // data outside the buffer.
        if (face.a >= vertexCount_ || face.b >= vertexCount_ || face.c >= vertexCount_)
            continue;
        indices_.push_back(face.a);
        indices_.push_back(face.b);
        indices_.push_back(face.c);
    }

    driverFix_ = g_settings && g_settings->GetInt("fixbuggydriver", 0) != 0;
    const Viewport viewport = device_->GetViewport();
    aspect_ = viewport.height != 0 ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 4.0f / 3.0f;
    const float eye[3] = {0.0f, 0.0f, -12.0f};
    const float target[3] = {-5.2f, -4.2f, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    LookAt(eye, target, up, view_);

    light_ = Light{};
    light_.type = kLightPoint;
    light_.ambient = 0x80808080;
    light_.diffuse = 0x80808080;
    light_.specular = 0xFFFFFFFF;
    light_.attenuation[0] = 1.0f;
    const float lightPosition[3] = {3.0f, 3.0f, -10.0f};
    const float lightDirection[3] = {-3.0f, -3.0f, 10.0f};
    std::copy(lightPosition, lightPosition + 3, light_.position);
    std::copy(lightDirection, lightDirection + 3, light_.direction);
    material_ = Material{0xFF191919, 0xFFF7F10D, 0xFF808080, 0, 10.0f};

    shader_ = device_->CreateTextureShader();
    if (!shader_)
        Fail("Could not create texture shader");
    shader_->SetTexture(0, nullptr);
    shader_->SetFilters(0, kFilterLinear, kFilterLinear, kFilterLinear);
    shader_->SetAddressing(0, kAddressClamp, kAddressClamp);
    shader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
    // The second argument is the diffuse colour, so the lit material is shown as it is and no
    // texture is needed.
    shader_->SetColorOp(0, kStageSelectArg2);
}

float CBckgrndFX::FrameAt(double t) const
{
    // With 10 frames a second and a period of 110, t = 15 gives 150 and wraps to 40. At t = 22 the
    // remainder of 220 is 0 and becomes 110, the end of the cycle, just as 110 itself is left
    // alone.
    double f = t * fps_;
    if (f > period_) {
        // The same as taking whole periods off one at a time, without a loop
        // whose length grows with the running time; in double, so that the
        // frame stays as fine after a day as after a minute.
        f = std::fmod(f, static_cast<double>(period_));
        if (f == 0.0)
            f = period_;
    }
    return static_cast<float>(f);
}

void CBckgrndFX::ChooseBlend(float f, int& from, int& to, float& weight) const
{
    // With key frames 0, 30 and 80, f = 45 is first covered by the third key, giving shapes 1 and
    // 2 and the weight (45 - 30) / 50 = 0.3. A frame equal to a key counts as the end of the
    // stretch before it, with weight 1.
    const int n = static_cast<int>(entries_.size());
    for (int i = 1; i < n; ++i) {
        if (f <= entries_[i].frame) {
            from = i - 1;
            to = i;
            weight = (f - entries_[from].frame) / (entries_[i].frame - entries_[from].frame);
            return;
        }
    }
    // Past the last key the blend runs back to shape 0. With a period of 110, f = 95 gives (95 -
    // 80) / 30 = 0.5, and f = 110 gives shape 0 in full, so the cycle closes without a jump.
    from = n - 1;
    to = 0;
    weight = (f - entries_[from].frame) / (period_ - entries_[from].frame);
}

void CBckgrndFX::Draw()
{
    if (!device_ || !vertexBuffer_)
        return;
    if (driverFix_)
        sched_yield();
    const double t = FrameSeconds();
    const float f = FrameAt(t);

    device_->SetRenderState(kStateCullMode, kCullCounterClockwise);
    device_->SetRenderState(kStateFillMode, kFillSolid);
    device_->SetRenderState(kStateDepthWrite, kDepthWriteOn);
    device_->Enable(kCapDepthTest);
    device_->Disable(kCapBlending);
    device_->Enable(kCapCulling);
    device_->Enable(kCapLighting);
    device_->SetLight(0, light_);
    device_->EnableLight(0, true);
    device_->SetMaterial(material_);
    device_->SetTextureShader(shader_);

    int from = 0;
    int to = 0;
    float w = 0.0f;
    ChooseBlend(f, from, to, w);
    const auto& a = entries_[from].scene->objects[0].vertices;
    const auto& b = entries_[to].scene->objects[0].vertices;
    // If the lock fails, no vertex is written and the draw below uses what the buffer already
    // holds.
    if (vertexBuffer_->Lock(0, static_cast<uint32_t>(vertexCount_))) {
        for (int j = 0; j < vertexCount_; ++j) {
            MorphVertex v{};
            const float* pa = a[j].position;
            const float* pb = b[j].position;
            const float* na = a[j].normal;
            const float* nb = b[j].normal;
            v.x = (pa[0] + w * (pb[0] - pa[0])) * scale_;
            v.y = (pa[1] + w * (pb[1] - pa[1])) * scale_;
            v.z = (pa[2] + w * (pb[2] - pa[2])) * scale_;
            v.nx = na[0] + w * (nb[0] - na[0]);
            v.ny = na[1] + w * (nb[1] - na[1]);
            v.nz = na[2] + w * (nb[2] - na[2]);
            // Blending two unit normals gives a shorter one, which would dim the lighting, so the
            // length is restored. Opposite normals can cancel to 0, and then the division is
            // skipped.
            const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
            if (length != 0.0f) {
                v.nx /= length;
                v.ny /= length;
                v.nz /= length;
            }
            vertexBuffer_->SetVertex(static_cast<uint32_t>(j), &v);
        }
        vertexBuffer_->Unlock();
    }

    device_->SetPerspective(0.785f, aspect_, 1.0f, 100.0f);
    device_->SetTransform(kViewTransform, view_);
    // A fixed quarter turn about x is applied before the spin. It lays the shape's z axis along
    // the world's y axis, about which the shape then turns.
    const float sa = std::sin(1.5707964f);
    const float ca = std::cos(1.5707964f);
    // One turn a 2 pi seconds: the angle is reduced in double.
    const double turn = std::fmod(t, 2.0 * M_PI);
    const float sb = static_cast<float>(std::sin(turn));
    const float cb = static_cast<float>(std::cos(turn));
    // The third angle is held at 0, so its sine and cosine drop out of the matrix.
    const float sc = 0.0f;
    const float cc = 1.0f;
    const float world[16] = {cb * cc, cb * sc, -sb, 0,
                             sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb, 0,
                             ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb, 0,
                             position_[0], position_[1], position_[2], 1};
    std::copy(world, world + 16, world_);
    device_->SetTransform(kWorldTransform, world_);
    device_->SetVertexBuffer(vertexBuffer_);
    device_->DrawIndexedPrimitive(kTriangleList, indices_.data(), static_cast<uint32_t>(indices_.size()));
}

void CBckgrndFX::Release()
{
    reride::SafeRelease(shader_);
    reride::SafeRelease(vertexBuffer_);
    // Each entry owns one reference to its scene, which has to be given back before clear()
    // forgets the pointer.
    for (MorphEntry& entry : entries_)
        reride::SafeRelease(entry.scene);
    entries_.clear();
    indices_.clear();
}
