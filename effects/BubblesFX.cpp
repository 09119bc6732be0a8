/*
 * Draws each bubble as a textured quad and moves it straight afterwards by the time since its
 * layer was last drawn. Init loads the pictures before it spawns, because Respawn takes a bubble's
 * size from its picture. timeStep_ is shared by both layers, so it has to be set before Move is
 * called, as Draw and the pre-roll in Init do. A bubble that leaves the top is reused through
 * Respawn; the layers grow by Burst and are emptied only by Release or a new Init.
 */
#include "BubblesFX.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Device3D.h"
#include "Globals.h"
#include "Overlay2D.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "reride/Exception.h"

namespace {

// The front layer is moved this many seconds per step before the first draw,
// so that it starts spread over the screen rather than in a row at the bottom.
constexpr float kPreRollStep = 1.0f / 60.0f;
constexpr int kMaxBubbles = 20000;

[[noreturn]] void Malformed(const char* message = "Configuration file couldn't be parsed")
{
    throw reride::Exception("CBubblesFX::Init", message, "BubblesFX");
}


} // namespace

CBubblesFX::~CBubblesFX()
{
    Release();
}

void CBubblesFX::Init(Device3D* device, const skinxml::BubblesSection& section)
{
    Release();
    device_ = device;
    numBack_ = 0;
    numFront_ = 0;
    if (!section.complete)
        Malformed();
    const int count = section.number;
    numBack_ = section.numback;
    numFront_ = section.numfront;
    maxX_ = section.maxx;
    maxY_ = section.maxy;
    if (count < 1)
        Malformed("The bubbles section names no picture");
    if (numBack_ < 0 || numFront_ < 0 || numBack_ > kMaxBubbles || numFront_ > kMaxBubbles || maxX_ < 0)
        Malformed();
    for (int i = 0; i < count; ++i) {
        const skinxml::NamedEntry* entry = skinxml::Whole(section.pictures, i);
        if (!entry)
            Malformed();
        reride::Bitmap picture;
        picture.LoadImage(entry->name.c_str());
        Texture* texture = device_->CreateTexture(&picture, 0);
        if (!texture)
            Malformed("Could not create a bubble texture");
        // The texture is handed to pictures_ at once, so Release can free it if a later picture
        // throws.
        pictures_.push_back(texture);
    }
    back_.clear();
    front_.clear();
    Spawn(numBack_, numFront_);

    shader_ = device_->CreateTextureShader();
    if (!shader_)
        Malformed("Could not create texture shader");
    const int filter = g_settings && g_settings->GetInt("dontusehw3d", 0) != 0 ? kFilterNearest : kFilterLinear;
    shader_->SetFilters(0, filter, filter, filter);
    shader_->SetAddressing(0, kAddressRepeat, kAddressRepeat);
    shader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
    // The first argument is the texture, so the picture's own colours show, untouched by any
    // vertex colour.
    shader_->SetColorOp(0, kStageSelectArg1);
    shader_->SetAlphaArgs(0, kArgTexture, kArgDiffuse);
    shader_->SetAlphaOp(0, kStageKeepAlpha);
    shader_->SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha);
    alpha_ = !g_settings || g_settings->GetInt("alphabubbles", 1) != 0;

    // Between 100 and 299 steps of a sixtieth of a second: a bubble with speed 60 rises 100 to 299
    // pixels. The random numbers have been seeded by Spawn just above.
    const int steps = (std::rand() % 200) + 100;
    timeStep_ = kPreRollStep;
    for (int k = 0; k < steps; ++k)
        for (auto& bubble : front_)
            Move(*bubble);
    // The step used for the pre-roll must not linger, so Move adds no rise until Draw or
    // SetTimeStep gives a real one.
    timeStep_ = 0.0f;
}

void CBubblesFX::Spawn(int back, int front)
{
    // Seeded from the clock's fraction of a second, in 2^-32 steps.
    const double scaled = FrameSeconds() * 4294967296.0;
    // Masking to 32 bits drops the whole seconds: 2.5 s scales to 2.5 x 2^32, and its low 32 bits
    // are 2147483648, the half second.
    std::srand(static_cast<unsigned>(static_cast<uint64_t>(std::fabs(scaled)) & 0xFFFFFFFFu));
    for (int i = 0; i < back; ++i) {
        auto bubble = std::make_unique<Bubble>();
        Respawn(*bubble);
        back_.push_back(std::move(bubble));
    }
    for (int i = 0; i < front; ++i) {
        auto bubble = std::make_unique<Bubble>();
        Respawn(*bubble);
        front_.push_back(std::move(bubble));
    }
}

