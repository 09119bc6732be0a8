#include "Scene3DS.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "Reader3DS.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/Package.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// General inverse by cofactors. Returns false, leaving out alone, when the
// matrix has no usable inverse.
bool Invert(const float* m, float* out)
{
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Dividing by zero is avoided outright; a tiny determinant can still give
    // an infinite reciprocal, which is no more usable.
    if (det == 0.0f)
        return false;
    const float scale = 1.0f / det;
    if (!std::isfinite(scale))
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] * scale;
    return true;
}

// A whole file's bytes, read once. A large plain file goes into a block whose
// pages are made in one call: zero-filling a buffer and then faulting its
// pages in one by one as the file is copied in cost more than the reading.
// Package members, and any file this cannot read, go the usual way, which
// also gives the usual errors.
class FileBytes {
public:
    // Larger files take the usual way, which refuses them by name.
    static constexpr off_t kMostToMap = 256 * 1024 * 1024;
    // Below this a file is read into the heap.
    static constexpr size_t kMapFrom = 1024 * 1024;

    explicit FileBytes(const char* fileName)
    {
        const std::string path = reride::FileStream::ResolveName(fileName);
        if (!reride::Package::IsPackageName(path.c_str()) && ReadPlain(path))
            return;
        fallback_ = reride::ReadWholeFile(fileName);
        data_ = fallback_.data();
        size_ = fallback_.size();
    }
    ~FileBytes()
    {
        if (block_ != MAP_FAILED)
            munmap(block_, blockSize_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    // Reads the file at the size it has when opened; false leaves nothing
    // behind.
    bool ReadPlain(const std::string& path)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {};
        const bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                            info.st_size <= kMostToMap;
        uint8_t* into = nullptr;
        size_t size = 0;
        if (usable) {
            size = static_cast<size_t>(info.st_size);
            if (size < kMapFrom) {
                // Small blocks come from the heap's pages already made;
                // not zero-filled, as every byte used is read.
                small_.reset(new uint8_t[size]);
                into = small_.get();
            } else {
                block_ = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                              -1, 0);
                if (block_ != MAP_FAILED) {
                    blockSize_ = size;
                    into = static_cast<uint8_t*>(block_);
                }
            }
        }
        size_t got = 0;
        bool failed = into == nullptr;
        while (!failed && got < size) {
            const ssize_t n = read(fd, into + got, size - got);
            if (n > 0)
                got += static_cast<size_t>(n);
            else if (n == 0)
                break;
            else if (errno != EINTR)
                failed = true;
        }
        close(fd);
        if (failed) {
            if (block_ != MAP_FAILED)
                munmap(block_, blockSize_);
            block_ = MAP_FAILED;
            small_.reset();
            return false;
        }
        data_ = into;
        size_ = got;
        return true;
    }

    std::unique_ptr<uint8_t[]> small_;
    void* block_ = MAP_FAILED;
    size_t blockSize_ = 0;
    std::vector<uint8_t> fallback_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace

Scene3DS::Scene3DS(const char* fileName)
{
    // The whole file at once (a package member is inflated once), then read
    // from memory.
    const FileBytes bytes(fileName);
    if (bytes.Size() > UINT32_MAX)
        throw reride::Exception("Scene3DS", "too large", fileName);
    Reader3DS reader(this, bytes.Data(), static_cast<uint32_t>(bytes.Size()));
}

int32_t Scene3DS::FindMaterial(const char* name) const
{
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == name)
            return static_cast<int32_t>(i);
    return 0;
}

void Scene3DS::CompleteMesh(Object3DS&& mesh, const char* name, uint16_t counter)
{
    Object3DS object;
    object.name = name;
    object.index = static_cast<int16_t>(counter);
    std::memcpy(object.matrix, mesh.matrix, sizeof object.matrix);
    object.vertices = std::move(mesh.vertices);

    float a[16];
    if (!Invert(mesh.matrix, a))
        std::memcpy(a, mesh.matrix, sizeof a);
    // Most meshes sit where they were made; their vertices are left exactly
    // as read (the sums below would turn a -0 into 0).
    const bool identity = a[0] == 1.0f && a[1] == 0.0f && a[2] == 0.0f && a[4] == 0.0f && a[5] == 1.0f &&
                          a[6] == 0.0f && a[8] == 0.0f && a[9] == 0.0f && a[10] == 1.0f;
    for (Vertex3DS& vertex : object.vertices) {
        if (!identity) {
            const float x = vertex.position[0];
            const float y = vertex.position[1];
            const float z = vertex.position[2];
            vertex.position[0] = x * a[0] + y * a[4] + z * a[8];
            vertex.position[1] = x * a[1] + y * a[5] + z * a[9];
            vertex.position[2] = x * a[2] + y * a[6] + z * a[10];
        }
        vertex.normal[0] = vertex.normal[1] = vertex.normal[2] = 0.0f;
    }

    // A face naming a vertex that is not there cannot be drawn or lit; keeping
    // it would hand the renderer an index outside the vertex buffer.
    const size_t count = object.vertices.size();
    object.faces = std::move(mesh.faces);
    object.faces.erase(std::remove_if(object.faces.begin(), object.faces.end(),
                                      [count](const Face3DS& face) {
                                          return face.a >= count || face.b >= count || face.c >= count;
                                      }),
                       object.faces.end());

    for (const Face3DS& face : object.faces) {
        const float* pa = object.vertices[face.a].position;
        const float* pb = object.vertices[face.b].position;
        const float* pc = object.vertices[face.c].position;
        const float u[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
        const float v[3] = {pa[0] - pc[0], pa[1] - pc[1], pa[2] - pc[2]};
        // Left unnormalised so larger faces weigh more in the vertex normals.
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (uint16_t index : {face.a, face.b, face.c})
            for (int k = 0; k < 3; ++k)
                object.vertices[index].normal[k] += n[k];
    }
    for (Vertex3DS& vertex : object.vertices) {
        float* n = vertex.normal;
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0.0f && std::isfinite(length))
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
    }
    objects.push_back(std::move(object));
}
