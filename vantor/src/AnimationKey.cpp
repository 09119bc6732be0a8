/*
 * Turns one animation key into a KEY element and back. The track's kind, which the caller passes
 * in because the element does not store it, selects the attributes: the position always, the five
 * spline parameters for kinds that interpolate, then the value itself. ReadXml and WriteXml have
 * to agree on names and fields for each kind, so a change to one switch needs the same change in
 * the other. Reading overwrites only what it finds, so the key's earlier contents act as defaults.
 */
#include "AnimationKey.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vantor {

namespace {

// Key attributes are read as "%d" and "%f" read them, except that an
// attribute without a leading number keeps the field's value (a hand-edited
// script with a typo keeps the default instead of turning into zero).
void ReadInt(const reride::TiXmlElement* element, const char* name, int32_t& field)
{
    const char* text = element->Attribute(name);
    if (!text)
        return;
    char* end = nullptr;
    // Trailing text is ignored, so "12abc" gives 12 while "abc" leaves the field alone. Where long
    // has 32 bits, as on Windows, strtol does the clamping itself and the comparisons below never
    // hold.
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return;
    // Out-of-range numbers saturate rather than wrap into a surprising time.
    if (value > INT32_MAX)
        field = INT32_MAX;
    else if (value < INT32_MIN)
        field = INT32_MIN;
    else
        field = static_cast<int32_t>(value);
}

void ReadFloat(const reride::TiXmlElement* element, const char* name, float& field)
{
    const char* text = element->Attribute(name);
    if (!text)
        return;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end != text)
        field = value;
}

void WriteInt(reride::TiXmlElement* element, const char* name, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    element->SetAttribute(name, text);
}

void WriteFloat(reride::TiXmlElement* element, const char* name, float value)
{
    // "%f" of the largest float needs 47 characters.
    char text[64];
    // Six decimals are kept, so a value such as 0.0000001 is saved as 0.000000 and comes back as
    // zero.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    element->SetAttribute(name, text);
}

bool HasSpline(TrackKind kind)
{
    // Integer and Text tracks step from key to key, so they neither read nor write these
    // parameters.
    return kind == Scalar || kind == Vector3 || kind == Vector4 || kind == Rotation;
}

} // namespace

const char* TrackKindId(int32_t kind)
{
    // Takes a plain number, not a TrackKind, so that a value outside the enum can be passed and
    // answered with null.
    switch (kind) {
    case Scalar:
        return "v1";
    case Vector3:
        return "v3";
    case Vector4:
        return "v4";
    case Rotation:
        return "r";
    case Integer:
        return "i";
    case Text:
        return "n";
    default:
        return nullptr;
    }
}

void AnimationKey::ReadXml(const reride::TiXmlNode* node, TrackKind kind)
{
    const reride::TiXmlElement* element = node ? node->ToElement() : nullptr;
    // A null node, a comment or an element of another name leaves the key unchanged.
    if (!element || std::strcmp(element->Value(), "KEY") != 0)
        return;
    ReadInt(element, "P", position);
    if (HasSpline(kind)) {
        ReadFloat(element, "T", tension);
        ReadFloat(element, "C", continuity);
        ReadFloat(element, "B", bias);
        ReadFloat(element, "Et", easeTo);
        ReadFloat(element, "Ef", easeFrom);
    }
    switch (kind) {
    case Scalar:
        // The attribute is called X, but a scalar lives in value.w; value.x stays untouched.
        ReadFloat(element, "X", value.w);
        break;
    case Vector3:
        ReadFloat(element, "X", value.x);
        ReadFloat(element, "Y", value.y);
        ReadFloat(element, "Z", value.z);
        break;
    case Vector4:
        ReadFloat(element, "X", value.x);
        ReadFloat(element, "Y", value.y);
        ReadFloat(element, "Z", value.z);
        ReadFloat(element, "W", value.w);
        break;
    case Rotation:
        // Only angle and axis are stored. The quaternion that value holds for this kind is not
        // read or written, so it has to be derived again after loading.
        ReadFloat(element, "A", angle);
        ReadFloat(element, "X", axis.x);
        ReadFloat(element, "Y", axis.y);
        ReadFloat(element, "Z", axis.z);
        break;
    case Integer:
        ReadInt(element, "val", intValue);
        break;
    case Text:
        if (const char* name = element->Attribute("name"))
            text = name;
        break;
    }
}

void AnimationKey::WriteXml(reride::TiXmlNode* parent, TrackKind kind) const
{
    if (!parent)
        return;
    auto element = std::make_unique<reride::TiXmlElement>("KEY");
    WriteInt(element.get(), "P", position);
    if (HasSpline(kind)) {
        WriteFloat(element.get(), "T", tension);
        WriteFloat(element.get(), "C", continuity);
        WriteFloat(element.get(), "B", bias);
        WriteFloat(element.get(), "Et", easeTo);
        WriteFloat(element.get(), "Ef", easeFrom);
    }
    switch (kind) {
    case Scalar:
        WriteFloat(element.get(), "X", value.w);
        break;
    case Vector3:
        WriteFloat(element.get(), "X", value.x);
        WriteFloat(element.get(), "Y", value.y);
        WriteFloat(element.get(), "Z", value.z);
        break;
    case Vector4:
        // W comes first here but last in ReadXml, which is harmless because attributes are looked
        // up by name.
        WriteFloat(element.get(), "W", value.w);
        WriteFloat(element.get(), "X", value.x);
        WriteFloat(element.get(), "Y", value.y);
        WriteFloat(element.get(), "Z", value.z);
        break;
    case Rotation:
        WriteFloat(element.get(), "A", angle);
        WriteFloat(element.get(), "X", axis.x);
        WriteFloat(element.get(), "Y", axis.y);
        WriteFloat(element.get(), "Z", axis.z);
        break;
    case Integer:
        WriteInt(element.get(), "val", intValue);
        break;
    case Text:
        element->SetAttribute("name", text.c_str());
        break;
    }
    // LinkEndChild takes ownership of the element, so the unique_ptr has to let go of it here or
    // it would be deleted twice.
    parent->LinkEndChild(element.release());
}

} // namespace vantor
