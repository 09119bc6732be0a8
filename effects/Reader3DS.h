// Reads a 3D Studio (.3DS) chunk tree from the file's bytes into a Scene3DS.
// The file is trusted for nothing: every read is held inside the chunk being
// read and inside the data, so a damaged or hostile file yields a partial
// scene, never a crash, a hang or a read outside the data.
#pragma once

#include <cstdint>
#include <vector>

#include "Scene3DS.h"
#include "reride/Stream.h"

class Reader3DS {
public:
    // Reads the first top-level chunk of the data into the scene. The data
    // is only read while the constructor runs.
    Reader3DS(Scene3DS* scene, const uint8_t* data, uint32_t size);
    // The same for the whole stream, read from its start.
    Reader3DS(Scene3DS* scene, reride::Stream* stream);

    Reader3DS(const Reader3DS&) = delete;
    Reader3DS& operator=(const Reader3DS&) = delete;

private:
    // Reads one chunk, held inside the chunk around it, and its sub-chunks.
    void ReadChunk();
    // Reads sub-chunks from the current offset to the current chunk's end.
    void ReadChildren();
    void Handle(uint16_t id, uint32_t n);
    // Moves to the current chunk's end, or count bytes on if that is sooner.
    void Skip();
    void SkipBytes(uint64_t count);
    uint32_t Remaining() const;

    // Primitive reads: bytes past the current chunk's end read as zero.
    bool ReadBytes(void* buffer, uint32_t count);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadFloat();
    // Three floats, turned from the file's axes into the player's.
    void ReadVector(float* out);
    // Valid until the next ReadString.
    const char* ReadString();
    KeyHeader3DS ReadKeyHeader();
    // Skips the track header and reads the key count, capped at what the
    // rest of the chunk could hold at minKeySize bytes a key.
    uint32_t ReadTrackHeader(uint32_t minKeySize);

    void ReadColourFloats();
    void ReadColourBytes();
    void ReadVertices();
    void ReadFaces();
    void ReadFaceMaterials();
    void ReadMapping();
    void ReadSmoothing(uint32_t n);
    void ReadMeshMatrix();
    void ReadLight();
    void ReadCamera();
    void ReadMaterial();
    void ReadTextureMap(int slot);
    void ReadNodeHeader();
    void ReadNodeKind(int32_t kind);
    void ReadVectorTrack(bool scale);
    void ReadRotationTrack();
    void ReadFloatTrack(bool roll);
    void ReadColourTrack();
    void ReadMorphTrack();

    uint32_t CurrentColour() const;
    Node3DS* CurrentNode();

    void ReadFile();

    Scene3DS* scene_;
    std::vector<uint8_t> copy_; // a stream's bytes, when read from a stream
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t offset_ = 0;
    // The end of the chunk being read, never beyond the data; no read goes
    // past it.
    uint32_t limit_ = 0;
    int depth_ = 0;
    // Set when a read ran into the chunk's end, so a list stops rather than
    // keeping a record made partly of zeros.
    bool shortRead_ = false;

    uint8_t colour_[3] = {0, 0, 0};
    float percentage_ = 0.0f;
    float innerRange_ = 0.0f;
    float outerRange_ = 0.0f;
    char name_[256] = {};
    char string_[256] = {};
    uint16_t counter_ = 0;
    int currentNode_ = -1;

    Material3DS material_;
    TextureMap3DS map_;
    Object3DS mesh_;
    Light3DS light_;
    Camera3DS camera_;
    TextureMap3DS maps_[kMapCount3DS];
};
