/*
 * Carries a scene's vertices from the file to the device. Load checks the sizes it reads before it
 * allocates, then keeps the raw bytes in memory; Initialize copies them one vertex at a time into
 * a device vertex buffer. Without preserve the bytes are dropped after that copy, so anything that
 * reads positions or saves the pool has to run before Initialize. Release gives back the device
 * buffer and does not itself touch the bytes.
 */
#include "SC_VertexPool.h"

#include "reride/Debug.h"

namespace plenor {

namespace {
constexpr uint32_t kTag = MakeTag("vpol");
constexpr const char* kLoadName = "SC_VertexPool::Load";
} // namespace

SC_VertexPool::~SC_VertexPool()
{
    if (vertexBuffer) {
        reride::dprintf("SC_VertexPool destructor: VertexBuffer still exists! No clean-up's been done.");
        reride::SafeRelease(vertexBuffer);
    }
}

// The chunk header is read again here because its count is the number of vertices, not of bytes.
// After it come the element's own fields, the format, the size of one vertex and then the
// vertices.
bool SC_VertexPool::Load(reride::Stream& stream, bool keep)
{
    preserve = keep;
    ChunkHeader header;
    if (!RereadChunkHeader(stream, kTag, kLoadName, &header))
        return false;
    vertexCount = header.count;
    data.clear();
    if (!SC_Element::Load(stream) || !ReadU32(stream, vertexFormat) || !ReadU32(stream, vertexSize))
        return false;
    // Every vertex carries at least its position, and the device copies a
    // whole vertex of the format from each vertex's address.
    if (vertexSize < 12 || vertexSize < VertexSize(vertexFormat)) {
        Findings().Report("%s {%s}, Vertex size %u is too small for vertex format %0#10x", kLoadName, TrimmedName(),
                        vertexSize, vertexFormat);
        MarkInvalid();
        return false;
    }
    // The product is taken in 64 bits since both factors come from the file. 134217728 vertices of
    // 32 bytes make 2^32, which would wrap to 0 in 32 bits and pass the check below.
    const uint64_t bytes = static_cast<uint64_t>(vertexCount) * vertexSize;
    if (bytes > BytesLeft(stream)) {
        Findings().Report("%s {%s}, %u vertices of %u bytes run past the end of the file", kLoadName, TrimmedName(),
                        vertexCount, vertexSize);
        return false;
    }
    // BytesLeft is a 32-bit number, so having passed the check the size fits both casts.
    data.resize(static_cast<size_t>(bytes));
    return ReadBytes(stream, data.data(), static_cast<uint32_t>(bytes));
}

bool SC_VertexPool::Save(reride::Stream& stream) const
{
    if (!WriteHeader(stream, kTag, vertexCount, GetSize()) || !SC_Element::Save(stream) ||
        !WriteU32(stream, vertexFormat) || !WriteU32(stream, vertexSize))
        return false;
    // After an upload without preserve the vertices are gone: the element
    // written is incomplete.
    return data.empty() || WriteBytes(stream, data.data(), static_cast<uint32_t>(data.size()));
}

uint32_t SC_VertexPool::GetSize() const
{
    // The 8 bytes are the format and the vertex size. The vertices are counted from vertexCount,
    // not from data, so 100 vertices of 32 bytes add 3200 even after the upload has freed them.
    return kBaseSize + 8 + static_cast<uint32_t>(static_cast<uint64_t>(vertexCount) * vertexSize);
}

void SC_VertexPool::Print() const
{
    reride::dprintf("SC_VertexPool(%d):%s {%0#10x}\n\t\tVertex_format(%0#10x)\n\t\tVertex_size(%0#10x)\n\t\t"
                    "# vertices(%d) pool{%0#10x}\n\t\tPreserve_for_save=%s\n\t\tvb{%0#10x}\n",
                    id, TrimmedName(), AddressText(this), vertexFormat, vertexSize, static_cast<int>(vertexCount),
                    AddressText(data.empty() ? nullptr : data.data()), BoolText(preserve), AddressText(vertexBuffer));
}

bool SC_VertexPool::Initialize(Device3D* newDevice)
{
    SC_Element::Initialize(newDevice);
    if (vertexCount == 0) {
        reride::dprintf("%s {%s} failed: Empty vertex buffer", "SC_VertexPool::Initialize", TrimmedName());
        return true;
    }
    // The data is gone once uploaded without preserve; a second upload has
    // nothing to send.
    if (!device || data.size() != static_cast<uint64_t>(vertexCount) * vertexSize)
        return false;
    // With preserve the data is still there and Initialize can run again; the former buffer has to
    // go first or its reference would be lost.
    reride::SafeRelease(vertexBuffer);
    vertexBuffer = device->CreateVertexBuffer(vertexFormat, vertexCount);
    if (!vertexBuffer || !vertexBuffer->Lock(0, vertexCount))
        return false;
    // The source advances by the file's vertexSize, which may be larger than the format needs: at
    // 32 bytes, vertex 3 starts at byte 96.
    for (uint32_t i = 0; i < vertexCount; ++i)
        vertexBuffer->SetVertex(i, data.data() + static_cast<size_t>(i) * vertexSize);
    vertexBuffer->Unlock();
    vertexBuffer->Commit();
    // clear alone keeps the vector's capacity; shrink_to_fit asks for the memory back. From here
    // HasData is false and Position must not be called.
    if (!preserve) {
        data.clear();
        data.shrink_to_fit();
    }
    return true;
}

void SC_VertexPool::Release()
{
    reride::SafeRelease(vertexBuffer);
    SC_Element::Release();
}

} // namespace plenor
