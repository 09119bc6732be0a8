// The liquid background: the background picture over the whole screen as a
// 9 x 9 grid of quads whose texture coordinates sway with time, so the
// picture ripples while the quads stay put.
#pragma once

class Device3D;
class Texture;
class TextureShader;

class CLiquidFX {
public:
    static constexpr int kCells = 9;

    CLiquidFX() = default;
    ~CLiquidFX();
    CLiquidFX(const CLiquidFX&) = delete;
    CLiquidFX& operator=(const CLiquidFX&) = delete;

    // The skin gives the liquid nothing to read. Throws a reride::Exception
    // naming the picture when it cannot be loaded.
    void Init(Device3D* device);
    void Draw();
    void Release();

    // The texture coordinates of grid point (column, row) at timer time t.
    static void GridPoint(float t, int column, int row, float& u, float& v);

private:
    Device3D* device_ = nullptr;
    Texture* texture_ = nullptr;
    TextureShader* shader_ = nullptr;
    float grid_[kCells + 1][kCells + 1][2] = {};
    float quad_[4][5] = {};
};
