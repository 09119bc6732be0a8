// XML through the TinyXML parser, under the names the system uses.
#pragma once

#include <tinyxml.h>

#include <cstddef>

namespace reride {

using ::TiXmlAttribute;
using ::TiXmlComment;
using ::TiXmlDeclaration;
using ::TiXmlDocument;
using ::TiXmlElement;
using ::TiXmlNode;
using ::TiXmlPrinter;
using ::TiXmlText;

// XML numbers are the leading number of their text, as "%d" and "%f" read
// them: "12px" is 12, text without a number is 0.
int LeadingInt(const char* text);
float LeadingFloat(const char* text);
// An attribute read that way; false (value untouched) when it is absent.
bool IntAttribute(const TiXmlElement* element, const char* name, int& value);
bool FloatAttribute(const TiXmlElement* element, const char* name, float& value);

// The parser may step up to three bytes past a text's terminating zero when
// the text ends inside a multi-byte character. Texts handed to it are
// followed by this many zero bytes, so such a text is still read inside its
// buffer.
constexpr int kXmlTextPadding = 4;

// Parses size bytes of XML text (no terminating zero needed) into doc.
void ParseXmlText(TiXmlDocument& doc, const void* data, size_t size);

// Parses a named file (package member or plain file) into doc. Throws an
// Exception naming the file, and the parser's reason and place, on failure.
void LoadXmlDocument(TiXmlDocument& doc, const char* name);

// The same for the text of the file `name` already read (size bytes, no
// terminating zero needed).
void ParseXmlDocument(TiXmlDocument& doc, const char* name, const void* data, size_t size);

} // namespace reride
