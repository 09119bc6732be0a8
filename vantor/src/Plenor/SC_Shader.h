// How the mesh objects of one material index are textured and blended: up to
// eight texture stages with their textures, the blend factors and the
// switches of depth testing, depth writing, culling and fill. A "shad"
// element of the "shds" chunk.
#pragma once

#include "SC_Element.h"

namespace plenor {

// One texture stage as stored in the file: 44 words.
struct TextureStage {
    uint32_t colorOp = 0;
    uint32_t colorArg1 = 2;
    uint32_t colorArg2 = 0;
    uint32_t alphaOp = 0;
    uint32_t alphaArg1 = 2;
    uint32_t alphaArg2 = 0;
    char textureName[128] = {}; // zero-terminated; empty: no texture
    uint32_t addressU = 0;
    uint32_t addressV = 0;
    uint32_t minFilter = 2;
    uint32_t magFilter = 2;
    uint32_t mipFilter = 2;
    uint32_t texCoordMode = 33;
};
static_assert(sizeof(TextureStage) == 176, "a stage is 176 bytes in the file");

// True when a texture name from a scene file stays inside the package or
// below the base directory: not absolute and no ".." part.
bool IsContainedName(const char* name);

class SC_Shader : public SC_Element {
public:
    static constexpr uint32_t kMaxStages = 8;

    SC_Shader() = default;
    // Warns and releases a TextureShader that Release has not.
    ~SC_Shader() override;

    bool Load(reride::Stream& stream) override;
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override;
    void Print() const override;

    // Makes the TextureShader and loads the stage textures; a texture that
    // cannot be loaded leaves its stage untextured. False only when the
    // device gives no TextureShader.
    bool Initialize(Device3D* device) override;
    // Sets the render switches and the TextureShader before an object is drawn.
    void Apply();
    void Release() override;

    uint32_t flags = 2;
    uint32_t blendSource = 1;
    uint32_t blendDest = 0;
    uint32_t stageCount = 1;
    TextureStage stages[kMaxStages];
    Texture* textures[kMaxStages] = {}; // one reference each
    TextureShader* textureShader = nullptr;
};

} // namespace plenor
