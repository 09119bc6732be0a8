// The player's own scene-object type "hum": one texture repeated across the
// whole screen a given number of times, blended over what was drawn before,
// while its "active" track is non-zero.
#pragma once

#include <cstdint>

#include "AnimationTrack.h"
#include "Device3D.h"
#include "SceneObject.h"
#include "reride/String.h"

class SO_Hum : public vantor::SceneObject {
public:
    // One vertex of the quad: position, colour, (u, v) — vertex format 0x101.
    struct Vertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    static constexpr uint32_t kVertexFormat = kVertexColor | kVertexUv;
    static_assert(sizeof(Vertex) == 24, "the device reads 24-byte vertices of format 0x101");

    SO_Hum(Device3D* device, const reride::TiXmlNode* element);
    ~SO_Hum() override;

    const char* GetType() const override { return typeName_.c_str(); }
    int GetTrackCount() const override { return 1; }
    vantor::AnimationTrack* GetTrack(int index) override { return index == 0 ? &active_ : nullptr; }
    void LoadTracks(const reride::TiXmlNode* element) override;
    void SaveTracks(reride::TiXmlNode* element) const override;
    void Update(uint32_t time) override;

    // Reads the CONFIG child (texture, xrep, yrep) and makes the shader.
    void Initialize(const reride::TiXmlNode* element) override;
    void Render() override;
    void Release() override;

    // The quad as this object draws it (its own repeat counts).
    const Vertex* GetQuad() const { return quad_; }

private:
    reride::String typeName_ = "hum";
    vantor::AnimationTrack active_{vantor::Integer, "noname"};
    TextureShader* shader_ = nullptr; // owned
    Texture* texture_ = nullptr;      // owned; null when the script names none
    // Each object keeps its own repeat counts, so several "hum" objects with
    // different counts can share a script.
    Vertex quad_[4] = {};
};
