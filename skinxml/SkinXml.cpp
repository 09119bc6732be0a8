/*
 * Turns attributes of an XML element into numbers and reports absent ones in two steps. The Read
 * functions log the element's path and line and return false. The Require functions build on them,
 * so the place is already in the log when Malformed throws its general text.
 */
#include "SkinXml.h"

#include "reride/Debug.h"
#include "reride/Exception.h"

namespace skinxml {

namespace {

void LogMissing(const reride::TiXmlElement* element, const char* name)
{
    reride::dprintf("%s: %s: attribute \"%s\" is missing", kSettingsFile, ElementPlace(element).c_str(), name);
}

} // namespace

std::string ElementPlace(const reride::TiXmlElement* element)
{
    if (!element)
        return "a missing element";
    std::string path;
    // Each parent's name goes in front, so the root ends up first; the document node is no element
    // and stops the walk.
    for (const reride::TiXmlNode* node = element; node && node->ToElement(); node = node->Parent())
        path = "<" + std::string(node->Value()) + ">" + path;
    return path + " (line " + std::to_string(element->Row()) + ")";
}

bool ReadInt(const reride::TiXmlElement* element, const char* name, int& value)
{
    // A null element skips the attribute read and is logged like an absent attribute.
    if (element && reride::IntAttribute(element, name, value))
        return true;
    LogMissing(element, name);
    return false;
}

bool ReadFloat(const reride::TiXmlElement* element, const char* name, float& value)
{
    if (element && reride::FloatAttribute(element, name, value))
        return true;
    LogMissing(element, name);
    return false;
}

void Malformed(const char* where, const char* module)
{
    throw reride::Exception(where, "Configuration file couldn't be parsed", module);
}

int RequireInt(const reride::TiXmlElement* element, const char* name, const char* where, const char* module)
{
    int value = 0;
    if (!ReadInt(element, name, value))
        Malformed(where, module);
    return value;
}

float RequireFloat(const reride::TiXmlElement* element, const char* name, const char* where, const char* module)
{
    float value = 0.0f;
    if (!ReadFloat(element, name, value))
        Malformed(where, module);
    return value;
}

} // namespace skinxml
