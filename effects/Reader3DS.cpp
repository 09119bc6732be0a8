/*
 * Walks the nested chunks of a 3DS file by recursion and fills a Scene3DS as it goes; constructing
 * a reader runs the whole parse. ReadChunk narrows limit_ to one chunk and Handle reads its
 * contents, going through ReadChildren where a chunk must see its sub-chunks first. Sub-chunks
 * leave their results in members such as colour_, percentage_, map_ and material_, and the parent
 * collects them once ReadChildren returns. The checked reads stop at limit_, fill what is absent
 * with zeros and set shortRead_. Positions and rotations are turned into the player's axes while
 * they are read.
 */
#include "Reader3DS.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Real files nest about six deep; the cap keeps a file made of nothing but
// nested headers from exhausting the stack.
constexpr int kMaxDepth = 64;

constexpr float kPercent = 0.01f;

// x·255 truncated toward zero, low 8 bits kept. Values outside what an
// integer holds (and NaN) would make the conversion undefined; every float
// that large is a multiple of 256 anyway, so they give 0.
uint8_t ColourByte(float x)
{
    // 1.0 gives 255 and 0.5 gives 127. Values above 1 wrap and are not clamped: 1.5 gives 382,
    // whose low byte is 126.
    const float v = x * 255.0f;
    if (!(std::fabs(v) < 4.0e18f))
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(v) & 0xFF);
}

