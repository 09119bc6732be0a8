#include "SO_Hum.h"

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
            shader_->SetColorOp(0, 3);
            shader_->SetAlphaOp(0, 3);
            shader_->SetColorArgs(0, 2, 0);
            shader_->SetAlphaArgs(0, 2, 0);
            shader_->SetFilters(0, 1, 1, 0);
            shader_->SetTexture(0, texture_);
        }
    }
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
    const float k = viewport.width != 0 ? static_cast<float>(viewport.height) / static_cast<float>(viewport.width)
                                        : 0.75f;
    device->SetOrthoProjection(-1.0f, 1.0f, k, -k, -1.0f, 1.0f);
    device->ResetTransform(2);
    device->ResetTransform(1);
    device->Disable(4);
    device->Disable(9);
    device->SetRenderState(17, 0);
    device->SetRenderState(20, 1);
    device->SetRenderState(3, 7);
    device->SetRenderState(0, 1);
    device->Enable(2);
    if (shader_)
        shader_->SetBlendFactors(2, 3);
    device->SetTextureShader(shader_);
    device->DrawPrimitive(6, kVertexFormat, 4, quad_);
    device->SetRenderState(17, 1);
    device->SetRenderState(3, 3);
    device->Disable(2);
}

void SO_Hum::Release()
{
    reride::SafeRelease(shader_);
    reride::SafeRelease(texture_);
}
