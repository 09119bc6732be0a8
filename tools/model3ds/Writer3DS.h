// Writes 3D Studio (.3DS) files: a chunk builder for trees of any shape (the
// reader's tests use it for exact and for deliberately broken files), and a
// writer of whole scenes from the model the reader fills (Scene3DS). The
// writer turns the model back into the file's axes and face order, so a
// scene it writes reads back as the same scene, and a file in the form it
// writes (ours: the morph shapes) reads and writes back byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Scene3DS.h"

namespace model3ds {

using Vec3 = std::array<float, 3>;

class ChunkWriter {
public:
    // Opens a chunk; the matching End fills in its length.
    void Begin(uint16_t id);
    void End();
    // Closes the chunk but records this length instead of the true one.
    void EndWithLength(uint32_t length);
    // A chunk with no data.
    void Empty(uint16_t id);

    void U8(uint8_t value);
    void U16(uint16_t value);
    void U32(uint32_t value);
    void Float(float value);
    void Floats(std::initializer_list<float> values);
    void Vector(const Vec3& value);
    // The text and its terminating NUL.
    void Name(const std::string& text);
    void Raw(const void* data, size_t size);
    // Room for size more bytes, so long runs of records grow the buffer once.
    void Reserve(size_t size) { bytes_.reserve(bytes_.size() + size); }

    // The bytes so far; chunks still open have no length yet.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

// Content made in the file's own terms (z up, faces wound the file's way),
// turned into the model's.
Vertex3DS FileVertex(float x, float y, float z, float u = 0.0f, float v = 0.0f);
Face3DS FileFace(uint16_t a, uint16_t b, uint16_t c, uint16_t flags = 7);

// A whole file: the editor part (version, materials, the master scale, then
// meshes, lights and cameras in the order of their object index), then the
// keyframer when there are nodes. Throws std::length_error when a mesh has
// more vertices or faces than the file's 16-bit counts hold.
std::vector<uint8_t> WriteScene(const Scene3DS& scene);
// Returns false when the file cannot be written.
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace model3ds
