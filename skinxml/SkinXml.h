// Reading the skin description (settings.xml): the attribute reads every
// section shares, for the player's Init methods and the skin tools alike.
// A missing attribute is logged with the file, the element (its path from
// the root and its line) and the attribute, so that the log says where the
// description is wrong; the fatal dialog keeps its one short text.
#pragma once

#include <string>

#include "reride/Xml.h"

namespace skinxml {

// The file's name as the errors give it.
constexpr const char* kSettingsFile = "settings.xml";

// "<settings><buttons><entry> (line 12)"; "a missing element" for null.
std::string ElementPlace(const reride::TiXmlElement* element);

// Read as reride::IntAttribute and FloatAttribute read; false, and a line in
// the log, when the element or the attribute is missing.
bool ReadInt(const reride::TiXmlElement* element, const char* name, int& value);
bool ReadFloat(const reride::TiXmlElement* element, const char* name, float& value);

// The player's sections are whole or refused: what is missing throws the
// reride::Exception of the fatal dialog, "Configuration file couldn't be
// parsed" from `where`, in `module`.
[[noreturn]] void Malformed(const char* where, const char* module);
int RequireInt(const reride::TiXmlElement* element, const char* name, const char* where, const char* module);
float RequireFloat(const reride::TiXmlElement* element, const char* name, const char* where, const char* module);

} // namespace skinxml
