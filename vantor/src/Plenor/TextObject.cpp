/*
 * Draws an animated line of text from a font atlas over the picture. Initialize reads the CONFIG
 * settings and makes the font and then a texture shader that uses the font's texture; Update
 * evaluates the tracks and draws at once while the object is active. Render takes filter,
 * blending, colour, placement and text from the tracks' current values, so it depends on Update
 * having evaluated them.
 */
#include "TextObject.h"

#include "ColorBytes.h"
#include "ObjectTransform.h"
#include "OverlayState.h"

namespace plenor {

namespace {

// The tracks are looked up by index, so the order of the entries matters; the assertion below
// checks only their number.
const TrackSpec kTracks[] = {
    {"active", vantor::Integer},  {"position", vantor::Vector3},   {"pivot", vantor::Vector3},
    {"rotation", vantor::Rotation}, {"scale", vantor::Vector3},    {"rendermode", vantor::Integer},
    {"filtermode", vantor::Integer}, {"color", vantor::Vector4}, {"text", vantor::Text},
};
static_assert(sizeof kTracks / sizeof kTracks[0] == SO_3DText::kTrackCount, "one description per track");

} // namespace

SO_3DText::SO_3DText(Device3D* device, const reride::TiXmlNode* element)
    : SceneObject(device, element), tracks_(kTracks, kTrackCount)
{
}

SO_3DText::~SO_3DText()
{
    SO_3DText::Release();
}

void SO_3DText::LoadTracks(const reride::TiXmlNode* element)
{
    tracks_.Load(element);
}

void SO_3DText::SaveTracks(reride::TiXmlNode* element) const
{
    tracks_.Save(element, GetType());
}

void SO_3DText::SaveConfig(reride::TiXmlNode* element) const
{
    if (!element)
        return;
    reride::TiXmlElement* config = new reride::TiXmlElement("CONFIG");
    config->SetAttribute("fontfile", fontFile_.c_str());
    config->SetAttribute("spacewidth", spaceWidth_);
    config->SetAttribute("spacing", spacing_);
    config->SetAttribute("chars", chars_.c_str());
    element->LinkEndChild(config);
}

// Without a CONFIG element the settings stay as they are, and so do the font file and the
// characters when their attribute is absent.
void SO_3DText::ReadConfig(const reride::TiXmlNode* element)
{
    const reride::TiXmlNode* node = element ? element->FirstChild("CONFIG") : nullptr;
    const reride::TiXmlElement* config = node ? node->ToElement() : nullptr;
    if (!config)
        return;
    if (const char* text = config->Attribute("fontfile"))
        fontFile_ = text;
    if (const char* text = config->Attribute("chars"))
        chars_ = text;
    reride::IntAttribute(config, "spacewidth", spaceWidth_);
    reride::IntAttribute(config, "spacing", spacing_);
}

void SO_3DText::Initialize(const reride::TiXmlNode* element)
{
    // Lets Initialize run again without losing the references to the former font and shader.
    Release();
    ReadConfig(element);
    if (!device)
        return;
    font_ = new AtlasFont(device, fontFile_.c_str(), chars_.c_str(), spaceWidth_, spacing_);
    shader_ = device->CreateTextureShader();
    // Without a shader the font stays, but Render then draws nothing.
    if (shader_) {
        shader_->SetTexture(0, font_->GetTexture());
        // Colour and alpha of the glyph texture are multiplied by the vertex colour: texture alpha
        // 0.5 and colour alpha 0.5 give 0.25.
        shader_->SetColorOp(0, kStageModulate);
        shader_->SetAlphaOp(0, kStageModulate);
        shader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
        shader_->SetAlphaArgs(0, kArgTexture, kArgDiffuse);
    }
}

void SO_3DText::Release()
{
    reride::SafeRelease(shader_);
    reride::SafeRelease(font_);
}

void SO_3DText::Update(uint32_t time)
{
    tracks_[kActive].Evaluate(time);
    if (tracks_[kActive].current.intValue == 0)
        return;
    tracks_.Evaluate(time, kPosition);
    Render();
}

void SO_3DText::Render()
{
    if (!device || !shader_ || !font_)
        return;
    Device3D& d = *device;
    // Set for each draw, since the track can change it while the text is shown; one choice serves
    // all three filters.
    const int filter = tracks_[kFilterMode].current.intValue != 0 ? kFilterLinear : kFilterNearest;
    shader_->SetFilters(0, filter, filter, filter);
    switch (tracks_[kRenderMode].current.intValue) {
    case 1:
        shader_->SetBlendFactors(kBlendInverseSourceAlpha, kBlendOne);
        break;
    case 2:
        shader_->SetBlendFactors(kBlendDestAlpha, kBlendSourceAlpha);
        break;
    default:
        // Ordinary transparency: alpha 0.25 gives a quarter of the text and three quarters of the
        // background.
        shader_->SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha);
        break;
    }
    d.SetTextureShader(shader_);
    d.Enable(kCapBlending); // glyph edges are always blended

    // Has to be matched by EndOverlay below, so no return may come between the two.
    BeginOverlay(d);

    const vantor::Vec4& p = tracks_[kPivot].current.value;
    const vantor::Vec3 pivot{p.x, p.y, p.z};
    const vantor::Quat rotation = tracks_[kRotation].current.value;
    // Only pivot and rotation go into the matrix. Position and scale are passed to Draw instead;
    // putting them here as well would apply them twice.
    const vantor::Matrix4 world = vantor::MakeObjectTransform(nullptr, &pivot, &rotation, nullptr);
    d.SetTransform(kWorldTransform, world.m);

    const vantor::Vec4& color = tracks_[kColor].current.value;
    // The track keeps alpha in w, while PackArgb takes it first.
    font_->SetColor(PackArgb(color.w, color.x, color.y, color.z));
    const vantor::Vec4& position = tracks_[kPosition].current.value;
    const vantor::Vec4& scale = tracks_[kScale].current.value;
    // The vertical scale changes sign on its way to the font: a track scale of 1, 2 is drawn with
    // 1, -2. The z parts of position and scale are not used.
    font_->Draw(d, position.x, position.y, scale.x, -scale.y, tracks_[kText].current.text.c_str());

    EndOverlay(d);
}

} // namespace plenor