void CBubblesFX::Respawn(Bubble& bubble)
{
    if (pictures_.empty())
        return;
    bubble.picture = std::rand() % static_cast<int>(pictures_.size());
    const Texture* picture = pictures_[bubble.picture];
    bubble.width = static_cast<float>(picture->GetWidth());
    bubble.height = static_cast<float>(picture->GetHeight());
    // The start may lie off either side by up to one width. With maxX_ 640 and a picture 32 wide
    // the range is 704, so x runs from -32 to 671.
    const int range = maxX_ + 2 * static_cast<int>(bubble.width);
    bubble.x = static_cast<float>(range > 0 ? std::rand() % range : 0) - bubble.width;
    // Speeds run from 30 to 119 pixels a second.
    bubble.speed = static_cast<float>((std::rand() % 90) + 30);
    // y is the quad's top edge, so the bubble starts with its whole height below maxY_ and rises
    // into view.
    bubble.y = static_cast<float>(maxY_);
    bubble.z = 0.0f;
    bubble.lowerLimit = -40.0f;
}

void CBubblesFX::Move(Bubble& bubble)
{
    // The picture index sets the sway: index 0 gives 0.5, index 1 gives 1 and index 2 gives 1.5. A
    // larger d sways faster and less widely. It stays above 0 because the index is never negative,
    // so the division is sound.
    const float d = static_cast<float>(bubble.picture - 1) * 0.5f + 1.0f;
    bubble.y -= bubble.speed * timeStep_;
    bubble.x += bubble.speed * std::sin(d * bubble.y * 0.05f) * 0.002f / d;
    // Written as a negation so that a NaN position also sends the bubble back to the bottom.
    if (!(bubble.y > bubble.lowerLimit))
        Respawn(bubble);
}

void CBubblesFX::Draw(int layer)
{
    if (!device_ || !shader_)
        return;
    const int64_t now = FrameTicks();
    // The first draw of either layer starts both clocks, so that its time step is 0 and not the
    // whole time the clock has been running.
    if (!timesStarted_) {
        previousTime_[0] = previousTime_[1] = now;
        timesStarted_ = true;
    }
    const int slot = layer == 1 ? 1 : 0;
    // Each layer keeps its own time. With one shared by both, the layer drawn second in a frame
    // would see almost no time pass and hardly rise.
    timeStep_ = CTimer::ToSeconds(now - previousTime_[slot]);
    previousTime_[slot] = now;

    device_->SetOrthoProjection(0.0f, static_cast<float>(g_screenWidth), 0.0f, static_cast<float>(g_screenHeight), -1.0f,
                                1.0f);
    device_->ResetTransform(kWorldTransform);
    device_->ResetTransform(kViewTransform);
    if (alpha_)
        device_->Enable(kCapBlending);
    SetOverlay2DState(*device_);
    device_->Disable(kCapCulling);

    if (layer == 0 || layer == 1) {
        for (auto& bubble : layer == 0 ? back_ : front_) {
            // Each row is x, y, u, v. The corners go round the quad from its top left, the order a
            // triangle fan needs; y grows downwards.
            const float corners[4][4] = {{bubble->x, bubble->y, 0, 0},
                                         {bubble->x + bubble->width, bubble->y, 1, 0},
                                         {bubble->x + bubble->width, bubble->y + bubble->height, 1, 1},
                                         {bubble->x, bubble->y + bubble->height, 0, 1}};
            for (int i = 0; i < 4; ++i) {
                quad_[i][0] = corners[i][0];
                quad_[i][1] = corners[i][1];
                quad_[i][2] = 0.0f;
                quad_[i][3] = corners[i][2];
                quad_[i][4] = corners[i][3];
            }
            shader_->SetTexture(0, pictures_[bubble->picture]);
            device_->SetTextureShader(shader_);
            device_->DrawPrimitive(kTriangleFan, kVertexUv, 4, quad_);
            // Moving comes after drawing because a respawn may change the picture and size that
            // the quad was built from.
            Move(*bubble);
        }
    }
    device_->Disable(kCapBlending);
    device_->SetRenderState(kStateDepthWrite, kDepthWriteOn);
}

void CBubblesFX::Burst(int big)
{
    if (pictures_.empty())
        return;
    // Spawn appends, so the bubbles already on their way stay and the new ones start below the
    // bottom edge.
    if (big)
        Spawn(100, 100);
    else
        Spawn(numBack_, numFront_);
}

void CBubblesFX::Release()
{
    for (Texture*& picture : pictures_)
        reride::SafeRelease(picture);
    pictures_.clear();
    back_.clear();
    front_.clear();
    if (shader_)
        reride::SafeRelease(shader_);
}
