#include "Xml.h"

#include <string>

#include "Exception.h"
#include "FileStream.h"

namespace reride {

void LoadXmlDocument(TiXmlDocument& doc, const char* name)
{
    std::vector<uint8_t> bytes = ReadWholeFile(name);
    bytes.push_back(0);
    doc.Clear();
    doc.ClearError();
    doc.Parse(reinterpret_cast<const char*>(bytes.data()), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        const std::string message = std::string(name) + ": " + doc.ErrorDesc() + " (line " +
                                    std::to_string(doc.ErrorRow()) + ", column " + std::to_string(doc.ErrorCol()) + ")";
        throw Exception("LoadXmlDocument", message.c_str(), "Xml");
    }
}

} // namespace reride
