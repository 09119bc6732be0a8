// Two layers of bubbles that rise from the bottom of the screen, sway
// sideways and start again at the bottom when they leave the top: the back
// layer behind the panel, the front layer over it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Device3D;
class Texture;
class TextureShader;
namespace skinxml {
struct BubblesSection;
}

struct Bubble {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float speed = 0.0f;       // pixels per second
    float lowerLimit = -40.0f;
    int picture = 0;
};

class CBubblesFX {
public:
    CBubblesFX() = default;
    ~CBubblesFX();
    CBubblesFX(const CBubblesFX&) = delete;
    CBubblesFX& operator=(const CBubblesFX&) = delete;

    // Loads the pictures and spawns both layers. Throws a reride::Exception
    // when the section is missing or malformed or a picture cannot be read.
    void Init(Device3D* device, const skinxml::BubblesSection& section);
    // 0 the back layer, 1 the front layer.
    void Draw(int layer);
    // Non-zero: 100 more bubbles in each layer; zero: as many again as at the start.
    void Burst(int big);
    void Release();

    const std::vector<std::unique_ptr<Bubble>>& GetLayer(int layer) const { return layer == 0 ? back_ : front_; }
    void SetTimeStep(float seconds) { timeStep_ = seconds; }
    void Move(Bubble& bubble);
    void Respawn(Bubble& bubble);

private:
    void Spawn(int back, int front);

    Device3D* device_ = nullptr;
    TextureShader* shader_ = nullptr;
    std::vector<Texture*> pictures_;
    std::vector<std::unique_ptr<Bubble>> back_;
    std::vector<std::unique_ptr<Bubble>> front_;
    int numBack_ = 0;
    int numFront_ = 0;
    int maxX_ = 0;
    int maxY_ = 0;
    float timeStep_ = 0.0f;
    bool alpha_ = true;
    bool timesStarted_ = false;
    int64_t previousTime_[2] = {}; // frame clock ticks of each layer's last draw
    float quad_[4][5] = {};
};
