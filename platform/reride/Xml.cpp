/*
 * Reads numbers from XML attributes and parses XML text with TinyXML. Both parsers first copy
 * their input into a zero-padded buffer; LoadXmlDocument only reads the file and leaves the
 * parsing and the error report to ParseXmlDocument.
 */
#include "Xml.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Exception.h"
#include "FileStream.h"

namespace reride {

int LeadingInt(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // Where long has 64 bits, "3000000000" fits it but not an int, so it is clamped to INT_MAX.
    // strtol itself stops at the limits of long, so longer numbers end at the same bounds.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float LeadingFloat(const char* text)
{
    return text ? std::strtof(text, nullptr) : 0.0f;
}

bool IntAttribute(const TiXmlElement* element, const char* name, int& value)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    value = LeadingInt(text);
    return true;
}

bool FloatAttribute(const TiXmlElement* element, const char* name, float& value)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    value = LeadingFloat(text);
    return true;
}

void ParseXmlText(TiXmlDocument& doc, const void* data, size_t size)
{
    std::vector<char> text(size + kXmlTextPadding, '\0');
    if (size > 0)
        std::memcpy(text.data(), data, size);
    // Malformed text does not throw here; the error stays in doc for the caller to ask about.
    doc.Parse(text.data());
}

void LoadXmlDocument(TiXmlDocument& doc, const char* name)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(name);
    ParseXmlDocument(doc, name, bytes.data(), bytes.size());
}

void ParseXmlDocument(TiXmlDocument& doc, const char* name, const void* data, size_t size)
{
    std::vector<char> text(size + kXmlTextPadding, '\0');
    if (size > 0)
        std::memcpy(text.data(), data, size);
    // Parse adds its nodes to those doc already has, so a reused document is emptied first.
    doc.Clear();
    doc.ClearError();
    doc.Parse(text.data(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        const std::string message = std::string(name) + ": " + doc.ErrorDesc() + " (line " +
                                    std::to_string(doc.ErrorRow()) + ", column " + std::to_string(doc.ErrorCol()) + ")";
        throw Exception("LoadXmlDocument", message.c_str(), "Xml");
    }
}

} // namespace reride
