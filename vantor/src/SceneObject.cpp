/*
 * Reads and writes the part of a SCENEOBJECT element that scene objects share, and calls the
 * derived type's virtual functions for its tracks and CONFIG in a fixed order.
 */
#include "SceneObject.h"

#include <cstdio>
#include <memory>

namespace vantor {

SceneObject::SceneObject(Device3D* device, const reride::TiXmlNode* element) : RenderObject(device)
{
    if (const reride::TiXmlElement* e = element ? element->ToElement() : nullptr)
        reride::FloatAttribute(e, "priority", priority);
}

void SceneObject::Load(const reride::TiXmlNode* element)
{
    const reride::TiXmlElement* e = element ? element->ToElement() : nullptr;
    if (!e)
        return;
    reride::FloatAttribute(e, "priority", priority);
    if (const char* text = e->Attribute("name"))
        name = text;
    LoadTracks(e);
    Initialize(e);
}

void SceneObject::Save(reride::TiXmlNode* parent) const
{
    auto element = std::make_unique<reride::TiXmlElement>("SCENEOBJECT");
    element->SetAttribute("name", name.c_str());
    // The longest %f text of a finite float is 47 characters, so it fits.
    char number[64];
    snprintf(number, sizeof number, "%f", priority);
    element->SetAttribute("priority", number);
    SaveConfig(element.get());
    SaveTracks(element.get());
    // The parent takes ownership of the linked element; without a parent the unique_ptr frees it.
    if (parent)
        parent->LinkEndChild(element.release());
}

} // namespace vantor
