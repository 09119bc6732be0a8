// XML through the TinyXML parser, under the names the system uses.
#pragma once

#include <tinyxml.h>

namespace reride {

using ::TiXmlAttribute;
using ::TiXmlComment;
using ::TiXmlDeclaration;
using ::TiXmlDocument;
using ::TiXmlElement;
using ::TiXmlNode;
using ::TiXmlPrinter;
using ::TiXmlText;

// Parses a named file (package member or plain file) into doc. Throws an
// Exception naming the file, and the parser's reason and place, on failure.
void LoadXmlDocument(TiXmlDocument& doc, const char* name);

} // namespace reride
