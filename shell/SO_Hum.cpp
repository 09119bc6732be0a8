/*
 * Draws a repeated texture as a single four-vertex fan. Initialize loads the texture, sets up the
 * shader and fixes the repeat counts in the vertices; after that, Update evaluates the track for
 * the given time and itself calls Render when the value is not zero. The shader and texture are
 * given back by Release, which both the destructor and a new Initialize call.
 */
#include "SO_Hum.h"

#include "Overlay2D.h"
#include "reride/Xml.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

} // namespace

SO_Hum::SO_Hum(Device3D* device, const reride::TiXmlNode* element) : SceneObject(device, element) {}

SO_Hum::~SO_Hum()
{
    Release();
}

void SO_Hum::LoadTracks(const reride::TiXmlNode* element)
{
    active_.LoadNamed(element, "active");
}

void SO_Hum::SaveTracks(reride::TiXmlNode* element) const
{
    if (reride::TiXmlElement* e = element ? element->ToElement() : nullptr)
        e->SetAttribute("type", typeName_.c_str());
    active_.Save(element);
}

void SO_Hum::Update(uint32_t time)
{
    active_.Evaluate(time);
    if (active_.current.intValue != 0)
        Render();
}

void SO_Hum::Initialize(const reride::TiXmlNode* element)
{
    Release(); // a second Initialize replaces what the first made
    // Without a CONFIG child, or without these attributes, the texture spans the quad once each
    // way.
    float xrep = 1.0f;
    float yrep = 1.0f;
    const reride::TiXmlNode* configNode = element ? element->FirstChild("CONFIG") : nullptr;
    const reride::TiXmlElement* config = configNode ? configNode->ToElement() : nullptr;
    if (config && device) {
        if (const char* texture = config->Attribute("texture")) {
            texture_ = device->LoadTexture(texture, 0);
            device->SetTexture(0, texture_);
        }
    }
    if (config) {
        reride::FloatAttribute(config, "xrep", xrep);
        reride::FloatAttribute(config, "yrep", yrep);
    }
    if (device) {
        shader_ = device->CreateTextureShader();
        if (shader_) {
            // The vertices are white, so modulating by the diffuse colour leaves the texels as
            // they are.
            shader_->SetColorOp(0, kStageModulate);
            shader_->SetAlphaOp(0, kStageModulate);
            shader_->SetColorArgs(0, kArgTexture, kArgDiffuse);
            shader_->SetAlphaArgs(0, kArgTexture, kArgDiffuse);
            shader_->SetFilters(0, kFilterNearest, kFilterNearest, kFilterNone);
            shader_->SetTexture(0, texture_);
        }
    }
    // The counts sit on the left and top corners and fall to 0 at the right and bottom: with xrep
    // 4, u runs from 4 down to 0, which is four copies across.
    quad_[0] = Vertex{-1.0f, 1.0f, 0.0f, kWhite, xrep, yrep};
    quad_[1] = Vertex{1.0f, 1.0f, 0.0f, kWhite, 0.0f, yrep};
    quad_[2] = Vertex{1.0f, -1.0f, 0.0f, kWhite, 0.0f, 0.0f};
    quad_[3] = Vertex{-1.0f, -1.0f, 0.0f, kWhite, xrep, 0.0f};
}

void SO_Hum::Render()
{
    if (!device)
        return;
    const Viewport viewport = device->GetViewport();
    // Gives a unit the same length both ways: at 1920x1080 k is 0.5625, so 2 units span the width
    // and 1.125 the height, 960 pixels each. The quad is 2 units high, so its top and bottom edges
    // fall outside the view.
    const float k = viewport.width != 0 ? static_cast<float>(viewport.height) / static_cast<float>(viewport.width)
                                        : 0.75f;
    device->SetOrthoProjection(-1.0f, 1.0f, k, -k, -1.0f, 1.0f);
    device->ResetTransform(kViewTransform);
    device->ResetTransform(kWorldTransform);
    SetOverlay2DState(*device);
    device->SetRenderState(kStateFillMode, kFillSolid);
    device->SetRenderState(kStateDepthCompare, kCompareAlways);
    device->SetRenderState(kStateCullMode, kCullCounterClockwise);
    device->Enable(kCapBlending);
    // Each channel becomes s*s + d*(1-s): black leaves the picture, white replaces it, and 0.5
    // over 0.4 gives 0.45.
    if (shader_)
        shader_->SetBlendFactors(kBlendSourceColor, kBlendInverseSourceColor);
    device->SetTextureShader(shader_);
    device->DrawPrimitive(kTriangleFan, kVertexFormat, 4, quad_);
    // Later draws get these fixed values, not whatever was set before Render.
    device->SetRenderState(kStateDepthWrite, kDepthWriteOn);
    device->SetRenderState(kStateDepthCompare, kCompareLessEqual);
    device->Disable(kCapBlending);
}

void SO_Hum::Release()
{
    reride::SafeRelease(shader_);
    reride::SafeRelease(texture_);
}
