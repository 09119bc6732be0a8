/*
 * Draws a picture on a quad that tracks place, tint and blend. The tracks must be loaded before
 * Initialize, which walks the image keys to load their textures and then makes the shader. Update
 * evaluates the tracks and calls Render, which asks the device for the current picture by name;
 * textures_ only holds the references that Release gives back.
 */
#include "ImageObject.h"

#include "ColorBytes.h"
#include "ObjectTransform.h"
#include "OverlayState.h"
#include "QuadVertex.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

namespace plenor {

namespace {

// Indexed by the Track enum. The assert below checks only the count, so a reordering on one side
// must be repeated on the other.
const TrackSpec kTracks[] = {
    {"active", vantor::Integer},  {"position", vantor::Vector3},   {"pivot", vantor::Vector3},
    {"rotation", vantor::Rotation}, {"scale", vantor::Vector3},    {"rendermode", vantor::Integer},
    {"filtermode", vantor::Integer}, {"color", vantor::Vector4}, {"image", vantor::Text},
};
static_assert(sizeof kTracks / sizeof kTracks[0] == SO_3DImage::kTrackCount, "one description per track");

// One quad for every image object: they draw one after another on the one
// drawing thread, and each rewrites the colour before its draw. Positions
// and texture coordinates never change after the first Initialize.
QuadVertex sharedQuad[4];

void SetQuadCorners()
{
    static const QuadVertex kCorners[4] = {
        {-1.0f, 1.0f, 0.0f, 0, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 0, 0.0f, 1.0f},
        {1.0f, -1.0f, 0.0f, 0, 0.0f, 0.0f},
        {-1.0f, -1.0f, 0.0f, 0, 1.0f, 0.0f},
    };
    for (int i = 0; i < 4; ++i) {
        // The table's colour 0 is only a filler; the colour already in the shared quad is kept.
        const uint32_t color = sharedQuad[i].color;
        sharedQuad[i] = kCorners[i];
        sharedQuad[i].color = color;
    }
}

vantor::Vec3 Xyz(const vantor::Vec4& v)
{
    return vantor::Vec3{v.x, v.y, v.z};
}

} // namespace

SO_3DImage::SO_3DImage(Device3D* device, const reride::TiXmlNode* element)
    : SceneObject(device, element), tracks_(kTracks, kTrackCount)
{
}

SO_3DImage::~SO_3DImage()
{
    SO_3DImage::Release();
}

void SO_3DImage::LoadTracks(const reride::TiXmlNode* element)
{
    tracks_.Load(element);
}

void SO_3DImage::SaveTracks(reride::TiXmlNode* element) const
{
    tracks_.Save(element, GetType());
}

void SO_3DImage::Initialize(const reride::TiXmlNode*)
{
    // A repeated call would otherwise add a second set of references to the first.
    Release();
    if (!device)
        return;
    vantor::AnimationTrack& image = tracks_[kImage];
    for (int i = 0; i < image.GetKeyCount(); ++i) {
        const reride::String& file = image.GetKey(i)->text;
        if (file.IsEmpty())
            continue;
        // A missing picture costs its keys their texture, not the demo.
        Texture* texture = nullptr;
        try {
            texture = device->LoadTexture(file.c_str(), 1);
            if (!texture)
                reride::dprintf("%s: Texture \"%s\" not loaded", "SO_3DImage::Initialize", file.c_str());
        } catch (const reride::Exception& e) {
            reride::dprintf("%s: %s", "SO_3DImage::Initialize", e.Describe().c_str());
        }
        // Two keys naming the same file load it twice and are listed twice, so Release returns as
        // many references as were taken.
        if (texture)
            textures_.push_back(texture);
        device->SetTexture(0, texture);
    }
    device->SetTexture(0, nullptr);

    shader_ = device->CreateTextureShader();
    if (shader_) {
        // Texture times vertex colour, in both channels, lets the colour track tint the picture
        // and its w fade it.
        shader_->SetColorOp(0, kStageModulate);
        shader_->SetAlphaOp(0, kStageModulate);
        shader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
        shader_->SetAlphaArgs(0, kArgTexture, kArgDiffuse);
    }
    SetQuadCorners();
}

void SO_3DImage::Release()
{
    reride::SafeRelease(shader_);
    for (Texture*& texture : textures_)
        reride::SafeRelease(texture);
    // Emptied so that a later Release, such as the destructor's, does not give the same references
    // back again.
    textures_.clear();
}

void SO_3DImage::Update(uint32_t time)
{
    tracks_[kActive].Evaluate(time);
    // While the object is inactive its other tracks are not evaluated either.
    if (tracks_[kActive].current.intValue == 0)
        return;
    tracks_.Evaluate(time, kPosition);
    Render();
}

void SO_3DImage::Render()
{
    // The device hands out a shader whenever asked; without one (a failed
    // Initialize) there is nothing to draw with.
    if (!device || !shader_)
        return;
    Device3D& d = *device;
    const int filter = tracks_[kFilterMode].current.intValue != 0 ? kFilterLinear : kFilterNearest;
    shader_->SetFilters(0, filter, filter, kFilterNone);
    const reride::String& file = tracks_[kImage].current.text;
    shader_->SetTexture(0, file.IsEmpty() ? nullptr : d.GetTexture(file.c_str()));

    // The early return lies above this, so each BeginOverlay here is matched by the EndOverlay at
    // the end.
    BeginOverlay(d);

    const vantor::Vec4& color = tracks_[kColor].current.value;
    const float alpha = Clamp01(color.w);
    const int mode = tracks_[kRenderMode].current.intValue;
    // With blending off, the picture's own alpha no longer mixes it with the frame. A w of 1.5
    // clamps to 1 and counts as opaque; 0.5 takes the blended path. Modes 1 and 2 blend even at
    // full alpha.
    if (mode == 0 && alpha >= 1.0f) {
        d.Disable(kCapBlending);
    } else {
        d.Enable(kCapBlending);
        if (mode == 1)
            shader_->SetBlendFactors(kBlendSourceAlpha, kBlendOne);
        else if (mode == 2)
            shader_->SetBlendFactors(kBlendDestAlpha, kBlendSourceAlpha);
        else if (mode == 0)
            shader_->SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha);
        // Other modes blend with the factors last set.
    }
    d.SetTextureShader(shader_);

    const vantor::Vec3 position = Xyz(tracks_[kPosition].current.value);
    const vantor::Vec3 pivot = Xyz(tracks_[kPivot].current.value);
    const vantor::Quat rotation = tracks_[kRotation].current.value;
    const vantor::Vec3 scale = Xyz(tracks_[kScale].current.value);
    // Scale acts before position: without rotation, a corner at x 1 with scale 0.5 and position
    // 0.2 lands at 0.7, and the pivot cancels out.
    const vantor::Matrix4 world = vantor::MakeObjectTransform(&position, &pivot, &rotation, &scale);
    d.SetTransform(kWorldTransform, world.m);

    SetQuadColor(sharedQuad, PackArgb(alpha, color.x, color.y, color.z));
    d.DrawPrimitive(kTriangleFan, kColorTexturedFormat, 4, sharedQuad);

    EndOverlay(d);
}

} // namespace plenor
