/*
 * Loads, saves, uploads and draws one indexed mesh object with its place in a hierarchy. Load
 * fills the index list and the animation tracks, and Initialize checks the indices against the
 * vertex pool, copies them to an index buffer and derives the bounds. Each frame Update must come
 * first, since it writes the local matrix into world; the scene then multiplies in the parents and
 * sets worldView, which Draw uses for culling. An object without an index buffer takes part in the
 * hierarchy but draws nothing.
 */
#include "SC_Object.h"

#include <cmath>

#include "ObjectTransform.h"
#include "SC_VertexPool.h"
#include "reride/Debug.h"

namespace plenor {

namespace {

constexpr uint32_t kTag = MakeTag("obj ");
constexpr const char* kLoadName = "SC_Object::Load";
constexpr float kFloatMax = 3.4028235e38f;

vantor::Vec3 Xyz(const vantor::Vec4& v)
{
    return vantor::Vec3{v.x, v.y, v.z};
}

} // namespace

SC_Object::SC_Object() = default;

SC_Object::~SC_Object()
{
    if (indexBuffer) {
        reride::dprintf("SC_Object{%s} destructor: IndexBuffer still exists! No clean-up's been done.", TrimmedName());
        reride::SafeRelease(indexBuffer);
    }
}

bool SC_Object::Load(reride::Stream& stream, bool keep)
{
    preserve = keep;
    uint32_t count = 0;
    if (!ReadElementHeader(stream, kTag, kLoadName) || !SC_Element::Load(stream) || !ReadU32(stream, flags) ||
        !ReadU32(stream, count))
        return false;
    // The count is kept only with its indices, so that it always matches
    // what is held.
    indices.clear();
    indexCount = 0;
    // The product is taken in 64 bits because it could wrap in 32: a count of 0x80000001 would
    // come out as 2 bytes, pass the check and then ask for over two billion indices.
    if (static_cast<uint64_t>(count) * 2 > BytesLeft(stream)) {
        Findings().Report("%s {%s}, %u indices run past the end of the file", kLoadName, TrimmedName(), count);
        return false;
    }
    indices.resize(count);
    if (!ReadBytes(stream, indices.data(), count * 2)) {
        indices.clear();
        return false;
    }
    indexCount = count;
    return ReadI32(stream, materialIndex) &&
           ReadI32(stream, parentId) && LoadTrack(stream, position, kLoadName) &&
           LoadTrack(stream, rotation, kLoadName) && LoadTrack(stream, scale, kLoadName);
}

bool SC_Object::Save(reride::Stream& stream) const
{
    if (!WriteElementHeader(stream, kTag) || !SC_Element::Save(stream) || !WriteU32(stream, flags) ||
        !WriteU32(stream, indexCount))
        return false;
    // Without preserve the indices are gone after the upload.
    if (!indices.empty() && !WriteBytes(stream, indices.data(), static_cast<uint32_t>(indices.size() * 2)))
        return false;
    return WriteI32(stream, materialIndex) && WriteI32(stream, parentId) && WriteTrack(stream, position) &&
           WriteTrack(stream, rotation) && WriteTrack(stream, scale);
}

uint32_t SC_Object::GetSize() const
{
    // The 16 bytes are four 32-bit fields: flags, index count, material index and parent id. A
    // mesh of 36 indices adds 72 bytes.
    return kBaseSize + 16 + 2 * indexCount + TrackSize(position) + TrackSize(rotation) + TrackSize(scale);
}

void SC_Object::Print() const
{
    reride::dprintf("SC_Object(%d):%s {%0#10x}\n\t\tflags(%0#10x)\n\t\tParent(%d) {%0#10x} Child{%0#10x} "
                    "Brother{%0#10x}\n\t\tMaterial(%d)\n\t\t# indices=%d pool{%0#10x} preserve=%s\n\t\ttrack: "
                    "position (#keys=%d)\n\t\ttrack: rotation (#keys=%d)\n\t\ttrack: scale (#keys=%d)\n",
                    id, TrimmedName(), AddressText(this), flags, parentId, AddressText(parent),
                    AddressText(firstChild), AddressText(nextSibling), materialIndex, static_cast<int>(indexCount),
                    AddressText(indices.empty() ? nullptr : indices.data()), BoolText(preserve),
                    position.GetKeyCount(), rotation.GetKeyCount(), scale.GetKeyCount());
}

bool SC_Object::Initialize(Device3D* newDevice)
{
    const SC_VertexPool none;
    return Initialize(newDevice, none);
}

bool SC_Object::Initialize(Device3D* newDevice, const SC_VertexPool& pool)
{
    SC_Element::Initialize(newDevice);
    // The scene links the hierarchy after its objects are initialized and puts each child at the
    // front of its parent's list; a leftover firstChild could make an object its own sibling and
    // the walk endless.
    parent = firstChild = nextSibling = nullptr;
    reride::SafeRelease(indexBuffer);
    sphereCenter = vantor::Vec3{};
    sphereRadius = kFloatMax;
    // The box starts inside out so that the first vertex sets both corners; it stays so when the
    // pool has no data.
    boxMin = vantor::Vec3{kFloatMax, kFloatMax, kFloatMax};
    boxMax = vantor::Vec3{-kFloatMax, -kFloatMax, -kFloatMax};

    if (indexCount == 0) {
        reride::dprintf("%s {%s} warning: Empty index buffer (dummy object).", "SC_Object::Initialize",
                        TrimmedName());
        return true;
    }
    if (indices.size() != indexCount)
        return false; // uploaded before without preserve
    for (uint32_t i = 0; i < indexCount; ++i) {
        // Valid indices run from 0 to vertexCount - 1, so with 100 vertices index 100 is refused.
        // Returning true without a buffer makes the object a dummy and lets the rest of the scene
        // initialize.
        if (indices[i] >= pool.vertexCount) {
            reride::dprintf("%s {%s}, Index %u names vertex %u beyond the %u of the vertex pool: not drawn",
                            "SC_Object::Initialize", TrimmedName(), i, indices[i], pool.vertexCount);
            return true;
        }
    }
    if (!device)
        return false;
    indexBuffer = device->CreateIndexBuffer(0, indexCount);
    if (!indexBuffer || !indexBuffer->Lock(0, indexCount))
        return false;
    for (uint32_t i = 0; i < indexCount; ++i)
        indexBuffer->SetIndex(i, &indices[i]);
    indexBuffer->Unlock();

    // The bounds are computed from indices, so this has to come before the list is emptied below.
    if (pool.HasData())
        ComputeBounds(pool);
    if (!preserve) {
        indices.clear();
        indices.shrink_to_fit();
    }
    return true;
}

// Only vertices the indices name count. The sphere is centred on the box, and a second pass finds
// the farthest vertex: points at x = 0 and x = 2 give centre 1 and radius 1. fmin and fmax pass
// over a NaN coordinate, so it does not spread into the box.
void SC_Object::ComputeBounds(const SC_VertexPool& pool)
{
    for (uint16_t index : indices) {
        const vantor::Vec3 p = pool.Position(index);
        boxMin = vantor::Vec3{std::fmin(boxMin.x, p.x), std::fmin(boxMin.y, p.y), std::fmin(boxMin.z, p.z)};
        boxMax = vantor::Vec3{std::fmax(boxMax.x, p.x), std::fmax(boxMax.y, p.y), std::fmax(boxMax.z, p.z)};
    }
    sphereCenter = vantor::Vec3{(boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f,
                                (boxMin.z + boxMax.z) * 0.5f};
    float largest = 0.0f;
    for (uint16_t index : indices) {
        const vantor::Vec3 p = pool.Position(index);
        const float dx = p.x - sphereCenter.x, dy = p.y - sphereCenter.y, dz = p.z - sphereCenter.z;
        largest = std::fmax(largest, dx * dx + dy * dy + dz * dz);
    }
    sphereRadius = std::sqrt(largest);
}

void SC_Object::Release()
{
    reride::SafeRelease(indexBuffer);
    SC_Element::Release();
}

void SC_Object::Update(uint32_t frame)
{
    position.Evaluate(frame);
    rotation.Evaluate(frame);
    scale.Evaluate(frame);
    const vantor::Vec3 p = Xyz(position.current.value);
    const vantor::Quat q = rotation.current.value;
    const vantor::Vec3 s = Xyz(scale.current.value);
    // Overwrites what the hierarchy pass left in world, so the parents have to be multiplied in
    // again, once, after every Update.
    world = vantor::MakeObjectTransform(&p, nullptr, &q, &s);
}

void SC_Object::Draw(SC_Camera* camera)
{
    if (!indexBuffer || !device)
        return;
    Device3D& d = *device;
    d.SetTransform(kWorldTransform, world.m);
    visible = !camera || camera->TestBox(boxMin, boxMax, worldView) != BoxVisibility::kOutside;
    if (!visible)
        return;
    // Neither points nor triangles: no primitive to draw.
    if (!(flags & 3))
        return;
    if (flags & 4)
        d.Enable(kCapNormalize);
    else
        d.Disable(kCapNormalize);
    if (flags & 32)
        d.Enable(kCapBlending);
    else
        d.Disable(kCapBlending);
    // Points win when both bits are set: flags 1 draws triangles, 2 and 3 draw points.
    d.DrawIndexedBuffer((flags & 2) ? kPoints : kTriangleList, indexBuffer);
    d.Disable(kCapNormalize);
    d.Disable(kCapBlending);
}

} // namespace plenor