// Little-endian values at p; the caller has checked that they lie inside
// the data.
uint16_t LoadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float LoadFloat(const uint8_t* p)
{
    const uint32_t bits = LoadU32(p);
    float value;
    // Copying the bytes takes over the bit pattern unchanged, without reading an integer through a
    // float pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Touches a large fresh block's pages in one call rather than one page fault
// each as the records are decoded into it, which costs far more than the
// decoding on some machines. Only a hint: nothing changes if it fails.
void Prefault(void* block, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    constexpr size_t kWorthIt = 64 * 1024;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (size < kWorthIt || pageSize <= 0)
        return;
    const uintptr_t page = static_cast<uintptr_t>(pageSize);
    // The start is rounded up and the end down, so that just the pages wholly inside the block are
    // touched. With 4096-byte pages, a block at 0x1100 of 0x20000 bytes gives 0x2000 to 0x21000.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)size;
#endif
}

uint32_t PackColour(uint8_t r, uint8_t g, uint8_t b)
{
    // The top byte is always full, so the colour is opaque: 255, 128, 0 gives 0xFFFF8000.
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

} // namespace

// The data is read in place and not copied, so it must stay valid until the constructor returns.
// Null data counts as empty, whatever size says.
Reader3DS::Reader3DS(Scene3DS* scene, const uint8_t* data, uint32_t size)
    : scene_(scene)
    , data_(data)
    , size_(data ? size : 0)
{
    ReadFile();
}

Reader3DS::Reader3DS(Scene3DS* scene, reride::Stream* stream)
    : scene_(scene)
{
    stream->Seek(0, reride::kSeekSet);
    copy_.resize(stream->GetSize());
    // A stream shorter than it claims is read as far as it goes.
    const uint32_t got = copy_.empty() ? 0 : stream->Read(copy_.data(), static_cast<uint32_t>(copy_.size()));
    copy_.resize(got);
    // data_ points into copy_, so copy_ must not be resized from here on.
    data_ = copy_.data();
    size_ = got;
    ReadFile();
}

void Reader3DS::ReadFile()
{
    offset_ = 0;
    limit_ = size_;
    counter_ = 0;
    currentNode_ = -1;
    // One top-level chunk is read, with everything nested in it; bytes after its end are ignored.
    ReadChunk();
}

void Reader3DS::ReadChunk()
{
    // However much a handler consumed, offset_ ends at this chunk's end and limit_ is the parent's
    // again, so the caller's loop goes on at the next sibling. The length in the file counts the
    // 6-byte header too, which is why less than 6 is refused.
    const uint32_t parentEnd = limit_;
    const uint32_t start = offset_;
    shortRead_ = false;
    const uint16_t id = ReadU16();
    const uint32_t length = ReadU32();
    if (shortRead_ || length < 6) {
        // Without a length the next sibling cannot be found; the rest of the
        // parent is given up rather than guessed at.
        shortRead_ = false;
        offset_ = parentEnd;
        return;
    }
    // Added in 64 bits because a huge length would wrap: 100 + 0xFFFFFFF0 is 84 in 32 bits, before
    // the chunk's own start. A chunk that claims more than its parent has is cut at the parent's
    // end.
    const uint64_t claimed = uint64_t(start) + length;
    const uint32_t end = claimed > parentEnd ? parentEnd : static_cast<uint32_t>(claimed);
    limit_ = end;
    if (depth_ < kMaxDepth) {
        ++depth_;
        Handle(id, Remaining());
        // Whatever the handler left unread is taken as sub-chunks. A handler whose remaining bytes
        // are not chunks therefore has to skip them.
        while (offset_ < end)
            ReadChunk();
        --depth_;
    }
    offset_ = end;
    limit_ = parentEnd;
    // A read that ran short inside this chunk says nothing about the parent's data.
    shortRead_ = false;
}

// For handlers that need the sub-chunks' results before they finish. The loop in ReadChunk would
// read the same sub-chunks, but only after Handle had returned.
void Reader3DS::ReadChildren()
{
    while (offset_ < limit_)
        ReadChunk();
}

void Reader3DS::Skip()
{
    offset_ = limit_;
}

void Reader3DS::SkipBytes(uint64_t count)
{
    offset_ += static_cast<uint32_t>(std::min<uint64_t>(count, Remaining()));
}

uint32_t Reader3DS::Remaining() const
{
    return offset_ < limit_ ? limit_ - offset_ : 0;
}

void Reader3DS::Handle(uint16_t id, uint32_t n)
{
    // n is the room left after the chunk's header, measured before anything is read from it.
    switch (id) {
    case 0x0002: ReadU32(); break;
    case 0x0010:
    case 0x0013: ReadColourFloats(); break;
    case 0x0011:
    case 0x0012: ReadColourBytes(); break;
    case 0x0030: percentage_ = ReadU16() * kPercent; break;
    case 0x0031: percentage_ = ReadFloat() * kPercent; break;
    case 0x0100: ReadU32(); break;
    case 0x3D3D: ReadChildren(); break;
    case 0x3D3E: ReadU32(); break;
    case 0x4000:
        // The name is copied because the sub-chunks reuse string_. The whole of name_ is filled,
        // so string_ must be at least as large.
        std::memcpy(name_, ReadString(), sizeof name_);
        ReadChildren();
        // Counted after the sub-chunks, so the mesh, light or camera inside this block carries the
        // number of the blocks before it.
        ++counter_;
        break;
    case 0x4100:
        mesh_ = Object3DS();
        ReadChildren();
        scene_->CompleteMesh(std::move(mesh_), name_, counter_);
        break;
    case 0x4110: ReadVertices(); break;
    case 0x4111: SkipBytes(uint64_t(ReadU16()) * 2); break;
    case 0x4120:
        // The faces come first because the sub-chunks assign materials and smoothing groups to
        // faces already in mesh_.
        ReadFaces();
        ReadChildren();
        break;
    case 0x4130: ReadFaceMaterials(); break;
    case 0x4140: ReadMapping(); break;
    case 0x4150: ReadSmoothing(n); break;
    case 0x4160: ReadMeshMatrix(); break;
    case 0x4165: ReadU8(); break;
    case 0x4600: ReadLight(); break;
    case 0x4610:
        light_.spotlight = true;
        ReadVector(light_.target);
        light_.hotspot = ReadFloat();
        light_.falloff = ReadFloat();
        break;
    case 0x4620: light_.on = false; break;
    case 0x4656: light_.roll = ReadFloat(); break;
    case 0x4659: innerRange_ = ReadFloat(); break;
    case 0x465A: outerRange_ = ReadFloat(); break;
    case 0x465B: light_.multiplier = ReadFloat(); break;
    case 0x4700: ReadCamera(); break;
    case 0x4720:
        camera_.near = ReadFloat();
        camera_.far = ReadFloat();
        break;
    case 0x4D4D: ReadChildren(); break;
    case 0x7001: Skip(); break;
    case 0xA000: material_.name = ReadString(); break;
    case 0xA010:
        // The colour sub-chunk leaves its value in colour_, so it can be fetched only after the
        // children have been read. The other colours follow the same pattern, as do the two
        // percentages with percentage_.
        ReadChildren();
        material_.ambient = CurrentColour();
        break;
    case 0xA020:
        ReadChildren();
        material_.diffuse = CurrentColour();
        break;
    case 0xA030:
        ReadChildren();
        material_.specular = CurrentColour();
        break;
    case 0xA040:
        ReadChildren();
        material_.shininess = percentage_;
        break;
    case 0xA050:
        ReadChildren();
        material_.transparency = percentage_;
        break;
    case 0xA041:
    case 0xA052:
    case 0xA053:
    case 0xA084: ReadChildren(); break;
    case 0xA081: material_.twoSided = true; break;
    case 0xA083: material_.additive = true; break;
    case 0xA085: material_.wire = true; break;
    case 0xA087: ReadU32(); break;
    case 0xA100: material_.shading = ReadU16() & 0xFF; break;
    case 0xA200: ReadTextureMap(kMapTexture1); break;
    case 0xA33A: ReadTextureMap(kMapTexture2); break;
    case 0xA210: ReadTextureMap(kMapOpacity); break;
    case 0xA230: ReadTextureMap(kMapBump); break;
    case 0xA204: ReadTextureMap(kMapSpecular); break;
    case 0xA33C: ReadTextureMap(kMapShininess); break;
    case 0xA33D: ReadTextureMap(kMapSelfIllumination); break;
    case 0xA220: ReadTextureMap(kMapReflection); break;
    case 0xA300: map_.fileName = ReadString(); break;
    case 0xA351: map_.tiling = ReadU16(); break;
    case 0xA353: map_.blur = ReadFloat(); break;
    case 0xA354: map_.uScale = ReadFloat(); break;
    case 0xA356: map_.vScale = ReadFloat(); break;
    case 0xA358: map_.uOffset = ReadFloat(); break;
    case 0xA35A: map_.vOffset = ReadFloat(); break;
    case 0xA35C: map_.rotation = ReadFloat(); break;
    case 0xAFFF: ReadMaterial(); break;
    case 0xB000: ReadChildren(); break;
    case 0xB001: ReadNodeKind(kNodeAmbient); break;
    case 0xB002: ReadNodeKind(kNodeObject); break;
    case 0xB003: ReadNodeKind(kNodeCamera); break;
    case 0xB004: ReadNodeKind(kNodeCameraTarget); break;
    case 0xB005: ReadNodeKind(kNodeLight); break;
    case 0xB006: ReadNodeKind(kNodeLightTarget); break;
    case 0xB007: ReadNodeKind(kNodeSpotlight); break;
    case 0xB008:
        ReadU32();
        ReadU32();
        break;
    case 0xB009: ReadU32(); break;
    case 0xB00A: Skip(); break;
    case 0xB010: ReadNodeHeader(); break;
    case 0xB011: {
        const char* name = ReadString();
        if (Node3DS* node = CurrentNode())
            node->name = name;
        break;
    }
    case 0xB013: {
        float pivot[3];
        ReadVector(pivot);
        if (Node3DS* node = CurrentNode())
            std::copy(pivot, pivot + 3, node->pivot);
        break;
    }
    case 0xB014: {
        float box[3];
        // Both corners of the box are read to move past them, and the values are dropped.
        ReadVector(box);
        ReadVector(box);
        break;
    }
    case 0xB015: ReadU32(); break;
    case 0xB020: ReadVectorTrack(false); break;
    case 0xB021: ReadRotationTrack(); break;
    case 0xB022: ReadVectorTrack(true); break;
    case 0xB023: ReadFloatTrack(false); break;
    case 0xB024: ReadFloatTrack(true); break;
    case 0xB025: ReadColourTrack(); break;
    case 0xB026: ReadMorphTrack(); break;
    // From here counter_ holds a node's number. ReadNodeHeader takes it as the node's id, so this
    // chunk has to precede the header.
    case 0xB030: counter_ = ReadU16(); break;
    // An unknown chunk is skipped whole; otherwise ReadChunk would take its contents for
    // sub-chunks.
    default: Skip(); break;
    }
}

bool Reader3DS::ReadBytes(void* buffer, uint32_t count)
{
    // With 4 bytes asked for and 1 left, the caller gets that byte and three zeros, and the result
    // is false. offset_ never passes limit_.
    const uint32_t got = std::min(count, Remaining());
    if (got > 0)
        std::memcpy(buffer, data_ + offset_, got);
    offset_ += got;
    if (got < count) {
        std::memset(static_cast<uint8_t*>(buffer) + got, 0, count - got);
        shortRead_ = true;
        return false;
    }
    return true;
}

uint8_t Reader3DS::ReadU8()
{
    uint8_t b = 0;
    ReadBytes(&b, 1);
    return b;
}

uint16_t Reader3DS::ReadU16()
{
    uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Reader3DS::ReadU32()
{
    uint8_t b[4];
    ReadBytes(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float Reader3DS::ReadFloat()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Reader3DS::ReadVector(float* out)
{
    const float x = ReadFloat();
    const float y = ReadFloat();
    const float z = ReadFloat();
    // The player's axes are (-x, z, -y) of the file's, so (1, 2, 3) becomes (-1, 3, -2). This
    // mirrors the space, which goes with the reversed winding in ReadFaces.
    out[0] = -x;
    out[1] = z;
    out[2] = -y;
}

const char* Reader3DS::ReadString()
{
    size_t length = 0;
    for (;;) {
        uint8_t c = 0;
        if (!ReadBytes(&c, 1) || c == 0)
            break;
        // A string too long for the buffer is cut, but still read to its terminating zero so that
        // the next field starts in the right place. The result lives in string_ and lasts until
        // the next call, so callers copy it.
        if (length < sizeof string_ - 1)
            string_[length++] = static_cast<char>(c);
    }
    string_[length] = '\0';
    return string_;
}

KeyHeader3DS Reader3DS::ReadKeyHeader()
{
    KeyHeader3DS key;
    key.frame = static_cast<int32_t>(ReadU32());
    const uint16_t flags = ReadU16();
    // Each set flag bit is followed by one float, in bit order: flags 0x05 bring tension and then
    // bias. Bits from 5 up have no field here, but their floats are still read to keep the
    // position right.
    float* fields[5] = {&key.tension, &key.continuity, &key.bias, &key.easeTo, &key.easeFrom};
    for (int bit = 0; bit < 16; ++bit) {
        if (!(flags & (1u << bit)))
            continue;
        const float value = ReadFloat();
        if (bit < 5)
            *fields[bit] = value;
    }
    return key;
}

uint32_t Reader3DS::ReadTrackHeader(uint32_t minKeySize)
{
    SkipBytes(10);
    const uint32_t count = ReadU32();
    // The count is held to what the chunk could contain at the smallest key size: 100 bytes left
    // at 18 a key allow 5. The size passed in must not be 0.
    return std::min(count, Remaining() / minKeySize);
}

uint32_t Reader3DS::CurrentColour() const
{
    return PackColour(colour_[0], colour_[1], colour_[2]);
}

Node3DS* Reader3DS::CurrentNode()
{
    // The node is kept as an index because a pointer would dangle when the vector grows. The
    // pointer returned here is good only until the next node is added. There is none before the
    // first header.
    if (currentNode_ < 0 || static_cast<size_t>(currentNode_) >= scene_->nodes.size())
        return nullptr;
    return &scene_->nodes[currentNode_];
}

void Reader3DS::ReadColourFloats()
{
    for (uint8_t& c : colour_)
        c = ColourByte(ReadFloat());
}

void Reader3DS::ReadColourBytes()
{
    for (uint8_t& c : colour_)
        c = ReadU8();
}

void Reader3DS::ReadVertices()
{
    // The count first: the records' room is what follows it.
    const uint16_t claimed = ReadU16();
    // A vertex is three floats, 12 bytes. If 1000 are claimed and 600 bytes follow, 50 are read.
    const uint32_t count = std::min<uint32_t>(claimed, Remaining() / 12);
    // The records lie inside the chunk, checked once above: decoded straight
    // from the data, each vertex written once.
    const uint8_t* p = data_ + offset_;
    std::vector<Vertex3DS>& vertices = mesh_.vertices;
    vertices.clear();
    vertices.reserve(count);
    // Done after reserve has provided the room and before the records are written into it.
    Prefault(vertices.data(), count * sizeof(Vertex3DS));
    for (uint32_t i = 0; i < count; ++i, p += 12) {
        Vertex3DS& vertex = vertices.emplace_back();
        // The same change of axes as in ReadVector: the file's z, at p + 8, becomes y.
        vertex.position[0] = -LoadFloat(p);
        vertex.position[1] = LoadFloat(p + 8);
        vertex.position[2] = -LoadFloat(p + 4);
    }
    // The loop reads past the checked readers, so the position is moved on by hand.
    offset_ += count * 12;
}

void Reader3DS::ReadFaces()
{
    const uint16_t claimed = ReadU16();
    // A face takes 8 bytes: three vertex numbers and its flags, 16 bits each.
    const uint32_t count = std::min<uint32_t>(claimed, Remaining() / 8);
    const uint8_t* p = data_ + offset_;
    std::vector<Face3DS>& faces = mesh_.faces;
    faces.clear();
    faces.reserve(count);
    Prefault(faces.data(), count * sizeof(Face3DS));
    for (uint32_t i = 0; i < count; ++i, p += 8) {
        Face3DS& face = faces.emplace_back();
        // The file winds the other way round from the player.
        face.c = LoadU16(p);
        face.b = LoadU16(p + 2);
        face.a = LoadU16(p + 4);
        face.flags = LoadU16(p + 6);
    }
    offset_ += count * 8;
}

void Reader3DS::ReadFaceMaterials()
{
    // The name is looked up at once, so a material has to stand earlier in the file than the
    // meshes that use it.
    const int32_t material = scene_->FindMaterial(ReadString());
    const uint16_t claimed = ReadU16();
    const uint32_t count = std::min<uint32_t>(claimed, Remaining() / 2);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t face = ReadU16();
        // A face number beyond the mesh is read and ignored.
        if (face < mesh_.faces.size())
            mesh_.faces[face].material = material;
    }
}

void Reader3DS::ReadMapping()
{
    const uint32_t count = ReadU16();
    // Pairs belong to vertices by position, so the vertices must have been read already and the
    // counts must agree; otherwise the mapping is dropped.
    if (count != mesh_.vertices.size()) {
        Skip();
        return;
    }
    // As many pairs as the chunk holds, checked once.
    const uint32_t n = std::min<uint32_t>(count, Remaining() / 8);
    const uint8_t* p = data_ + offset_;
    Vertex3DS* vertex = mesh_.vertices.data();
    for (uint32_t i = 0; i < n; ++i, p += 8, ++vertex) {
        vertex->u = LoadFloat(p);
        // v is negated because the file counts it in the opposite direction to the player.
        vertex->v = -LoadFloat(p + 4);
    }
    offset_ += n * 8;
}

void Reader3DS::ReadSmoothing(uint32_t n)
{
    // There is no count in this chunk: its room has to give 4 bytes for each face already read, or
    // the groups are dropped.
    if (n / 4 != mesh_.faces.size()) {
        Skip();
        return;
    }
    // n is the chunk's whole room, so every face's groups are there.
    const uint8_t* p = data_ + offset_;
    for (Face3DS& face : mesh_.faces) {
        face.smoothing = LoadU32(p);
        p += 4;
    }
    offset_ += static_cast<uint32_t>(mesh_.faces.size() * 4);
}

void Reader3DS::ReadMeshMatrix()
{
    // m[i][r]: the file stores the matrix column by column, translation last.
    float m[3][4];
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 3; ++i)
            m[i][r] = ReadFloat();
    // The matrix is rewritten for the player's axes, with the change of axes applied on both
    // sides. An identity stays an identity, and the translation (1, 2, 3) becomes (-1, 3, -2), as
    // ReadVector would turn it.
    const float stored[16] = {
        m[0][0], -m[0][2], m[0][1], -m[0][3],
        -m[2][0], m[2][2], -m[2][1], m[2][3],
        m[1][0], -m[1][2], m[1][1], -m[1][3],
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    std::memcpy(mesh_.matrix, stored, sizeof stored);
}

void Reader3DS::ReadLight()
{
    // Everything but these carries over from the previous light, as the
    // file's sub-chunks only state what differs.
    light_.on = true;
    // Both switches are set before the sub-chunks are read, since those may turn the light off or
    // make it a spotlight.
    light_.spotlight = false;
    ReadVector(light_.position);
    ReadChildren();
    light_.colour = CurrentColour();
    light_.innerRange = innerRange_;
    light_.outerRange = outerRange_;
    light_.name = name_;
    light_.index = static_cast<int16_t>(counter_);
    scene_->lights.push_back(light_);
}

void Reader3DS::ReadCamera()
{
    // Unlike a light, a camera starts from its defaults, so nothing carries over from the one
    // before.
    camera_ = Camera3DS();
    ReadVector(camera_.position);
    ReadVector(camera_.target);
    camera_.bank = ReadFloat();
    camera_.lens = ReadFloat();
    ReadChildren();
    camera_.name = name_;
    camera_.index = static_cast<int16_t>(counter_);
    scene_->cameras.push_back(camera_);
}

void Reader3DS::ReadMaterial()
{
    // The name is set aside so that it outlives the reset; the other fields go back to their
    // defaults before the sub-chunks fill them.
    const reride::String name = material_.name;
    material_ = Material3DS();
    material_.name = name;
    ReadChildren();
    std::copy(maps_, maps_ + kMapCount3DS, material_.maps);
    scene_->materials.push_back(material_);
}

void Reader3DS::ReadTextureMap(int slot)
{
    const reride::String fileName = map_.fileName;
    map_ = TextureMap3DS();
    map_.fileName = fileName;
    ReadChildren();
    // The finished map waits in its slot until ReadMaterial copies all the slots into the
    // material.
    maps_[slot] = map_;
}

void Reader3DS::ReadNodeHeader()
{
    Node3DS node;
    node.name = ReadString();
    ReadU16();
    ReadU16();
    // The cast keeps the sign: 0xFFFF in the file becomes -1.
    node.parent = static_cast<int16_t>(ReadU16());
    node.id = static_cast<int16_t>(counter_);
    scene_->nodes.push_back(std::move(node));
    currentNode_ = static_cast<int>(scene_->nodes.size()) - 1;
}

void Reader3DS::ReadNodeKind(int32_t kind)
{
    // The node does not exist until the header among the sub-chunks has been read, so its kind is
    // set afterwards. An object node named $$$DUMMY keeps the default kind.
    ReadChildren();
    Node3DS* node = CurrentNode();
    if (!node)
        return;
    if (kind == kNodeObject && node->name == "$$$DUMMY")
        return;
    node->kind = kind;
}

void Reader3DS::ReadVectorTrack(bool scale)
{
    Node3DS* node = CurrentNode();
    if (!node) {
        Skip();
        return;
    }
    std::vector<VectorKey3DS>& track = scale ? node->scale : node->position;
    // The smallest key is 6 bytes of frame and flags plus three floats.
    const uint32_t count = ReadTrackHeader(6 + 12);
    for (uint32_t i = 0; i < count; ++i) {
        VectorKey3DS key;
        key.header = ReadKeyHeader();
        // Scale factors have no direction, so y and z change places but no sign is turned: (1, 2,
        // 3) becomes (1, 3, 2).
        if (scale) {
            const float x = ReadFloat();
            const float y = ReadFloat();
            const float z = ReadFloat();
            key.value[0] = x;
            key.value[1] = z;
            key.value[2] = y;
        } else {
            ReadVector(key.value);
        }
        // A key cut off by the chunk's end has zeros in place of data, so it is dropped and the
        // track ends at the last whole key. The other tracks do the same.
        if (shortRead_)
            break;
        track.push_back(key);
    }
}

void Reader3DS::ReadRotationTrack()
{
    Node3DS* node = CurrentNode();
    if (!node) {
        Skip();
        return;
    }
    // Keys hold rotations relative to the previous key; the track keeps each
    // key's rotation from the start.
    float ax = 0.0f, ay = 0.0f, az = 0.0f, aw = 1.0f;
    const uint32_t count = ReadTrackHeader(6 + 16);
    for (uint32_t i = 0; i < count; ++i) {
        RotationKey3DS key;
        key.header = ReadKeyHeader();
        const float angle = ReadFloat();
        const float ux = ReadFloat();
        const float uy = ReadFloat();
        const float uz = ReadFloat();
        if (shortRead_)
            break;
        float qx = 0.0f, qy = 0.0f, qz = 0.0f, qw = 1.0f;
        const float length = std::sqrt(ux * ux + uy * uy + uz * uz);
        // An axis of length 0 or one that is not finite gives no direction. The key then keeps the
        // identity and repeats the rotation reached so far.
        if (length > 0.0f && std::isfinite(length)) {
            const float s = std::sin(angle * 0.5f) / length;
            // The axis is turned into the player's axes like any vector.
            qx = -(ux * s);
            qy = uz * s;
            qz = -(uy * s);
            qw = std::cos(angle * 0.5f);
        }
        // The new rotation is multiplied onto the accumulated one: two keys of 90 degrees about
        // the same axis are stored as 90 and 180. The results go through temporaries because each
        // line needs the old ax to aw.
        const float x = aw * qx + qw * ax + qy * az - qz * ay;
        const float y = aw * qy + qw * ay + qz * ax - qx * az;
        const float z = aw * qz + qw * az + qx * ay - qy * ax;
        const float w = aw * qw - (ax * qx + ay * qy + az * qz);
        ax = x;
        ay = y;
        az = z;
        aw = w;
        key.rotation[0] = ax;
        key.rotation[1] = ay;
        key.rotation[2] = az;
        key.rotation[3] = aw;
        node->rotation.push_back(key);
    }
}

void Reader3DS::ReadFloatTrack(bool roll)
{
    Node3DS* node = CurrentNode();
    if (!node) {
        Skip();
        return;
    }
    std::vector<FloatKey3DS>& track = roll ? node->roll : node->fov;
    const uint32_t count = ReadTrackHeader(6 + 4);
    for (uint32_t i = 0; i < count; ++i) {
        FloatKey3DS key;
        key.header = ReadKeyHeader();
        key.value = ReadFloat();
        if (shortRead_)
            break;
        track.push_back(key);
    }
}

void Reader3DS::ReadColourTrack()
{
    Node3DS* node = CurrentNode();
    if (!node) {
        Skip();
        return;
    }
    const uint32_t count = ReadTrackHeader(6 + 12);
    for (uint32_t i = 0; i < count; ++i) {
        ColourKey3DS key;
        key.header = ReadKeyHeader();
        const uint8_t r = ColourByte(ReadFloat());
        const uint8_t g = ColourByte(ReadFloat());
        const uint8_t b = ColourByte(ReadFloat());
        if (shortRead_)
            break;
        key.colour = PackColour(r, g, b);
        node->colour.push_back(key);
    }
}

void Reader3DS::ReadMorphTrack()
{
    Node3DS* node = CurrentNode();
    if (!node) {
        Skip();
        return;
    }
    // The smallest key is the 6-byte header and an empty name, which is just its terminating zero.
    const uint32_t count = ReadTrackHeader(6 + 1);
    for (uint32_t i = 0; i < count; ++i) {
        MorphKey3DS key;
        key.header = ReadKeyHeader();
        key.name = ReadString();
        // A name that reaches the chunk's end without its terminating zero also counts as short,
        // so that key is dropped.
        if (shortRead_)
            break;
        node->morph.push_back(std::move(key));
    }
}
