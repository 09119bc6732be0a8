/*
 * Builds attribute text by joining strings; text values go through Escaped, while integers skip it
 * because digits and a minus sign need no escaping.
 */
#include "XmlWriter.h"

namespace xmlout {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A raw line break in an attribute would be read back as a space by a conforming XML
        // parser.
        case '\n': out += "&#10;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + Escaped(value) + "\"";
}

std::string Attr(const char* name, long long value)
{
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

} // namespace xmlout
